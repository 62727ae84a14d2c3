#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "generation/score.hpp"

namespace dezamar {

// The results table as CSV for a Brazilian spreadsheet: UTF-8 with a byte-order mark, the 15
// headings then one row per game, ";" between cells, a decimal comma in the two-decimal columns,
// CR LF line ends, fields quoted as in RFC 4180 where they need it.
std::string results_csv_text(const std::vector<ScoreRecord>& records);

// Writes results_csv_text to `path`, replacing the file whole as every saved file is (a failure
// leaves the old file as it was; a FIFO, a device or a folder is refused; through a symbolic
// link its target is replaced). Throws Error with the system's text.
void save_results_csv(const std::filesystem::path& path, const std::vector<ScoreRecord>& records,
                      const std::filesystem::path& base);

}  // namespace dezamar
