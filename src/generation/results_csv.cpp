/*
 * Builds the whole CSV in memory from RESULT_COLUMNS and result_cells, then passes it to
 * replace_file. Headings and cells are matched by position alone, so both must keep the same
 * column order.
 */
#include "generation/results_csv.hpp"

#include <algorithm>

#include "base/file_io.hpp"
#include "generation/results_text.hpp"

namespace dezamar {

namespace {

// The columns written with two decimals, which a spreadsheet in Portuguese reads with a comma.
constexpr std::string_view DECIMAL_COLUMNS[] = {"final_index", "first_step",       "lunar_score",
                                                "second_step", "phase_occurrence", "third_step"};

// A field with a separator, quote or line break is wrapped in quotes and its own quotes doubled:
// a;"b" becomes "a;""b""". Other text goes out unchanged.
void append_field(std::string& out, std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

std::string results_csv_text(const std::vector<ScoreRecord>& records) {
  // Columns are matched by id, not heading: an id renamed in RESULT_COLUMNS alone would silently
  // keep its decimal point.
  std::array<bool, RESULT_COLUMNS.size()> decimal{};
  for (std::size_t c = 0; c < RESULT_COLUMNS.size(); ++c) {
    decimal[c] = std::find(std::begin(DECIMAL_COLUMNS), std::end(DECIMAL_COLUMNS),
                           RESULT_COLUMNS[c].id) != std::end(DECIMAL_COLUMNS);
  }
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t c = 0; c < RESULT_COLUMNS.size(); ++c) {
    if (c > 0) out.push_back(';');
    append_field(out, RESULT_COLUMNS[c].heading);
  }
  out += "\r\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::array<std::string, 15> cells = result_cells(records[i], i + 1);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out.push_back(';');
      // A percentage such as 12.34% becomes 12,34%. The comma needs no quoting, since cells are
      // separated by semicolons.
      if (decimal[c]) std::replace(cells[c].begin(), cells[c].end(), '.', ',');
      append_field(out, cells[c]);
    }
    out += "\r\n";
  }
  return out;
}

void save_results_csv(const std::filesystem::path& path, const std::vector<ScoreRecord>& records,
                      const std::filesystem::path& base) {
  replace_file(path, results_csv_text(records), base);
}

}  // namespace dezamar
