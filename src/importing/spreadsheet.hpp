#pragma once

#include <cstdint>
#include <string_view>

#include "importing/import.hpp"

namespace dezamar {

// No part of a workbook that is read may inflate to more than this, and all of them together to
// no more than twice it: the official history's first sheet is a few MB. Declared sizes are
// checked before anything is inflated, and the inflated bytes are counted as they come, since a
// zip may declare less than it holds.
inline constexpr std::uint64_t MAX_SPREADSHEET_PART_BYTES = 64u << 20;

// The draws of the first sheet of an XLSX workbook (zip bytes): shared strings, inline strings,
// numeric cells and date serials (1900 and 1904 date systems); the first sheet is the first of
// the workbook's list, found through the workbook's relationships.
ImportRows read_spreadsheet(std::string_view bytes);

}  // namespace dezamar
