#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "importing/import.hpp"

namespace dezamar {

// No part of a workbook that is read may inflate to more than this: the history's sheet is a few
// MB. Declared sizes are checked before anything is inflated, and the inflated bytes are counted
// as they come, since a zip may declare less than it holds. The sheet is read as a stream, never
// held, and the shared strings are kept in one buffer.
inline constexpr std::uint64_t MAX_SPREADSHEET_PART_BYTES = 64u << 20;
// The workbook's list of sheets and the relationship parts are a few KB.
inline constexpr std::uint64_t MAX_WORKBOOK_PART_BYTES = 1u << 20;
// Far more texts than any results sheet holds (a few thousand cities and headings).
inline constexpr std::size_t MAX_SHARED_STRINGS = 2'000'000;

// The draws of the first sheet of an XLSX workbook (zip bytes): shared strings, inline strings,
// numeric cells and date serials (1900 and 1904 date systems); the first sheet is the first of
// the workbook's list, found through the workbook's relationships.
ImportRows read_spreadsheet(std::string_view bytes);

}  // namespace dezamar
