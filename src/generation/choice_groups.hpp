#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "generation/game_filters.hpp"
#include "generation/run_tables.hpp"

// What the choices of absent numbers of one stage of a run hold at most, and how their sums and
// quadrant counts spread. A kept part of the last draw joined with every choice of a run of
// them gives candidates whose estimated index is at most the index of these highest figures
// (every weight of the scores is positive, and a rounded sum or product never falls when an
// operand grows), so a run may pass over choices that cannot beat its floor. Their candidates
// are then counted from the spread of their sums, without being visited one by one.

namespace dezamar {

// What a run of choices [begin, end) of AbsentChoices holds at most.
struct ChoiceSummary {
  int begin = 0;
  int end = 0;
  // The highest of each figure over the choices.
  double entry_strength = 0;
  double entry_delay = 0;
  double moon_number = 0;
  double moon_entry = 0;
  std::array<double, LAST_DRAW_SIZE> best_substitution{};  // by position in L
  // By quadrant, bit c when some choice has c numbers in it.
  std::array<std::uint8_t, 5> quadrant_counts{};
  // Every quadrant code of the choices, once each.
  std::vector<int> codes;
  // Bit b is on when some choice holds 11 and 22 as the two bits of b (bit 0 for 11, bit 1 for
  // 22).
  std::uint32_t rule_bits = 0;
  // Every sum of the choices, once each and ascending, and how many choices have it.
  std::vector<int> sums;
  std::vector<int> sum_counts;
  // By the sum of a kept part: how many of the choices complete a game whose sum's force the
  // run does not accept (one entry past the highest sum, 270, so that the loops that fill it
  // run in whole vectors).
  std::array<std::int16_t, 272> rejected_by_kept_sum{};
};

// The choices with one odd count, and the same in blocks of at most BLOCK_CHOICES: the choices
// of a group come best first (AbsentChoices orders them so), so the later blocks hold lower
// figures and are passed over more often.
struct ChoiceGroup : ChoiceSummary {
  static constexpr int BLOCK_CHOICES = 16;
  std::vector<ChoiceSummary> blocks;
};

// The summaries of one stage's choices: by odd count, and for a kept part with a given odd
// count, every choice that completes an odd count of the run's range. Also each choice by the
// rank that the index of past draws gives its taken set.
class ChoiceGroups {
 public:
  // `force_accepted`: by the sum of a game, whether the run accepts its force; `odd_counts`:
  // the odd counts a game may have; `kept`: how many numbers of the last draw a part keeps.
  ChoiceGroups(const AbsentChoices& choices, const std::array<char, 271>& force_accepted,
               const CountRange& odd_counts, int kept);

  // The choices with `odd` odd numbers (an empty group past the highest count).
  const ChoiceGroup& operator[](int odd) const { return by_odd_[odd]; }
  // The choices that give a kept part with `kept_odd` odd numbers a game in the odd range.
  const ChoiceSummary& for_kept_odd(int kept_odd) const { return by_kept_odd_[kept_odd]; }
  // The choice whose positions in A have this rank among the sets of their size.
  int choice_of_rank(int rank) const { return choice_of_rank_[rank]; }

 private:
  std::array<ChoiceGroup, GAME_SIZE + 1> by_odd_;
  std::array<ChoiceSummary, GAME_SIZE + 1> by_kept_odd_;
  std::array<std::int16_t, 256> choice_of_rank_{};
};

}  // namespace dezamar
