#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "base/append.hpp"
#include "base/event.hpp"

namespace dezamar {

// Stand-in for the base's locked appending of several draws, with the same shape: re-reads the
// base, lets `choose` pick the draws to append from its events, and appends their lines in one
// write with one fsync, cutting the file back to its former length when the write fails. It
// takes no lock yet; the import switches to the locked routine once the base has one.
std::vector<RealEvent> append_real_events_unlocked(
    const std::filesystem::path& base_path,
    const std::function<std::vector<RealEvent>(const std::vector<EventRecord>& events)>& choose);

}  // namespace dezamar
