#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/features.hpp"
#include "base/dates.hpp"
#include "generation/game_filters.hpp"

namespace dezamar {

struct QuadrantRule {
  std::string mode;
  int value = 0;
  friend bool operator==(const QuadrantRule&, const QuadrantRule&) = default;
};

struct ActiveSteps {
  bool first = true;
  bool second = true;
  bool third = true;
  friend bool operator==(const ActiveSteps&, const ActiveSteps&) = default;
};

// The configuration of one run; a value owned by the run.
struct Configuration {
  std::int64_t event_number = 0;
  Date event_date{};
  int result_quantity = 50;
  std::int64_t exact_odd = 7;
  std::int64_t exact_repeated = 9;
  // Set when the count is a range ("Livre" is 0–15) instead of the exact value above.
  std::optional<CountRange> odd_range;
  std::optional<CountRange> repeated_range;
  // The filters of the game's numbers (primes, sum, fixed numbers, …); all off by default.
  GameFilters filters;
  // One rule per quadrant, in QUADRANTS order, keyed by the quadrant's name.
  std::vector<std::pair<std::string, QuadrantRule>> quadrants;
  std::string rule_11_22 = "Livre";
  std::set<int> accepted_forces;
  ActiveSteps active_steps;
  bool lunar_enabled = true;
  std::string lunar_phase;
  std::string lunar_mode = std::string(LUNAR_SCORE_ONLY);
  double lunar_minimum = 50.0;
  friend bool operator==(const Configuration&, const Configuration&) = default;
};

// The raw texts and choices that the configuration tab holds, as typed.
struct ConfigurationTexts {
  std::string future_number;
  std::string future_date;
  std::string result_quantity = "50";
  std::string exact_odd = "7";
  std::string exact_repeat = "9";
  std::array<std::string, 5> quadrant_modes = {"Livre", "Livre", "Livre", "Livre", "Livre"};
  std::array<std::string, 5> quadrant_values = {"3", "3", "3", "3", "3"};
  std::string lunar_selection = std::string(LUNAR_AUTOMATIC);
  std::string lunar_mode = std::string(LUNAR_SCORE_ONLY);
  std::string lunar_minimum = "50.0";
  std::string rule_11_22 = "Livre";
  bool step_1 = true;
  bool step_2 = true;
  bool step_3 = true;
  std::vector<int> ticked_forces;  // the forces whose check is on
  // exact_odd and exact_repeat above also take a range ("6-9") or "Livre".
  GameFilterTexts filters;
};

// The counts of odd numbers, and of numbers kept from the last draw, that a run lets through:
// the range, or the exact value as a range of one (an empty range when no game has it).
CountRange odd_counts(const Configuration& configuration);
CountRange repeated_counts(const Configuration& configuration);
// "7", "6–9" or "Livre", as the configuration echo shows the choice.
std::string count_choice_text(std::int64_t exact, const std::optional<CountRange>& range);

// Reads and validates the texts in the fixed order; throws Error with the message to show.
Configuration read_configuration(const ConfigurationTexts& texts);

bool quadrant_matches(std::span<const int> numbers,
                      const std::vector<std::pair<std::string, QuadrantRule>>& quadrants);
bool rule_11_22_matches(std::span<const int> numbers, std::string_view selected_rule);

}  // namespace dezamar
