#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/import.hpp"

namespace dezamar {

// One cell of a spreadsheet or a text table: its text, and whether the spreadsheet stored it
// as a number (a date column then holds a date serial).
struct Cell {
  std::string text;
  bool numeric = false;
};

// Columns beyond this are never read: a draw's columns come first in every known layout, and a
// row of a million separators must not cost a million cells.
inline constexpr std::size_t MAX_COLUMNS = 512;

// Number, date and the 15 numbers: 17 roles.
inline constexpr std::size_t ROLE_COUNT = 2 + GAME_SIZE;

// The role of a heading ("Concurso" 0, "Data Sorteio" 1, "Bola 1" … "Bola15" 2 to 16), matched
// without regard to case, accents, spaces and punctuation; nullopt for any other heading.
std::optional<std::size_t> heading_role(std::string_view heading);

// How many cells of the row are headings of a draw's columns.
std::size_t heading_count(const std::vector<Cell>& cells);

// Why a row of a file without a header is not exactly a draw's number, date and 15 numbers
// ("traz 18 colunas, não 17"); empty when it is, or when it is blank.
std::string draw_shape_fault(const std::vector<Cell>& cells);

// Calls the visitor for every row of a table, in the order of the file. A table is gone over
// more than once (to find its header, then to read its draws, and again when its dates put the
// month first), so that no row is kept: a source gives the same rows every time.
using RowVisitor = std::function<void(std::size_t row, const std::vector<Cell>& cells)>;
using RowSource = std::function<void(const RowVisitor& visit)>;

// Turns the rows of a table into draws, never by a guessed layout. The header is the row with
// the most headings of a draw's columns, wherever it stands; it must name the number, the date
// and the 15 numbers, in any order (any other column, winners, prizes, cities, is ignored).
// Without a header, every row that is not blank must be exactly a number, a date and 15 numbers.
// Anything else refuses the file with the reason (Error). Under a header, rows that are no draw
// at all (blank, titles, totals) are skipped; rows that look like a draw and fail are refused
// with the reason. Throws Error too when no row reads as a draw.
ImportRows read_table(ImportFormat format, bool date_1904, const RowSource& rows);

// A date cell: a spreadsheet serial (numeric), dd/mm/aaaa (mm/dd/aaaa when `month_first`) or
// AAAA-MM-DD (a time after it is ignored). nullopt when it names no date.
std::optional<Date> import_date(const Cell& cell, bool date_1904, bool month_first = false);

}  // namespace dezamar
