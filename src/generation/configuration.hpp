#pragma once

#include <array>
#include <cstdint>
#include <optional>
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
  bool lunar_phase_from_date = false;  // "Automática pela data futura": the phase of event_date
  std::string lunar_mode = std::string(LUNAR_SCORE_ONLY);
  double lunar_minimum = 50.0;
  friend bool operator==(const Configuration&, const Configuration&) = default;
};

// "Livre": any count of odd numbers, or of numbers kept from the last draw.
inline constexpr CountRange ANY_COUNT{0, GAME_SIZE};

// The counts of odd numbers, and of numbers kept from the last draw, that a run lets through:
// the range, or the exact value as a range of one (an empty range when no game has it).
CountRange odd_counts(const Configuration& configuration);
CountRange repeated_counts(const Configuration& configuration);
// "7", "6–9" or "Livre", as the configuration echo shows the choice.
std::string count_choice_text(std::int64_t exact, const std::optional<CountRange>& range);

// The configuration for another future draw: its number and date and, when the lunar phase
// follows the date, that date's phase. Throws Error when the date's year cannot be reckoned.
void set_future_event(Configuration& configuration, std::int64_t number, Date date);
// The forces a run accepts; throws Error when there is none.
void set_accepted_forces(Configuration& configuration, const std::vector<int>& forces);

bool quadrant_matches(std::span<const int> numbers,
                      const std::vector<std::pair<std::string, QuadrantRule>>& quadrants);
bool rule_11_22_matches(std::span<const int> numbers, std::string_view selected_rule);

}  // namespace dezamar
