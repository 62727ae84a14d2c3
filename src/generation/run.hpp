#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/elimination.hpp"
#include "generation/game_filters.hpp"
#include "generation/ranking.hpp"
#include "generation/score.hpp"

namespace dezamar {

struct GenerationMetadata {
  std::int64_t examined = 0;
  std::int64_t eliminated_history = 0;
  std::int64_t eliminated_odd = 0;
  std::int64_t eliminated_quadrants = 0;
  std::int64_t eliminated_rule = 0;
  std::int64_t eliminated_force = 0;
  std::int64_t eliminated_lunar = 0;
  std::int64_t approved = 0;
  // The filters of the game's numbers that were on (bit i for GameFilter i), and what each
  // removed, indexed by GameFilter; a filter that is off removes nothing and is not reported.
  std::uint32_t filters_on = 0;
  std::array<std::int64_t, GAME_FILTER_COUNT> eliminated_by_filter{};
  friend bool operator==(const GenerationMetadata&, const GenerationMetadata&) = default;
};

// How a run goes about its work; none of it changes the ranked list or a counter.
struct RunOptions {
  unsigned threads = 0;     // 0: every core of the machine
  bool exact_only = false;  // every approved game takes the exact scoring path (for tests)
  // A game whose place in the whole approved set the run reports (the history validation).
  std::optional<Combination> probe;
  // Checked between chunks of work: once it reads true the run stops and reports `cancelled`.
  const std::atomic<bool>* cancel = nullptr;
};

// Where the probe game stands in the run.
struct ProbeOutcome {
  bool passed = false;  // approved by every filter of the run
  // None when passed; otherwise the first test that drops it ("repeated" when it does not keep
  // one of the chosen counts of numbers of the last draw).
  std::optional<Elimination> eliminated_by;
  // Approved games ranked above it, over the whole approved set (not only the kept ones); 0 when
  // it did not pass. Its rank is 1 + this.
  std::int64_t ranked_above = 0;
  friend bool operator==(const ProbeOutcome&, const ProbeOutcome&) = default;
};

struct GenerationResult {
  std::vector<ScoreRecord> records;  // best first
  GenerationMetadata metadata;
  std::optional<ProbeOutcome> probe;  // when the options named one
  bool cancelled = false;             // stopped by RunOptions::cancel: no records, no counters
};

// The ranking key of a scored game.
RankingKey ranking_key(const ScoreRecord& record);

// True when a ranks above b (the descending order of the ranking key).
bool ranks_above(const ScoreRecord& a, const ScoreRecord& b);

// The whole exhaustive run for one configuration and statistics snapshot. Pure: touches nothing
// but its inputs, callable from any thread; it runs on options.threads threads of its own and
// gives the same bits whatever their number. Throws Error on failure (a probe that is not 15
// distinct numbers from 1 to 25 among them).
GenerationResult run_generation(const Configuration& configuration, const Stats& stats,
                                const RunOptions& options = {});

}  // namespace dezamar
