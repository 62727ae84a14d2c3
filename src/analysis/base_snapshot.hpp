#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/stats.hpp"

namespace dezamar {

// What one read of the base gives: the checked path (and its text, to show), the statistics
// (whose `events` is the loaded history) and the very bytes that were parsed, for a caller that
// fingerprints them.
struct BaseSnapshot {
  std::filesystem::path path;
  std::string path_text;
  std::shared_ptr<const Stats> stats;
  std::string bytes;
};

// The widget-free part of a reload: path checks, one read of the file, parse and statistics.
// Throws Error with the user's message; changes nothing.
BaseSnapshot read_base_snapshot(std::string_view entry_text);

}  // namespace dezamar
