#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dezamar {

// The manual of the filters: 56 lines, never changed while the program runs. The window shows it
// in its manual tab and quotes it in the filters' tooltips; `dezamar-cli manual` prints it.
extern const std::string_view MANUAL_TEXT;

// The manual's lines under `heading`, up to the next empty line.
std::vector<std::string_view> manual_section(std::string_view heading);
// The sentence of that section that starts with `start`, up to its full stop; empty when there
// is none.
std::string manual_sentence(std::string_view heading, std::string_view start);

}  // namespace dezamar
