#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "importing/import.hpp"

namespace dezamar {

// Bytes of a text file → UTF-8: a UTF-8 byte-order mark is skipped, UTF-16 (with its byte-order
// mark or without) is converted, valid UTF-8 is kept as it is, and anything else is read as
// Windows-1252 (what a Brazilian spreadsheet saves as "CSV").
std::string decode_import_text(std::string_view bytes);

// The separator of a CSV text, among ";", "," and tab: the one under which a header is found,
// else the one that splits the most of the first lines into a draw's 17 fields, ";" first.
char detect_separator(std::string_view text);

// The line of the first row of a decoded CSV text that is exactly a draw's number, date and 15
// numbers (what a file without a header holds); 0 when there is none.
std::size_t first_bare_draw_line(std::string_view text);

// The draws of a decoded CSV text, quoted as in RFC 4180; rows are numbered by the line on
// which they start.
ImportRows read_text_table(std::string_view text);

}  // namespace dezamar
