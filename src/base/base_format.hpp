#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/event.hpp"

namespace dezamar {

// The whole text of a base (already decoded) → its records in ascending event number. A line
// that is no record is skipped; a record whose fields cannot be read fails the whole read.
std::vector<EventRecord> parse_event_text(std::string_view text);

// A long offending text cut for a message (60 bytes at most, then "…"), at a character boundary,
// its control characters escaped.
std::string shown_text(std::string_view text);

// The text with every control character but the line feed and the tab (C0, DEL and C1) written as
// "\xHH" or "\u00HH", so that a text quoted from a file never moves the cursor or erases a
// terminal's lines.
std::string escaped_controls(std::string_view text);

}  // namespace dezamar
