#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.hpp"
#include "generation/configuration.hpp"
#include "generation/game_filters.hpp"

namespace dezamar {

// The filter choices of a configuration, as a filter file keeps them: everything a run reads
// except the future event (its number and date belong to the draw, not to the filters).
struct Filters {
  std::int64_t result_quantity = 50;
  int exact_odd = 7;
  int exact_repeated = 9;
  // Set when the count is a range ("Livre" is 0–15) instead of the exact value above.
  std::optional<CountRange> odd_range;
  std::optional<CountRange> repeated_range;
  // In QUADRANTS order. The value is the spinbox's: in a mode other than "Quantidade exata" the
  // run ignores it, and the file keeps it only so that the spinbox shows it again.
  std::array<QuadrantRule, 5> quadrants;
  std::string lunar_selection;  // one of LUNAR_SELECTIONS ("Automática pela data futura" too)
  std::string lunar_mode;
  double lunar_minimum = 50.0;
  std::string rule_11_22;
  ActiveSteps active_steps;
  std::vector<int> accepted_forces;  // ascending, never empty
  GameFilters game_filters;          // the filters of the game's numbers
  friend bool operator==(const Filters&, const Filters&) = default;
};

// A run's configuration as a user gives it: the texts and choices as typed (the configuration
// tab's widgets, the command line's options, a filter file's values), read and checked in one
// place. Every front end fills one and calls read().
struct ConfigurationForm {
  std::string future_number;
  std::string future_date;
  std::string result_quantity = "50";
  // An exact count ("7"), a range ("6-9", "6–9", "6 a 9") or "Livre".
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
  GameFilterTexts filters;
  friend bool operator==(const ConfigurationForm&, const ConfigurationForm&) = default;

  // Reads and validates the texts in the fixed order; throws Error with the message to show.
  Configuration read() const;
  // The same for another future draw: `number` and `date` stand for the form's own future texts,
  // which are not read.
  Configuration read_for(std::int64_t number, Date date) const;
  // The filters as a filter file keeps them, read by the same rules (the future event aside): a
  // text the run could not read fails here with the run's message, so no file ever holds a value
  // the run refuses.
  Filters filters_to_save() const;
  // What opening a filter file leaves in the form: its filters, the future event as it was. A
  // force the loaded base does not have (`available_forces`, its force list) is not ticked; the
  // forces dropped so are returned, ascending.
  std::vector<int> apply(const Filters& filters, const std::vector<int>& available_forces);
};

// How read() tells the texts of an odd or repeated count apart: "Livre" (as typed, in one case),
// a range ("6-9", "6–9", "6 a 9"), or else an exact count.
bool is_free_count(std::string_view text);
bool is_count_range(std::string_view text);

}  // namespace dezamar
