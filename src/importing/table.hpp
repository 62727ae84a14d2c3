#pragma once

#include <array>
#include <cstddef>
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

// Turns the rows of a table, in the order of the file, into draws. The first rows are searched
// for a header (number, date and 15 numbers in any order, any other column ignored); without
// one the columns are number, date, then the 15 numbers. Rows that are no draw at all (blank,
// titles, totals) are skipped; rows that look like a draw and fail are refused with the reason.
class TableReader {
 public:
  TableReader(ImportFormat format, bool date_1904);

  void add(std::size_t row, std::vector<Cell> cells);
  // Throws Error when no row reads as a draw.
  ImportRows finish();

 private:
  void decide_layout(bool found_header);
  void decide_date_order();
  void read_row(std::size_t row, const std::vector<Cell>& cells);

  ImportRows rows_;
  bool date_1904_ = false;
  bool layout_known_ = false;
  bool month_first_ = false;  // the file's dates read mm/dd/aaaa
  std::array<std::size_t, ROLE_COUNT> columns_{};
  std::vector<std::pair<std::size_t, std::vector<Cell>>> pending_;  // rows not read yet
};

// A date cell: a spreadsheet serial (numeric), dd/mm/aaaa (mm/dd/aaaa when `month_first`) or
// AAAA-MM-DD (a time after it is ignored). nullopt when it names no date.
std::optional<Date> import_date(const Cell& cell, bool date_1904, bool month_first = false);

}  // namespace dezamar
