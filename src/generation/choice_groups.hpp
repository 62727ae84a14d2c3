#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "generation/run_tables.hpp"

// What the choices of absent numbers with one odd count hold at most, and how their sums and
// quadrant codes spread. A kept part of the last draw joined with every choice of a group gives
// candidates whose estimated index is at most the index of these highest figures (every weight
// of the scores is positive, and a rounded sum or product never falls when an operand grows), so
// a run may pass over a whole group that cannot beat its floor. Its candidates are then counted
// from the spread of their sums, without being visited one by one.

namespace dezamar {

struct ChoiceGroup {
  int begin = 0;  // the choices [begin, end) of AbsentChoices
  int end = 0;
  // The highest of each figure over the group.
  double entry_strength = 0;
  double entry_delay = 0;
  double moon_number = 0;
  double moon_entry = 0;
  std::array<double, LAST_DRAW_SIZE> best_substitution{};  // by position in L
  // Every quadrant code the group's choices have, once each.
  std::vector<int> codes;
  // Bit b is on when some choice holds 11 and 22 as the two bits of b (bit 0 for 11, bit 1 for
  // 22).
  std::uint32_t rule_bits = 0;
  // Every sum of the group's choices, once each, and how many choices have it.
  std::vector<int> sums;
  std::vector<int> sum_counts;
};

// The groups of one AbsentChoices by odd count, and each choice by the rank that the index of
// past draws gives its taken set.
class ChoiceGroups {
 public:
  explicit ChoiceGroups(const AbsentChoices& choices);

  // The choices with `odd` odd numbers (an empty group past the highest count).
  const ChoiceGroup& operator[](int odd) const { return by_odd_[odd]; }
  // The choice whose positions in A have this rank among the sets of their size.
  int choice_of_rank(int rank) const { return choice_of_rank_[rank]; }

 private:
  std::array<ChoiceGroup, GAME_SIZE + 1> by_odd_;
  std::array<std::int16_t, 256> choice_of_rank_{};
};

}  // namespace dezamar
