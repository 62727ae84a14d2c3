#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "analysis/stats.hpp"

namespace dezamar {

// What one read of the base gives: the checked path as text, the statistics (whose `events` is
// the loaded history) and the fingerprint of the very bytes that were parsed.
struct BaseSnapshot {
  std::string path_text;
  std::shared_ptr<const Stats> stats;
  std::string fingerprint;
};

// The widget-free part of a reload: path checks, one read of the file, parse, statistics and
// fingerprint. Throws Error with the user's message; changes nothing.
BaseSnapshot read_base_snapshot(std::string_view entry_text);

}  // namespace dezamar
