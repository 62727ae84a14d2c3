#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "wheels/subsets.hpp"

namespace dezamar::wheels {

// A design in its compact form: blocks and targets are sets of `size` points among `points`; a
// target is covered when it shares at least `meet` points with some block. (A guarantee over the
// draws inside V is this with the left-out sets: points = v, size = v − 15, meet = v − 30 + t.)
struct BlockProblem {
  int points = 0;
  int size = 0;
  int meet = 0;
  // By colex rank of the set: 1 when it must be covered. Empty: every set must.
  std::vector<std::uint8_t> target;

  bool is_target(std::uint32_t rank) const { return target.empty() || target[rank] != 0; }
};

// What the search reports while it runs: the smallest covering found so far, the size it is
// trying now and how many targets that attempt leaves uncovered.
struct SearchProgress {
  std::size_t best = 0;
  std::size_t trying = 0;
  std::uint64_t uncovered = 0;
  double seconds = 0;
};

struct SearchOptions {
  double seconds = 10;  // the time budget
  std::uint64_t seed = 1;
  unsigned threads = 0;     // 0: every core
  std::uint64_t moves = 0;  // the most moves each thread makes; 0: only the time limits them
  const std::atomic<bool>* cancel = nullptr;
  // Called on the thread that runs the search, a few times a second.
  std::function<void(const SearchProgress&)> progress;
};

struct SearchOutcome {
  std::vector<Mask> blocks;  // a covering: every target shares `meet` points with one of them
  std::uint64_t moves = 0;   // made by all threads together
  bool cancelled = false;
};

// A covering found greedily: each target still uncovered, in colex order, brings the block near
// it that covers the most uncovered targets.
std::vector<Mask> greedy_blocks(const BlockProblem& problem);

// Simulated annealing from the covering `start`: a block is dropped, and the others are moved one
// point at a time until every target is covered again, for as long as the budget lasts or until
// `enough` blocks remain. Each thread runs its own chain from its own seed; they meet between
// rounds of a fixed number of moves, so that the same seed, thread count and number of rounds
// give the same covering.
SearchOutcome anneal_blocks(const BlockProblem& problem, std::vector<Mask> start,
                            std::size_t enough, const SearchOptions& options);

}  // namespace dezamar::wheels
