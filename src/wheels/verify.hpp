#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "wheels/guarantee.hpp"

namespace dezamar::wheels {

inline constexpr std::size_t MISSED_EXAMPLES = 10;

// The exact worst case of a list of games over a set of draws.
struct Verification {
  int hits = 0;  // the guarantee that was checked
  std::uint64_t draws_checked = 0;
  std::uint64_t draws_missed = 0;     // draws where no game reaches `hits`
  std::vector<Mask> missed_examples;  // the first missed draws, in the order they were checked
  std::array<std::uint64_t, 16> best_hits{};  // draws by the hits of their best game

  bool holds() const { return draws_checked > 0 && draws_missed == 0; }
};

// Every draw of the game that satisfies the guarantee's condition, in ascending order of its
// numbers, against every game (masks of 15 numbers). On `threads` threads (0: every core).
Verification verify_guarantee(std::span<const Mask> games, const Guarantee& guarantee,
                              unsigned threads = 0);

// The listed draws, in their order, against every game.
Verification verify_list(std::span<const Mask> games, std::span<const Mask> draws, int hits,
                         unsigned threads = 0);

}  // namespace dezamar::wheels
