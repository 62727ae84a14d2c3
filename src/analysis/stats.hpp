#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/features.hpp"
#include "base/event.hpp"

namespace dezamar {

// Count maps over small whole-number keys are arrays: a key that was never counted reads 0, and
// "present" means a count above 0. Maps keyed by number are indexed 1..25 (index 0 unused).
template <typename T>
using NumberMap = std::array<T, HIGHEST_NUMBER + 1>;
using RepeatCounts = std::array<int, GAME_SIZE + 1>;     // repeat or odd count 0..15
using QuadrantCountMap = std::array<int, 6>;             // quadrant count 0..5
using QuadrantCounts = std::array<QuadrantCountMap, 5>;  // in QUADRANTS order
using CategoryCounts = std::array<int, 4>;               // in Category order
using ForceCounts = std::array<int, 23>;                 // global force 0..22
template <typename T>
using PhaseMap = std::array<T, 4>;  // in Phase order

// The statistics of the whole history. Built whole by build_stats and never changed afterwards:
// readers share it as std::shared_ptr<const Stats>.
struct Stats {
  std::vector<EventRecord> events;
  std::set<std::string> signatures;
  RepeatCounts repeat_counts{};
  QuadrantCounts quadrant_counts{};
  NumberMap<double> stay_probability{};
  NumberMap<double> exit_probability{};
  NumberMap<double> entry_probability{};
  // [x][e]; the diagonal e = x is no entry of the table and stays 0.
  NumberMap<NumberMap<double>> substitution_probability{};
  NumberMap<int> absence_streak{};
  NumberMap<int> presence_streak{};
  NumberMap<int> maximum_absence{};
  NumberMap<int> maximum_presence{};
  ForceCounts global_force_counts{};
  CategoryCounts rule_11_22_counts{};
  PhaseMap<int> moon_phase_counts{};
  PhaseMap<NumberMap<int>> moon_number_counts{};
  PhaseMap<RepeatCounts> moon_odd_counts{};
  PhaseMap<RepeatCounts> moon_repeat_counts{};
  PhaseMap<QuadrantCounts> moon_quadrant_counts{};
  PhaseMap<CategoryCounts> moon_rule_counts{};
  PhaseMap<NumberMap<double>> moon_stay_probability{};
  PhaseMap<NumberMap<double>> moon_entry_probability{};

  // The drawn combinations as 25-bit masks, sorted and unique: the same answers as
  // `signatures`, for the generation's already-drawn test.
  std::vector<std::uint32_t> drawn_masks;
  bool was_drawn(std::uint32_t mask) const;
};

// events: at least one draw, ascending event number.
std::shared_ptr<const Stats> build_stats(std::vector<EventRecord> events);

}  // namespace dezamar
