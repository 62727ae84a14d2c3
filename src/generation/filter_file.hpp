#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/configuration.hpp"

namespace dezamar {

// The filter choices of the configuration tab, as a filter file keeps them: everything a run
// reads except the future event (its number and date belong to the draw, not to the filters).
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

// The version written in a filter file that holds a range of odd or repeated numbers or a
// filter of the game's numbers; one that holds none of them is written as version 1, which
// every copy of the program reads. Both versions are read.
inline constexpr int FILTER_FILE_VERSION = 2;
// A filter file is a few hundred bytes; anything near this is not one.
inline constexpr std::uintmax_t FILTER_FILE_MAX_BYTES = 1 << 20;

// The tab's filters read by the run's own rules: a text the run could not read fails here with
// the message the run would give, so no file ever holds a value the run refuses.
Filters filters_of(const ConfigurationTexts& texts);

// What opening a filter file leaves in the tab: its filters in `texts`, the future event as it
// was. A force that the base no longer has is not ticked; the forces dropped so are returned,
// ascending. `available_forces` are those of the force list of the loaded base.
std::vector<int> apply_filters(const Filters& filters, const std::vector<int>& available_forces,
                               ConfigurationTexts& texts);

// "A força global 4 não existe na base carregada e foi desmarcada." (one force), or the same for
// several ("As forças globais 4 e 10 não existem …").
std::string dropped_forces_text(const std::vector<int>& dropped);

// The file's JSON text: an object with "format_version" first, the filters under the names of the
// run's configuration (in version 2 also "filters", every filter of the game's numbers, null when
// off), two spaces a level, a final line feed.
std::string filter_file_text(const Filters& filters);

// Reads a filter file's text; throws Error naming the first thing that is wrong (not JSON, a
// missing or unknown member, a value out of range, a version this program does not read).
Filters parse_filter_file(std::string_view text);

// Reads and checks the file; throws Error naming the file and what is wrong with it.
Filters read_filter_file(const std::filesystem::path& path);

// Creates or replaces the file whole (a failure leaves the former file as it was); throws Error
// with the system's text.
void save_filter_file(const std::filesystem::path& path, const Filters& filters,
                      const std::filesystem::path& base);

}  // namespace dezamar
