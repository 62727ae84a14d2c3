#pragma once

#include <cstdint>

namespace dezamar {

// The ranking key of an approved game: five parts compared in order, the first difference
// deciding, a larger key ranking higher. The numbers take part as their mask: among games equal
// in the four scores, the one whose ascending number list is lexicographically smaller ranks
// higher, so two different games never tie.
struct RankingKey {
  double final_index = 0;
  double lunar_score = 0;
  double lunar_occurrence = 0;
  double first_step = 0;
  std::uint32_t mask = 0;  // bit n - 1 for the number n
};

// True when a ranks above b: the one ranking order of the system.
inline bool key_above(const RankingKey& a, const RankingKey& b) {
  if (a.final_index != b.final_index) return a.final_index > b.final_index;
  if (a.lunar_score != b.lunar_score) return a.lunar_score > b.lunar_score;
  if (a.lunar_occurrence != b.lunar_occurrence) return a.lunar_occurrence > b.lunar_occurrence;
  if (a.first_step != b.first_step) return a.first_step > b.first_step;
  // The smallest number in which the two games differ belongs to the smaller list.
  const std::uint32_t differ = a.mask ^ b.mask;
  return (a.mask & (differ & (~differ + 1))) != 0;
}

}  // namespace dezamar
