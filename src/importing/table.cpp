#include "importing/table.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/base_format.hpp"
#include "base/error.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace {

using namespace std::chrono;

// Rows with this many headings of a draw are taken for a header, complete or not: a title
// holds at most one.
constexpr std::size_t HEADER_MIN_HEADINGS = 2;
// Refused rows named in the error of a file without a single draw.
constexpr std::size_t REFUSED_IN_MESSAGE = 3;
// Refused rows beyond this refuse the file.
constexpr std::size_t MAX_REFUSED_ROWS = 10'000;
// Cell texts quoted in a reason are cut to this many bytes.
constexpr std::size_t QUOTED_TEXT_BYTES = 40;

// Latin-1 letters U+00C0 to U+00FF (UTF-8 C3 80 to C3 BF) without their accents; "_" drops one.
constexpr std::string_view UNACCENTED =
    "aaaaaa_ceeeeiiiidnooooo_ouuuuy_saaaaaa_ceeeeiiiidnooooo_ouuuuy_y";

// Lower case ASCII letters and digits only, accents taken off: "Data Sorteio" → "datasorteio",
// "Nº Concurso" → "nconcurso", "Bola 01" → "bola01".
std::string folded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') {
        out.push_back(static_cast<char>(c - 'A' + 'a'));
      } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        out.push_back(static_cast<char>(c));
      }
    } else if (c == 0xC3 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF && UNACCENTED[next - 0x80] != '_') {
        out.push_back(UNACCENTED[next - 0x80]);
      }
      ++i;
    }
  }
  return out;
}

constexpr std::string_view NUMBER_HEADINGS[] = {
    "concurso",    "nconcurso",        "noconcurso", "numeroconcurso",
    "numconcurso", "numerodoconcurso", "nrconcurso", "numerodosorteio"};
constexpr std::string_view DATE_HEADINGS[] = {
    "data",         "datasorteio",    "datadosorteio",      "datadesorteio",
    "dataconcurso", "datadoconcurso", "datasorteioconcurso"};
constexpr std::string_view NUMBER_PREFIXES[] = {"bola", "dezena", "dez", "b"};

std::string role_name(std::size_t role) {
  if (role == 0) return "Concurso";
  if (role == 1) return "Data Sorteio";
  return "Bola" + std::to_string(role - 1);
}

std::string quoted(std::string_view text) {
  if (text.size() <= QUOTED_TEXT_BYTES) return "\"" + escaped_controls(text) + "\"";
  std::size_t cut = QUOTED_TEXT_BYTES;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + escaped_controls(text.substr(0, cut)) + "…\"";
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<double> numeric_value(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The digits of the whole number that a spreadsheet's numeric cell holds, with "-" before them
// when it is negative, read exactly from the cell's text ("3001", "3001.0",
// "1.23456789012345678E+17", never through a double, which would change the 17th digit). nullopt
// when the text is no decimal number or its value has a fraction.
std::optional<std::string> exact_whole_number(std::string_view text) {
  // Exponents beyond this give more digits than any field takes, or none.
  constexpr int MAX_EXPONENT = 400;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;  // the mantissa's digits, without its point
  int point = -1;      // how many of them stand before the point; -1: no point
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c == '.' && point < 0) {
      point = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  if (point < 0) point = static_cast<int>(digits.size());
  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) exponent_negative = text[i++] == '-';
    const std::size_t start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (exponent > MAX_EXPONENT) return std::nullopt;
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == start) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // Zero is zero whatever its exponent; any other value must keep its digits in reach.
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return std::string("0");
  const int whole = point + exponent;  // the digits before the point once the exponent applies
  if (whole > MAX_EXPONENT) return std::nullopt;
  if (whole < static_cast<int>(digits.size())) {
    // Every digit after the point must be 0.
    const std::size_t from = whole < 0 ? 0 : static_cast<std::size_t>(whole);
    if (digits.find_first_not_of('0', from) != std::string::npos) return std::nullopt;
    digits.resize(from);
  } else {
    digits.append(static_cast<std::size_t>(whole) - digits.size(), '0');
  }
  const std::size_t lead = digits.find_first_not_of('0');
  digits = lead == std::string::npos ? "0" : digits.substr(lead);
  return (negative && digits != "0" ? "-" : "") + digits;
}

// A number cell as the digits of one number: a text of digits, or a numeric cell that holds a
// whole number. nullopt for anything else.
std::optional<std::string> number_digits(const Cell& cell) {
  const std::string_view text = trim(cell.text);
  if (all_digits(text)) return std::string(text);
  if (!cell.numeric) return std::nullopt;
  std::optional<std::string> digits = exact_whole_number(text);
  // A number of more than 7 digits is no draw's number, and is not quoted back in full.
  if (!digits || digits->starts_with('-') || digits->size() > 7) return std::nullopt;
  return digits;
}

// "3.001": a whole number with its thousands grouped by dots, as a Brazilian spreadsheet shows it.
bool grouped_digits(std::string_view text) {
  const std::size_t first_dot = text.find('.');
  if (first_dot == std::string_view::npos || first_dot == 0 || first_dot > 3) return false;
  if (!all_digits(text.substr(0, first_dot))) return false;
  for (std::size_t at = first_dot; at < text.size(); at += 4) {
    if (text[at] != '.' || at + 4 > text.size() || !all_digits(text.substr(at + 1, 3))) {
      return false;
    }
  }
  return true;
}

// The event number's text for the update form's rule, or nullopt when the cell holds no whole
// number. The form would read "3.001" as 3; here the dot groups thousands (3001), and any other
// fraction is refused rather than cut, so that no row lands on another draw's number.
std::optional<std::string> event_number_text(const Cell& cell) {
  std::string_view text = trim(cell.text);
  if (cell.numeric) return exact_whole_number(text);
  std::string sign;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    sign = text.front() == '-' ? "-" : "";
    text.remove_prefix(1);
  }
  if (all_digits(text)) return sign + std::string(text);
  if (!grouped_digits(text)) return std::nullopt;
  std::string digits;
  for (char c : text) {
    if (c != '.') digits.push_back(c);
  }
  return sign + digits;
}

// Days since the epoch of the workbook's date system. The 1900 system counts a 29 February 1900
// that never was (serial 60), as Lotus 1-2-3 did: serials from 61 on start one day earlier.
std::optional<Date> date_of_serial(double serial, bool date_1904) {
  if (!(serial >= 0) || serial > 3'000'000) return std::nullopt;
  const auto whole = static_cast<long long>(std::floor(serial));
  sys_days day_zero;
  if (date_1904) {
    day_zero = sys_days{year{1904} / January / 1};
  } else if (whole >= 61) {
    day_zero = sys_days{year{1899} / December / 30};
  } else if (whole >= 1 && whole < 60) {
    day_zero = sys_days{year{1899} / December / 31};
  } else {
    return std::nullopt;
  }
  const year_month_day date{day_zero + days{whole}};
  if (!date.ok() || date.year() > year{9999}) return std::nullopt;
  return date;
}

// The two fields before the year of a d/m/aaaa or m/d/aaaa date, or nullopt for another shape.
std::optional<std::pair<int, int>> slash_fields(std::string_view text) {
  if (const std::size_t cut = text.find_first_of(" T"); cut != std::string_view::npos) {
    text = text.substr(0, cut);
  }
  const std::size_t first = text.find('/');
  const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view a = text.substr(0, first);
  const std::string_view b = text.substr(first + 1, second - first - 1);
  if (a.empty() || b.empty() || a.size() > 2 || b.size() > 2 || !all_digits(a) || !all_digits(b)) {
    return std::nullopt;
  }
  return std::pair{std::stoi(std::string(a)), std::stoi(std::string(b))};
}

// dd/mm/aaaa (or mm/dd/aaaa), with one or two digits for the day and the month.
std::optional<Date> brazilian_date(std::string_view text, bool month_first) {
  const std::size_t first = text.find('/');
  const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  std::string_view d = text.substr(0, first);
  std::string_view m = text.substr(first + 1, second - first - 1);
  if (month_first) std::swap(d, m);
  const std::string_view y = text.substr(second + 1);
  if (d.size() > 2 || m.size() > 2 || y.size() != 4 || !all_digits(d) || !all_digits(m) ||
      !all_digits(y)) {
    return std::nullopt;
  }
  const std::string iso = std::string(y) + "-" + (m.size() == 1 ? "0" : "") + std::string(m) + "-" +
                          (d.size() == 1 ? "0" : "") + std::string(d);
  return parse_calendar_date(iso);
}

// Whether a date cell has the shape of a date (a serial, d/m/aaaa, AAAA-MM-DD), valid or not:
// a row of a file without a header must hold one in its second column.
bool date_shaped(const Cell& cell) {
  std::string_view text = trim(cell.text);
  if (cell.numeric) return numeric_value(text).has_value();
  if (const std::size_t cut = text.find_first_of(" T"); cut != std::string_view::npos) {
    text = text.substr(0, cut);
  }
  std::size_t fields = 0;
  std::size_t digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (++digits > 4) return false;
    } else if ((c == '/' || c == '-') && digits > 0 && fields < 2) {
      ++fields;
      digits = 0;
    } else {
      return false;
    }
  }
  return fields == 2 && digits > 0;
}

std::string shape_fault(const std::vector<Cell>& cells) {
  std::size_t used = cells.size();
  while (used > 0 && trim(cells[used - 1].text).empty()) --used;
  if (used == 0) return {};
  if (used != ROLE_COUNT) {
    return "traz " + std::to_string(used) + (used == 1 ? " coluna" : " colunas") + ", não " +
           std::to_string(ROLE_COUNT);
  }
  const auto column = [&](std::size_t c, std::string_view what) {
    return "a coluna " + std::to_string(c + 1) + " (" + quoted(trim(cells[c].text)) + ") não é " +
           std::string(what);
  };
  if (!event_number_text(cells[0])) return column(0, "um número de concurso");
  if (!date_shaped(cells[1])) return column(1, "uma data");
  for (std::size_t c = 2; c < ROLE_COUNT; ++c) {
    if (!number_digits(cells[c])) return column(c, "uma dezena");
  }
  return {};
}

// A header row read: the column of every role, or why it cannot be the file's header (a role
// named twice, roles missing).
struct Header {
  std::size_t index = 0;  // among the rows of the table
  std::size_t row = 0;    // as the file numbers it
  std::size_t headings = 0;
  std::array<std::size_t, ROLE_COUNT> columns{};
  std::string fault;
};

Header header_of(std::size_t index, std::size_t row, std::size_t headings,
                 const std::vector<Cell>& cells) {
  Header header{index, row, headings, {}, {}};
  std::array<std::optional<std::size_t>, ROLE_COUNT> found{};
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].numeric) continue;
    const std::optional<std::size_t> role = heading_role(cells[c].text);
    if (!role) continue;
    if (found[*role] && header.fault.empty()) {
      header.fault = "A coluna " + role_name(*role) + " aparece duas vezes no cabeçalho (linha " +
                     std::to_string(row) + ").";
    }
    found[*role] = c;
  }
  std::string missing;
  for (std::size_t role = 0; role < ROLE_COUNT; ++role) {
    if (found[role]) {
      header.columns[role] = *found[role];
    } else {
      missing += (missing.empty() ? "" : ", ") + role_name(role);
    }
  }
  if (header.fault.empty() && !missing.empty()) {
    header.fault =
        "O cabeçalho da linha " + std::to_string(row) + " não tem as colunas: " + missing + ".";
  }
  return header;
}

// The draws of a table once its layout is known.
class DrawReader {
 public:
  DrawReader(ImportRows& rows, bool date_1904, const std::array<std::size_t, ROLE_COUNT>& columns)
      : rows_(rows), date_1904_(date_1904), columns_(columns) {}

  // The order of the day and the month, from every row's date: a first field above 12 can only
  // be a day, a second one above 12 only a day too. A file that has both is refused.
  void see_date(std::size_t row, const std::vector<Cell>& cells) {
    const std::size_t c = columns_[1];
    if (c >= cells.size() || cells[c].numeric) return;
    const std::string_view text = trim(cells[c].text);
    const auto fields = slash_fields(text);
    if (!fields) return;
    if (fields->first > 12 && !day_first_row_) {
      day_first_row_ = row;
      day_first_text_ = text;
    }
    if (fields->second > 12 && !month_first_row_) {
      month_first_row_ = row;
      month_first_text_ = text;
    }
  }

  // Whether the dates put the month first.
  bool decide_date_order() {
    if (day_first_row_ && month_first_row_) {
      throw Error("As datas do arquivo misturam duas ordens: " + dezamar::quoted(day_first_text_) +
                  " (linha " + std::to_string(*day_first_row_) + ") traz o dia primeiro, " +
                  dezamar::quoted(month_first_text_) + " (linha " +
                  std::to_string(*month_first_row_) + ") traz o mês primeiro.");
    }
    month_first_ = month_first_row_.has_value();
    return month_first_;
  }

  void read(std::size_t row, const std::vector<Cell>& cells);

 private:
  // A results file refuses none of its rows: past a few thousand, it is no results file, and its
  // reasons are not kept by the million.
  void refuse(RefusedRow refused) {
    if (rows_.refused.size() >= MAX_REFUSED_ROWS) {
      const RefusedRow& first = rows_.refused.front();
      const std::string_view reason = first.reason;
      throw Error(
          "Mais de " + std::to_string(MAX_REFUSED_ROWS) +
          " linhas do arquivo foram recusadas (a primeira, linha " + std::to_string(first.row) +
          ": " + std::string(reason.ends_with('.') ? reason.substr(0, reason.size() - 1) : reason) +
          "); confira se é mesmo um arquivo de resultados.");
    }
    rows_.refused.push_back(std::move(refused));
  }

  ImportRows& rows_;
  bool date_1904_;
  std::array<std::size_t, ROLE_COUNT> columns_;
  bool month_first_ = false;  // the file's dates read mm/dd/aaaa
  std::optional<std::size_t> day_first_row_;
  std::optional<std::size_t> month_first_row_;
  std::string day_first_text_;
  std::string month_first_text_;
};

void DrawReader::read(std::size_t row, const std::vector<Cell>& cells) {
  static const Cell EMPTY;
  const auto cell = [&](std::size_t role) -> const Cell& {
    const std::size_t c = columns_[role];
    return c < cells.size() ? cells[c] : EMPTY;
  };

  // Rows that are no draw at all go without a word: a blank row, a title, a total.
  std::size_t numbers_found = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(GAME_SIZE); ++k) {
    if (number_digits(cell(2 + k))) ++numbers_found;
  }
  const std::optional<std::string> number = event_number_text(cell(0));
  const bool has_number = number.has_value();
  const bool has_date = !trim(cell(1).text).empty();
  if (!(has_number && (has_date || numbers_found > 0)) && numbers_found < 8) return;

  // The draw, validated as a typed one: number, date, the 15 numbers.
  if (!number) {
    refuse(
        {row, "O número do concurso " + quoted(trim(cell(0).text)) + " não é um número inteiro."});
    return;
  }
  const std::optional<Date> date = import_date(cell(1), date_1904_, month_first_);
  if (!date) {
    refuse({row, "Não foi possível ler " + quoted(trim(cell(1).text)) +
                     " como data (dd/mm/aaaa ou AAAA-MM-DD)."});
    return;
  }
  std::string numbers_text;
  for (std::size_t k = 0; k < static_cast<std::size_t>(GAME_SIZE); ++k) {
    const Cell& ball = cell(2 + k);
    if (trim(ball.text).empty()) continue;
    const std::optional<std::string> digits = number_digits(ball);
    if (!digits) {
      refuse({row, "A coluna " + role_name(2 + k) +
                       " não traz uma dezena: " + quoted(trim(ball.text)) + "."});
      return;
    }
    numbers_text += (numbers_text.empty() ? "" : " ") + *digits;
  }
  // The update form's checks, against no base: the base is met later, by classify_import.
  try {
    const RealEvent event = validate_real_event(*number, iso_text(*date), numbers_text, {}, {});
    rows_.draws.push_back({row, event});
  } catch (const Error& error) {
    refuse({row, error.what()});
  }
}

}  // namespace

std::optional<std::size_t> heading_role(std::string_view heading) {
  const std::string name = folded(heading);
  for (std::string_view n : NUMBER_HEADINGS) {
    if (name == n) return 0;
  }
  for (std::string_view n : DATE_HEADINGS) {
    if (name == n) return 1;
  }
  for (std::string_view prefix : NUMBER_PREFIXES) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    if (!all_digits(digits) || digits.size() > 3) continue;
    const int k = std::stoi(std::string(digits));
    if (k >= 1 && k <= GAME_SIZE) return static_cast<std::size_t>(1 + k);
  }
  return std::nullopt;
}

std::string draw_shape_fault(const std::vector<Cell>& cells) {
  return shape_fault(cells);
}

std::size_t heading_count(const std::vector<Cell>& cells) {
  std::size_t count = 0;
  for (const Cell& cell : cells) {
    if (!cell.numeric && heading_role(cell.text)) ++count;
  }
  return count;
}

std::optional<Date> import_date(const Cell& cell, bool date_1904, bool month_first) {
  std::string_view text = trim(cell.text);
  if (cell.numeric) {
    const std::optional<double> serial = numeric_value(text);
    return serial ? date_of_serial(*serial, date_1904) : std::nullopt;
  }
  // "2024-01-05T00:00:00", "05/01/2024 00:00": the time of day is ignored.
  if (const std::size_t cut = text.find_first_of(" T"); cut != std::string_view::npos) {
    text = text.substr(0, cut);
  }
  if (text.find('/') != std::string_view::npos) return brazilian_date(text, month_first);
  return parse_calendar_date(text);
}

ImportRows read_table(ImportFormat format, bool date_1904, const RowSource& source) {
  ImportRows rows;
  rows.format = format;
  std::array<std::size_t, ROLE_COUNT> bare_columns{};
  for (std::size_t role = 0; role < ROLE_COUNT; ++role) bare_columns[role] = role;

  // One look at the rows reads the draws by the layout known so far: a file's own columns until
  // a header comes, then the header's. The header is the first of the rows with the most
  // headings; a better one met later makes everything read before it stand above it.
  std::optional<Header> header;
  std::optional<DrawReader> reader;
  reader.emplace(rows, date_1904, bare_columns);
  std::optional<std::pair<std::size_t, std::size_t>> first_bare_draw;    // index, row
  std::optional<std::pair<std::size_t, std::string>> first_shape_fault;  // row, why
  std::optional<std::size_t> other_header_row;  // after the header, with other columns
  std::size_t index = 0;
  source([&](std::size_t row, const std::vector<Cell>& cells) {
    const std::size_t at = index++;
    const std::size_t headings = heading_count(cells);
    if (headings >= HEADER_MIN_HEADINGS) {
      if (!header || headings > header->headings) {
        header = header_of(at, row, headings, cells);
        rows.draws.clear();
        rows.refused.clear();
        other_header_row.reset();
        if (header->fault.empty()) {
          reader.emplace(rows, date_1904, header->columns);
        } else {
          reader.reset();
        }
      } else if (!other_header_row) {
        // A header again, as where two tables were joined: the same columns or none.
        const Header again = header_of(at, row, headings, cells);
        if (again.columns != header->columns || !again.fault.empty()) other_header_row = row;
      }
      return;
    }
    if (std::any_of(cells.begin(), cells.end(),
                    [](const Cell& c) { return !trim(c.text).empty(); })) {
      std::string fault = shape_fault(cells);
      if (fault.empty() && !first_bare_draw) first_bare_draw.emplace(at, row);
      if (!fault.empty() && !first_shape_fault) {
        first_shape_fault.emplace(row, std::move(fault));
        // Without a header such a file is refused: its rows need no reading.
        if (!header) reader.reset();
      }
    }
    if (reader) {
      reader->see_date(row, cells);
      reader->read(row, cells);
    }
  });

  if (!header) {
    // Without a header, nothing but bare draws.
    if (first_shape_fault) {
      throw Error(
          "O arquivo não tem um cabeçalho com as colunas Concurso, Data e Bola1 a Bola15, e a "
          "linha " +
          std::to_string(first_shape_fault->first) +
          " não traz exatamente o número do concurso, a data e as 15 dezenas: " +
          first_shape_fault->second + ".");
    }
  } else {
    if (!header->fault.empty()) throw Error(header->fault);
    // Titles stand above a header; a draw there would be left out without a word.
    if (first_bare_draw && first_bare_draw->first < header->index) {
      throw Error("A linha " + std::to_string(first_bare_draw->second) +
                  " traz um concurso acima do cabeçalho (linha " + std::to_string(header->row) +
                  ").");
    }
    if (other_header_row) {
      throw Error("O arquivo tem dois cabeçalhos com colunas diferentes (linhas " +
                  std::to_string(header->row) + " e " + std::to_string(*other_header_row) + ").");
    }
  }

  // The rows were read day first; a file whose dates put the month first is read again.
  if (reader->decide_date_order()) {
    rows.draws.clear();
    rows.refused.clear();
    index = 0;
    source([&](std::size_t row, const std::vector<Cell>& cells) {
      const std::size_t at = index++;
      if (header && at <= header->index) return;
      if (heading_count(cells) >= HEADER_MIN_HEADINGS) return;
      reader->read(row, cells);
    });
  }

  if (rows.draws.empty()) {
    std::string message =
        "Nenhum concurso foi encontrado no arquivo (" + std::string(format_name(format)) + ").";
    for (std::size_t i = 0; i < rows.refused.size() && i < REFUSED_IN_MESSAGE; ++i) {
      message += "\nLinha " + std::to_string(rows.refused[i].row) + ": " + rows.refused[i].reason;
    }
    throw Error(message);
  }
  return rows;
}

}  // namespace dezamar
