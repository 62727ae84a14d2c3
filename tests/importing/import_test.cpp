/*
 * Tests the path from the bytes of a results file to the base. read_import_rows, or
 * read_import_file for a file on disk, turns a workbook, a CSV or another base into draws and
 * refused rows; classify_import sets those against the base's events; append_import does both the
 * comparison and the write. The first tests check headings and dates alone, the middle ones build
 * whole files, mostly in memory, and the ImportWrite ones work on a base in a temporary folder.
 * Most of them share two sets of numbers and a base of three records, so a change to these
 * constants moves many expected texts.
 */
#include "importing/import.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

#include "base/base_file.hpp"
#include "base/base_format.hpp"
#include "base/error.hpp"
#include "importing/table.hpp"
#include "importing/xlsx_writer.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

using namespace testing_xlsx;
using test::ymd;

// Draws 2, 4 and 6 stand two weeks apart. The gaps at 3 and 5 let a test bring in a draw between
// two existing ones, where its date has a neighbour on both sides.
constexpr const char* BASE =
    "2: \"2003-10-06\" (1,4,5,6,7,9,11,12,13,15,16,19,20,23,24),\n"
    "4: \"2003-10-20\" (1,2,4,5,8,10,12,13,16,17,18,19,23,24,25),\n"
    "6: \"2003-11-03\" (1,2,4,5,6,7,10,12,15,16,17,19,21,23,25),\n";

// Neither this set nor the next is in BASE, so a draw that carries one of them is not taken for a
// repeated set unless the imported file repeats it.
const std::vector<int> ONE_TO_15 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const std::vector<int> ELEVEN_TO_25 = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

// The copy checks no bounds: more numbers than a Combination holds would be written past its end.
Combination combination(const std::vector<int>& numbers) {
  Combination c{};
  std::copy(numbers.begin(), numbers.end(), c.begin());
  return c;
}

// The head brings the draw's number and date already joined, and `sep` does not touch it, so both
// must use the same separator. No line end is added: the head "7;2003-11-10" with {1, 2, 3} gives
// "7;2003-11-10;1;2;3".
std::string csv_line(const std::string& head, const std::vector<int>& numbers, char sep = ';') {
  std::string line = head;
  for (int v : numbers) line += sep + std::to_string(v);
  return line;
}

std::string csv_header() {
  std::string header = "Concurso;Data Sorteio";
  for (int k = 1; k <= 15; ++k) header += ";Bola" + std::to_string(k);
  return header + "\n";
}

// Role 0 is the draw's number, 1 its date, and ball k has role k + 1: Bola1 gives 2 and Bola15
// gives 16. An empty role means a column to ignore, which is what Bola0 and Bola16 get for lying
// outside 1 to 15, and what "Ganhadores 15 acertos" gets although it holds a 15.
TEST(HeadingRole, MatchedWithoutCaseAccentsSpacesOrPunctuation) {
  const struct {
    const char* heading;
    std::optional<std::size_t> role;
  } cases[] = {
      {"Concurso", 0},
      {" CONCURSO ", 0},
      {"Nº Concurso", 0},
      {"Número do Concurso", 0},
      {"Data Sorteio", 1},
      {"data_sorteio", 1},
      {"DATA DO SORTEIO", 1},
      {"Data", 1},
      {"Bola1", 2},
      {"Bola 1", 2},
      {"bola 01", 2},
      {"Dezena 1", 2},
      {"Bola15", 16},
      {"Dezena-15", 16},
      {"Bola16", {}},
      {"Bola0", {}},
      {"Ganhadores 15 acertos", {}},
      {"Cidade / UF", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(heading_role(c.heading), c.role);
  }
}

// The flag in a Cell tells a number from a text. The two date systems lie 1462 days apart, so
// 43834 counted from 1904 is the same day as 45296. The 1900 system counts a day 60 that never
// existed: 59 is 28 February and 61 is 1 March, so serials on the two sides of 60 need a different
// offset. Taken alone, a text such as 05/01/2024 is read with the day first.
TEST(ImportDate, SerialsAndTexts) {
  const struct {
    Cell cell;
    bool date_1904;
    std::optional<Date> date;
  } cases[] = {
      {{"45296", true}, false, ymd(2024, 1, 5)},
      {{"45296.75", true}, false, ymd(2024, 1, 5)},  // the time of day is ignored
      {{"43834", true}, true, ymd(2024, 1, 5)},      // the 1904 date system
      {{"61", true}, false, ymd(1900, 3, 1)},
      {{"59", true}, false, ymd(1900, 2, 28)},
      {{"60", true}, false, {}},  // 29 February 1900, which never was
      {{"0", true}, false, {}},
      {{"-3", true}, false, {}},
      {{"05/01/2024", false}, false, ymd(2024, 1, 5)},
      {{"5/1/2024", false}, false, ymd(2024, 1, 5)},
      {{" 05/01/2024 00:00:00 ", false}, false, ymd(2024, 1, 5)},
      {{"2024-01-05", false}, false, ymd(2024, 1, 5)},
      {{"2024-01-05T00:00:00", false}, false, ymd(2024, 1, 5)},
      {{"31/02/2024", false}, false, {}},
      {{"45296", false}, false, {}},  // a text of digits is no serial
      {{"01/05/24", false}, false, {}},
      {{"", false}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell.text);
    EXPECT_EQ(import_date(c.cell, c.date_1904), c.date);
  }
}

TEST(Spreadsheet, TheOfficialLayoutWithEveryKindOfCell) {
  // Sheet rows count from 1 and take in every row: the title is 1, the header 2, the three draws 3
  // to 5, the blank row 6, the short one 7 and the total 8.
  Workbook book;
  book.rows.push_back({s("Resultados por concurso — histórico")});
  book.rows.push_back(official_header());
  book.rows.push_back(official_row(3001, 45296, ONE_TO_15));
  // Numbers as texts with two digits, shared and inline; the date as a text.
  std::vector<XCell> texts = {t("3002"), s("06/01/2024")};
  // Odd and even numbers take the two kinds of text cell in turn, so one row exercises both.
  for (int v : ELEVEN_TO_25)
    texts.push_back(v % 2 ? s((v < 10 ? "0" : "") + std::to_string(v)) : t(std::to_string(v)));
  book.rows.push_back(texts);
  std::vector<XCell> iso = {n("3003"), t("2024-01-08")};
  // The numbers are not in ascending order, 2 and 4 coming after 25, and the row still counts as a
  // draw.
  for (int v : {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 2, 4})
    iso.push_back(n(std::to_string(v)));
  book.rows.push_back(iso);
  book.rows.emplace_back();
  // With a number, a date and only 14 numbers this is a damaged draw, which has to be reported;
  // the total below has neither a draw number nor a date and is passed over.
  std::vector<XCell> short_row = {n("3004"), n("45300")};
  for (int v = 1; v <= 14; ++v) short_row.push_back(n(std::to_string(v)));
  book.rows.push_back(short_row);
  book.rows.push_back({s("Total"), t(""), n("12")});

  const ImportRows rows = read_import_rows(xlsx_bytes(book));
  EXPECT_EQ(rows.format, ImportFormat::spreadsheet);
  ASSERT_EQ(rows.draws.size(), 3u);
  EXPECT_EQ(rows.draws[0].row, 3u);
  EXPECT_EQ(rows.draws[0].event.event_number, 3001);
  EXPECT_EQ(rows.draws[0].event.event_date, ymd(2024, 1, 5));
  EXPECT_EQ(rows.draws[0].event.numbers, combination(ONE_TO_15));
  EXPECT_EQ(rows.draws[1].event.event_date, ymd(2024, 1, 6));
  EXPECT_EQ(rows.draws[1].event.numbers, combination(ELEVEN_TO_25));
  EXPECT_EQ(rows.draws[2].event.event_date, ymd(2024, 1, 8));
  EXPECT_EQ(rows.draws[2].event.numbers[0], 1);
  ASSERT_EQ(rows.refused.size(), 1u);  // the title, the blank row and the total go unsaid
  EXPECT_EQ(rows.refused[0].row, 7u);
  EXPECT_EQ(rows.refused[0].reason, "Informe exatamente 15 dezenas.");
}

TEST(Spreadsheet, ColumnsInAnyOrderAndThe1904DateSystem) {
  Workbook book;
  book.date_1904 = true;
  std::vector<XCell> header;
  for (int k = 15; k >= 1; --k) header.push_back(s("Dezena " + std::to_string(k)));
  header.push_back(t("DATA DO SORTEIO"));
  header.push_back(t("Número do Concurso"));
  book.rows.push_back(header);
  std::vector<XCell> row;
  // The columns run from Dezena 15 down to Dezena 1, so the cells must follow: k = 15 puts 25 in
  // the first column and k = 1 puts 11 in the fifteenth. The date and the draw's number come last,
  // so reading by position would fail.
  for (int k = 15; k >= 1; --k) row.push_back(n(std::to_string(ELEVEN_TO_25[k - 1])));
  // In the 1904 system this is 5 January 2024; read in the 1900 system it would fall four years
  // and a day earlier.
  row.push_back(n("43834"));
  row.push_back(n("7"));
  book.rows.push_back(row);
  const ImportRows rows = read_import_rows(xlsx_bytes(book));
  ASSERT_EQ(rows.draws.size(), 1u);
  EXPECT_EQ(rows.draws[0].event.event_number, 7);
  EXPECT_EQ(rows.draws[0].event.event_date, ymd(2024, 1, 5));
  EXPECT_EQ(rows.draws[0].event.numbers, combination(ELEVEN_TO_25));
}

// A numeric cell is read from its text, never through a double (which makes 123456789012345678
// another draw's number); only a value with a fraction is refused.
TEST(Spreadsheet, NumericCellsAreReadExactlyFromTheirText) {
  // The exponent moves the decimal point in the text: 1.23456789012345678E+17 has exactly 17
  // digits after the point and comes out whole, while 10E-1 and 0.01e2 both mean 1. As doubles,
  // 1.5e-400 would become 0 and 1E+400 infinity, hiding why they are refused. 1E+18 is whole but
  // has 19 digits, one more than the limit.
  const struct {
    const char* number;
    const char* ball;           // the cell of the first number, 1 in every form
    std::int64_t event_number;  // -1: refused with the reason
    const char* reason;
  } cases[] = {
      {"123456789012345678", "1", 123456789012345678, ""},
      {"999999999999999999", "1", 999999999999999999, ""},
      {"1.23456789012345678E+17", "1.0", 123456789012345678, ""},
      {"3001.000", "10E-1", 3001, ""},
      {"3.001e3", "0.01e2", 3001, ""},
      {"3001.5", "1", -1, "O número do concurso \"3001.5\" não é um número inteiro."},
      {"1.5e-400", "1", -1, "O número do concurso \"1.5e-400\" não é um número inteiro."},
      {"1E+18", "1", -1, "O número do concurso deve ter no máximo 18 algarismos."},
      {"3001", "1.5", -1, "A coluna Bola1 não traz uma dezena: \"1.5\"."},
      {"3001", "1E+400", -1, "A coluna Bola1 não traz uma dezena: \"1E+400\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Workbook book;
    book.rows.push_back(official_header());
    // A good draw comes first because a file without one makes read_import_rows throw; with it,
    // the bad row below is returned in `refused`, where its reason can be compared exactly.
    book.rows.push_back(official_row(1, 45296, ELEVEN_TO_25));
    // The row is complete before two of its cells are replaced: cell 0 is the draw's number and
    // cell 2 is Bola1. The forms in `ball` that are accepted must mean 1, or the set would no
    // longer equal ONE_TO_15.
    std::vector<XCell> row = official_row(0, 45297, ONE_TO_15);
    row[0] = n(c.number);
    row[2] = n(c.ball);
    book.rows.push_back(row);
    const ImportRows rows = read_import_rows(xlsx_bytes(book));
    if (c.event_number >= 0) {
      ASSERT_EQ(rows.draws.size(), 2u);
      EXPECT_EQ(rows.draws[1].event.event_number, c.event_number);
      EXPECT_EQ(rows.draws[1].event.numbers, combination(ONE_TO_15));
    } else {
      ASSERT_EQ(rows.refused.size(), 1u);
      EXPECT_EQ(rows.refused[0].reason, c.reason);
    }
  }
}

// Sets the uncompressed size that a zip declares for one entry, in its local header and in the
// central directory.
std::string with_declared_size(std::string zip, const std::string& name, std::uint32_t size) {
  // Finds each record by its signature and rewrites the four size bytes. Both offsets count from
  // the signature: the uncompressed size is at 22 and the name at 30 in a local header, at 24 and
  // 46 in the central directory. Both records are changed so that they agree with each other.
  const auto patch = [&](const std::string& signature, std::size_t size_at, std::size_t name_at) {
    for (std::size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 4)) {
      // Passes over the other entries of the workbook, and signature bytes that merely happen to
      // stand inside packed data.
      if (zip.compare(at + name_at, name.size(), name) != 0) continue;
      // Zip fields are little-endian, the low byte first: 1000, which is 0x3E8, is written E8 03
      // 00 00.
      for (int b = 0; b < 4; ++b)
        zip[at + size_at + b] = static_cast<char>((size >> (8 * b)) & 0xFF);
    }
  };
  patch(std::string("PK\x03\x04", 4), 22, 30);
  patch(std::string("PK\x01\x02", 4), 24, 46);
  return zip;
}

TEST(Spreadsheet, AZipBombIsRefusedOnWhatItDeclaresAndOnWhatItInflates) {
  Workbook book;
  book.rows.push_back(official_header());
  // Fifty rows make the sheet far longer than the 1000 bytes declared for it further down; with
  // only a few bytes of content that case would not overrun its declaration.
  for (int i = 0; i < 50; ++i) book.rows.push_back(official_row(i + 1, 45296 + i, ONE_TO_15));
  const std::string zip = xlsx_bytes(book);

  // 0xFFFFFFF0 is 16 bytes short of 4 GiB, hence the 4096 MB in the message. 0xFFFFFFFF would not
  // do, since in a zip it means that the size stands in a Zip64 field. The name must be the one
  // xlsx_bytes gives the sheet: otherwise nothing is patched and no error comes.
  const std::string claims_gigabytes =
      with_declared_size(zip, "xl/worksheets/dados.xml", 0xFFFFFFF0u);
  EXPECT_NE(test::error_text([&] {
              read_import_rows(claims_gigabytes);
            }).find("xl/worksheets/dados.xml ocupa 4096 MB descompactado, acima do limite"),
            std::string::npos);
  // A part that declares less than it holds is stopped at what it declared.
  const std::string understates = with_declared_size(zip, "xl/worksheets/dados.xml", 1000);
  EXPECT_EQ(
      test::error_text([&] { read_import_rows(understates); }),
      "A planilha foi recusada: xl/worksheets/dados.xml descompacta mais bytes do que declara.");
}

TEST(TextTable, AWindows1252CsvWithSemicolonsAndQuotes) {
  // "Município" and "três" in Windows-1252, a quoted city holding the separator and a doubled
  // quote, CR LF line ends, prize columns with decimal commas.
  std::string csv = "Concurso;Data Sorteio;";
  for (int k = 1; k <= 15; ++k) csv += "Bola " + std::to_string(k) + ";";
  csv += "Munic\xEDpio;Rateio\r\n";
  // 0xC3 followed by a plain "O" is not valid UTF-8, so these bytes cannot pass for it. The
  // semicolon inside the quotes must not split the city into two cells, and "" inside them stands
  // for one quote.
  csv += csv_line("10;05/01/2024", ONE_TO_15) + ";\"S\xC3O PAULO; \"\"CENTRO\"\"\";1.234,56\r\n";
  csv += csv_line("11;\"06/01/2024\"", ELEVEN_TO_25) + ";;0,00\r\n";
  // The bad cell comes back in the refusal as "três" in UTF-8, so the text is converted before the
  // reason is written.
  csv += "12;08/01/2024;tr\xEAs;2;3;4;5;6;7;8;9;10;11;12;13;14;15;;\r\n";
  // A row of separators alone and an empty line are neither draws nor refusals, which keeps
  // `refused` at one entry.
  csv += ";;;;\r\n\r\n";
  const ImportRows rows = read_import_rows(csv);
  EXPECT_EQ(rows.format, ImportFormat::text_table);
  ASSERT_EQ(rows.draws.size(), 2u);
  EXPECT_EQ(rows.draws[0].row, 2u);
  EXPECT_EQ(rows.draws[0].event.event_number, 10);
  EXPECT_EQ(rows.draws[1].row, 3u);
  EXPECT_EQ(rows.draws[1].event.event_date, ymd(2024, 1, 6));
  ASSERT_EQ(rows.refused.size(), 1u);
  EXPECT_EQ(rows.refused[0].row, 4u);
  EXPECT_EQ(rows.refused[0].reason, "A coluna Bola1 não traz uma dezena: \"três\".");
}

TEST(TextTable, SeparatorsEncodingsAndTheColumnsWithoutAHeader) {
  // The two rows write their dates in different forms, and the second has no line end, so the last
  // row must be read without one.
  const std::string body = csv_line("20,2024-01-05", ONE_TO_15, ',') + "\n" +
                           csv_line("21,\"06/01/2024\"", ELEVEN_TO_25, ',');
  std::string tabbed = body;
  std::replace(tabbed.begin(), tabbed.end(), ',', '\t');
  // Unicode text as a spreadsheet saves it: UTF-16 little-endian with its mark.
  std::string utf16 = "\xFF\xFE";
  std::string header = "Concurso\tData";
  for (int k = 1; k <= 15; ++k) header.append("\tBola").append(std::to_string(k));
  header.append("\r\n").append(tabbed);
  // Every character is ASCII, so a zero high byte after it is its whole UTF-16 unit: "C" becomes
  // 43 00. The braces matter: they list two characters, where parentheses would ask for `c` copies
  // of NUL.
  for (char c : header) utf16 += std::string{c, '\0'};
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"comma, no header, UTF-8 mark", "\xEF\xBB\xBF" + body},
      {"tab, CR line ends",
       [&] {
         // Leaves a lone CR as the only line end. A reader that knew just LF would see a single
         // row of 34 cells.
         std::string t = tabbed;
         std::replace(t.begin(), t.end(), '\n', '\r');
         return t;
       }()},
      {"UTF-16 with header", utf16},
      {"UTF-16 big-endian without a mark", test::utf16_bytes(header, false, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportRows rows = read_import_rows(c.bytes);
    ASSERT_EQ(rows.draws.size(), 2u);
    EXPECT_EQ(rows.draws[0].event.event_number, 20);
    EXPECT_EQ(rows.draws[1].event.numbers, combination(ELEVEN_TO_25));
    // The message is built only when the check fails, that is when `refused` has an entry, so
    // refused[0] exists whenever it is read.
    EXPECT_TRUE(rows.refused.empty()) << rows.refused[0].reason;
  }
}

TEST(TextTable, EventNumbersAreWholeNumbersWithThousandsGroupedByDots) {
  // A dot counts as a thousands mark only when exactly three digits follow it in each group: 3.001
  // is 3001, but 12.7 and 3.0010 are refused. 1234567890123456789 has 19 digits, one above the
  // limit.
  const struct {
    const char* number;
    std::int64_t event_number;  // -1: refused with the reason
    const char* reason;
  } cases[] = {
      {"3.001", 3001, ""},
      {"1.234.567", 1234567, ""},
      {"0012", 12, ""},
      {"+7", 7, ""},
      {"12.7", -1, "O número do concurso \"12.7\" não é um número inteiro."},
      // Control characters from the file reach no terminal as they are.
      {"\x1B[3A\x1B[J\xC2\x9B", -1,
       "O número do concurso \"\\x1B[3A\\x1B[J\\u009B\" não é um número inteiro."},
      {"3.0010", -1, "O número do concurso \"3.0010\" não é um número inteiro."},
      {"-4", -1, "O número do concurso não pode ser negativo."},
      {"1234567890123456789", -1, "O número do concurso deve ter no máximo 18 algarismos."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // Each case is a file with one row, so a bad number leaves no draw and read_import_rows
    // throws. The error's text is put in a refused row, with 0 for the row, so that the checks
    // below handle both outcomes alike.
    const ImportRows rows = [&] {
      try {
        return read_import_rows(csv_header() +
                                csv_line(std::string(c.number) + ";2024-01-05", ONE_TO_15));
      } catch (const Error& e) {
        ImportRows failed;
        failed.refused.push_back({0, e.what()});
        return failed;
      }
    }();
    if (c.event_number >= 0) {
      ASSERT_EQ(rows.draws.size(), 1u);
      EXPECT_EQ(rows.draws[0].event.event_number, c.event_number);
    } else {
      ASSERT_EQ(rows.refused.size(), 1u);
      // Searches instead of comparing because the thrown text also says that no draw was found and
      // names the line before it gives the reason.
      EXPECT_NE(rows.refused[0].reason.find(c.reason), std::string::npos) << rows.refused[0].reason;
    }
  }
}

// The header names the columns wherever it stands, and any column it does not name as a draw's
// (winners, prizes, cities) is left out, whatever it holds.
TEST(TableLayout, TheHeaderIsFoundAnywhereAndOtherColumnsAreIgnored) {
  test::TempDir dir;
  // The winners column stands between the date and B1, and its 2 could pass for a drawn number.
  // Only the header shows that it is not one.
  std::string short_names = "Concurso;Data;Ganhadores";
  for (int k = 1; k <= 15; ++k) short_names += ";B" + std::to_string(k);
  std::string titles;
  for (int i = 1; i <= 30; ++i) titles += "Resultados, página " + std::to_string(i) + "\n";
  const std::string csv = titles + short_names + "\n" + csv_line("3001;05/01/2024;2", ONE_TO_15) +
                          "\n" + csv_line("3002;06/01/2024;0", ELEVEN_TO_25) + "\n";

  Workbook book;
  // Thirty title rows put the header on row 31 and the first draw on row 32, as in the CSV, so one
  // set of checks serves both files.
  for (int i = 0; i < 30; ++i) book.rows.push_back({s("Resultados"), s("página")});
  std::vector<XCell> header = {s("Ganhadores 15 acertos"), s("Concurso"), s("Data")};
  for (int k = 1; k <= 15; ++k) header.push_back(s("B" + std::to_string(k)));
  book.rows.push_back(header);
  for (const auto& [number, numbers] :
       {std::pair{3001, ONE_TO_15}, std::pair{3002, ELEVEN_TO_25}}) {
    // Here the winners come first and move every other column one to the right of its place in the
    // CSV. The serial follows the draw's number: 3001 gives 45296, 5 January 2024, and 3002 gives
    // the day after.
    std::vector<XCell> row = {n("2"), n(std::to_string(number)),
                              n(std::to_string(45296 + number - 3001))};
    for (int v : numbers) row.push_back(n(std::to_string(v)));
    book.rows.push_back(row);
  }
  for (const auto& [name, bytes] :
       {std::pair{"resultados.csv", csv}, std::pair{"resultados.xlsx", xlsx_bytes(book)}}) {
    SCOPED_TRACE(name);
    const ImportRows rows = read_import_file(dir.write(name, bytes));
    ASSERT_EQ(rows.draws.size(), 2u);
    EXPECT_EQ(rows.draws[0].row, 32u);
    EXPECT_EQ(rows.draws[0].event.event_number, 3001);
    EXPECT_EQ(rows.draws[0].event.event_date, ymd(2024, 1, 5));
    EXPECT_EQ(rows.draws[0].event.numbers, combination(ONE_TO_15));
    EXPECT_EQ(rows.draws[1].event.numbers, combination(ELEVEN_TO_25));
    EXPECT_TRUE(rows.refused.empty());
  }
}

// A layout that the file does not state is never guessed: such a file is refused, naming the
// file and what was not found, and nothing of it is read.
TEST(TableLayout, AFileWhoseLayoutIsNotStatedIsRefused) {
  test::TempDir dir;
  std::string full_header = "Concurso;Data";
  std::string other_order = "Data;Concurso";
  std::string unnamed = "Num;Dt";
  std::string numbered = "Concurso;Data";
  // `unnamed` has no known heading, so its first line is judged as a draw and fails on "Num".
  // `numbered` names Concurso and Data, which is enough to make it a header, and it is refused for
  // the 15 columns it lacks: N1 is not read as a ball, though B1 is.
  for (int k = 1; k <= 15; ++k) {
    full_header += ";Bola" + std::to_string(k);
    other_order += ";Bola" + std::to_string(k);
    unnamed += ";x" + std::to_string(k);
    numbered += ";N" + std::to_string(k);
  }
  // A row without a header must have exactly 17 columns: the number, the date and the 15 numbers.
  // The winners column below makes 18 and the row of 14 numbers makes 16, while "3001;2" has the
  // right count and fails on its second column.
  const std::string draw = csv_line("3001;05/01/2024", ONE_TO_15) + "\n";
  const struct {
    const char* name;
    std::string csv;
    const char* message;
  } cases[] = {
      {"a winners column and no header", csv_line("3001;05/01/2024;2", ONE_TO_15) + "\n",
       "O arquivo não tem um cabeçalho com as colunas Concurso, Data e Bola1 a Bola15, e a linha 1 "
       "não traz exatamente o número do concurso, a data e as 15 dezenas: traz 18 colunas, não "
       "17."},
      {"headings of another kind", unnamed + "\n" + draw,
       "a linha 1 não traz exatamente o número do concurso, a data e as 15 dezenas: a coluna 1 "
       "(\"Num\") não é um número de concurso."},
      {"a row of 14 numbers among draws",
       draw + csv_line("3002;06/01/2024", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) + "\n",
       "a linha 2 não traz exatamente o número do concurso, a data e as 15 dezenas: traz 16 "
       "colunas, não 17."},
      {"a number where the date goes", csv_line("3001;2", ONE_TO_15) + "\n",
       "a coluna 2 (\"2\") não é uma data."},
      {"two headings only", numbered + "\n" + draw,
       "O cabeçalho da linha 1 não tem as colunas: Bola1, Bola2, Bola3, Bola4, Bola5, Bola6, "
       "Bola7, Bola8, Bola9, Bola10, Bola11, Bola12, Bola13, Bola14, Bola15."},
      {"a heading twice", full_header + ";Data\n" + draw,
       "A coluna Data Sorteio aparece duas vezes no cabeçalho (linha 1)."},
      {"a draw above the header", draw + "Resultados\n" + full_header + "\n" + draw,
       "A linha 1 traz um concurso acima do cabeçalho (linha 3)."},
      {"two headers in other orders", full_header + "\n" + draw + other_order + "\n" + draw,
       "O arquivo tem dois cabeçalhos com colunas diferentes (linhas 1 e 3)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir.write("resultados.csv", c.csv);
    const std::string message = test::error_text([&] { read_import_file(file); });
    // The path opens the message and the reason follows on a later line, so the two are looked for
    // separately.
    EXPECT_NE(message.find("Não foi possível importar " + file.string() + ":\n"), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // A workbook is held to the same rule, its refusal coming out of the middle of its sheet.
  Workbook book;
  // official_row fills 20 columns, three more than a draw needs, so without official_header above
  // it the row cannot be read by position.
  book.rows.push_back(official_row(3001, 45296, ONE_TO_15));
  EXPECT_NE(test::error_text([&] { read_import_rows(xlsx_bytes(book)); })
                .find("a linha 1 não traz exatamente o número do concurso, a data e as 15 dezenas: "
                      "traz 20 colunas, não 17."),
            std::string::npos);
  // The same header twice, as where two exports were joined, reads both tables.
  const ImportRows joined = read_import_rows(full_header + "\n" + draw + full_header + "\n" +
                                             csv_line("3002;06/01/2024", ELEVEN_TO_25) + "\n");
  EXPECT_EQ(joined.draws.size(), 2u);
}

TEST(BaseFile, AnotherBaseIsReadAsTheLoaderReadsIt) {
  // Either kind of quote may enclose a date. The title and the brace count as lines, which puts
  // draw 5 on row 3, and the draws keep the order of the file: 5 stays before 3.
  const ImportRows rows = read_import_rows(
      "Minha base\n{\n  5: '2003-10-27' (1,2,4,8,9,11,12,13,15,16,19,20,23,24,25),\n"
      "  3: \"2003-10-13\" (1,4,6,7,8,9,10,11,12,14,16,17,20,23,24),\n"
      // A number of more digits than any record has is passed over, never formed.
      "9999999999999999999: sem registro\n}\n");
  EXPECT_EQ(rows.format, ImportFormat::base_file);
  ASSERT_EQ(rows.draws.size(), 2u);
  EXPECT_EQ(rows.draws[0].event.event_number, 5);
  EXPECT_EQ(rows.draws[0].row, 3u);
  EXPECT_EQ(rows.draws[1].event.event_number, 3);
  EXPECT_EQ(rows.draws[1].row, 4u);
}

// A CSV with one line of the base grammar is neither read as a base (its rows ignored) nor as
// a CSV (the line lost): the file is refused, naming a line of each kind.
TEST(BaseFile, AFileThatMixesBaseLinesAndCsvRowsIsRefused) {
  test::TempDir dir;
  // The base line stands between two CSV rows, so neither kind can be taken for a stray heading or
  // ending; the message names the first line of each kind, 2 and 1.
  const std::string csv = csv_line("7;2003-11-10", ONE_TO_15) + "\n" +
                          "8: \"2003-11-17\" (11,12,13,14,15,16,17,18,19,20,21,22,23,24,25),\n" +
                          csv_line("9;2003-11-24", ELEVEN_TO_25) + "\n";
  const std::string message =
      test::error_text([&] { read_import_file(dir.write("resultados.csv", csv)); });
  EXPECT_NE(message.find("O arquivo mistura linhas da base TXT (linha 2) e linhas de CSV (linha "
                         "1): separe-as em dois arquivos."),
            std::string::npos)
      << message;
}

TEST(ReadImportRows, FilesThatHoldNoDrawAreRefusedWithTheReason) {
  // The fixed seed gives the same megabyte of bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string junk(1 << 20, '\0');
  for (char& c : junk) c = static_cast<char>(random());
  std::string missing_column = "Concurso;Data Sorteio";
  for (int k = 1; k <= 15; ++k) {
    if (k != 7) missing_column += ";Bola" + std::to_string(k);
  }
  const struct {
    const char* name;
    // A std::string can hold NUL bytes, but one built from a plain literal stops at the first. The
    // image case therefore gives its length: 8 bytes of signature, 4 of chunk length and 4 of
    // "IHDR" make 16.
    std::string bytes;
    const char* message;
  } cases[] = {
      {"junk", junk, "O arquivo não é uma planilha nem um CSV: o seu conteúdo não é texto."},
      {"an image", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       "O arquivo não é uma planilha nem um CSV: é uma imagem PNG."},
      {"a document", "%PDF-1.7\n", "O arquivo não é uma planilha nem um CSV: é um documento PDF."},
      {"empty", "", "Nenhum concurso foi encontrado no arquivo (texto CSV)."},
      {"only bad rows", csv_header() + csv_line("1;2024-01-05", {1, 2, 3}) + "\n",
       "Nenhum concurso foi encontrado no arquivo (texto CSV).\nLinha 2: Informe exatamente 15 "
       "dezenas."},
      {"ten thousand and one bad rows",
       [] {
         std::string csv = csv_header();
         // The loop includes 10'000 and so writes 10,001 bad rows, one above the limit. Stopping
         // one row earlier would not exceed it, and the message would be a different one.
         for (int i = 0; i <= 10'000; ++i) csv += csv_line("1;2024-01-05", {1, 2, 3}) + "\n";
         return csv;
       }(),
       "Mais de 10000 linhas do arquivo foram recusadas (a primeira, linha 2: Informe exatamente "
       "15 "
       "dezenas); confira se é mesmo um arquivo de resultados."},
      {"header without Bola7", missing_column + "\n" + csv_line("1;2024-01-05", ONE_TO_15),
       "O cabeçalho da linha 1 não tem as colunas: Bola7."},
      {"old spreadsheet", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 resto",
       "Planilhas no formato antigo do Excel (.xls)"},
      {"a zip that is no workbook", zip_bytes({{"notas.txt", "nada"}}),
       "O arquivo é um zip, mas não é uma planilha XLSX: falta xl/workbook.xml."},
      {"a broken zip", std::string("PK\x03\x04", 4) + "quebrado",
       "Não foi possível abrir a planilha XLSX: "},
      {"a base with an impossible date", "1: \"2023-02-29\" (1,2,3)\n", "2023-02-29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only a part of each message is searched for, since some go on with details that are not
    // fixed here, such as the cause after "Não foi possível abrir a planilha XLSX: ".
    EXPECT_NE(test::error_text([&] { read_import_rows(c.bytes); }).find(c.message),
              std::string::npos)
        << test::error_text([&] { read_import_rows(c.bytes); });
  }
}

TEST(ClassifyImport, PresentConflictingRefusedAndNewRows) {
  const std::vector<EventRecord> events = parse_event_text(BASE);
  const auto draw = [](std::size_t row, std::int64_t number, Date date,
                       const std::vector<int>& numbers) {
    return ImportedDraw{row, {number, date, combination(numbers)}};
  };
  const EventRecord& two = events[0];
  // Draw 2's own numbers, so that a row can repeat the record exactly, change only its date, or
  // bring its set under another number.
  const std::vector<int> two_numbers(two.numbers.begin(), two.numbers.end());
  std::vector<int> other = ONE_TO_15;
  // Gives 1 to 14 and 16, a set found neither in the base nor in another row, so that row 11 is
  // new in every respect.
  other[14] = 16;
  ImportRows rows;
  rows.refused.push_back({4, "Informe exatamente 15 dezenas."});
  rows.draws = {
      draw(2, 9, ymd(2024, 1, 9), ONE_TO_15),       // new, after a later one in the file
      draw(3, 2, two.event_date, two_numbers),      // already in the base
      draw(5, 2, ymd(2003, 10, 7), two_numbers),    // another date
      draw(6, 4, events[1].event_date, ONE_TO_15),  // other numbers
      draw(7, 8, ymd(2024, 1, 8), two_numbers),     // a drawn set under a new number
      draw(8, 9, ymd(2024, 1, 9), ONE_TO_15),       // repeats row 2 of the file
      draw(9, 9, ymd(2024, 1, 10), ONE_TO_15),      // contradicts row 2 of the file
      draw(10, 10, ymd(2024, 1, 10), ONE_TO_15),    // the set of row 2 under a new number
      draw(11, 3, ymd(2003, 10, 13), other),        // new
  };
  // Each row ends in exactly one group: row 11 is added, 3 and 8 are already present, 2, 5, 6 and
  // 9 are conflicts, and 4, 7 and 10 are refused. That makes ten, the nine draws and the row
  // refused beforehand.
  const ImportPlan plan = classify_import(rows, events);
  // Of two rows of the file that contradict each other, neither goes in: both are conflicts.
  ASSERT_EQ(plan.added.size(), 1u);
  EXPECT_EQ(plan.added[0].event_number, 3);
  // Row 8 counts here although draw 9 is not in the base: an exact repeat of an earlier row of the
  // file is treated like a record already there.
  EXPECT_EQ(plan.already_present, 2u);
  ASSERT_EQ(plan.conflicts.size(), 4u);
  // Row 2 looks new until row 9 contradicts it, so the fate of a row is not settled before the
  // later ones are seen. The conflicts are still listed by row.
  EXPECT_EQ(plan.conflicts[0].row, 2u);
  EXPECT_EQ(plan.conflicts[0].reason,
            "O concurso 9 tem outra versão na linha 9 — nesta linha: 2024-01-09; na linha 9: "
            "2024-01-10.");
  // Without the first entry the indexes move down by one: conflicts[0] is plan.conflicts[1], from
  // row 5.
  const std::vector<ConflictRow> conflicts(plan.conflicts.begin() + 1, plan.conflicts.end());
  EXPECT_EQ(conflicts[0].row, 5u);
  // Both sides of a conflict, the base's and the file's.
  EXPECT_EQ(conflicts[0].reason,
            "O concurso 2 já está na base com outra data — na base: 2003-10-06; no arquivo: "
            "2003-10-07.");
  EXPECT_EQ(conflicts[1].event_number, 4);
  EXPECT_EQ(conflicts[1].reason,
            "O concurso 4 já está na base com outras dezenas — na base: 01 02 04 05 08 10 12 13 "
            "16 17 18 19 23 24 25; no arquivo: 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15.");
  EXPECT_EQ(conflicts[2].reason,
            "O concurso 9 já está na linha 2 com outra data — na linha 2: 2024-01-09; nesta "
            "linha: 2024-01-10.");
  ASSERT_EQ(plan.refused.size(), 3u);
  EXPECT_EQ(plan.refused[0].row, 4u);
  EXPECT_EQ(plan.refused[1].row, 7u);
  EXPECT_EQ(plan.refused[1].reason, "Esse conjunto de 15 dezenas já existe na base (concurso 2).");
  // Row 10 is refused for repeating the set of row 2, even though row 2 itself ends as a conflict
  // and is not added.
  EXPECT_EQ(plan.refused[2].row, 10u);
}

// GoogleTest builds a new fixture for each test, so every one starts from a base with draws 2, 4
// and 6, whatever another test appended.
class ImportWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leaves out the final line feed, so an append has to end the last record's line before it
    // writes its own; otherwise the new record would run on from draw 6.
    base_ = dir_.write("base.txt", std::string(BASE, std::strlen(BASE) - 1));
  }

  std::string base_text() const { return test::read_text(base_); }

  // Draw 3 falls between two records, draw 2 is already in the base with its date written in
  // another form, and draw 7 comes after the last record.
  ImportRows csv_rows() const {
    return read_import_rows(
        csv_line("3;2003-10-13", ONE_TO_15) + "\n" +
        csv_line("2;06/10/2003", {1, 4, 5, 6, 7, 9, 11, 12, 13, 15, 16, 19, 20, 23, 24}) + "\n" +
        csv_line("7;2024-01-07", ELEVEN_TO_25) + "\n");
  }

  test::TempDir dir_;
  std::filesystem::path base_;
};

TEST_F(ImportWrite, NewDrawsGoInOneAppendAndASecondImportAddsNothing) {
  const ImportRows rows = csv_rows();
  const ImportPlan plan = append_import(base_, rows);
  EXPECT_EQ(plan.added.size(), 2u);
  EXPECT_EQ(plan.already_present, 1u);
  const std::string after = base_text();
  // New records go at the end in the order of the file, so draw 3 stands after draw 6 and the base
  // is not sorted again. BASE still has the line feed that SetUp removed, so this also checks that
  // the append restored it.
  EXPECT_EQ(after, std::string(BASE) +
                       "3: \"2003-10-13\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
                       "7: \"2024-01-07\" (11,12,13,14,15,16,17,18,19,20,21,22,23,24,25),\n");
  EXPECT_EQ(load_events(base_).size(), 5u);

  // The same rows are compared with the base as it now stands: the two draws just added count as
  // present beside draw 2, and not one byte is written.
  const ImportPlan again = append_import(base_, rows);
  EXPECT_TRUE(again.added.empty());
  EXPECT_EQ(again.already_present, 3u);
  EXPECT_EQ(base_text(), after);
}

// A full disk, played by the file-size limit: the write stops part-way, and the base must keep
// its former bytes.
TEST_F(ImportWrite, AnAppendThatFailsPartWayLeavesTheBaseAsItWas) {
  const std::string before = base_text();
  const ImportRows rows = csv_rows();
  std::string message;
  {
    // The missing line feed and the line of draw 3 take 56 bytes and the line of draw 7 takes 64,
    // so a limit of 70 cuts the second line after 14 bytes. The block ends the limit before the
    // base is read back.
    const test::FileSizeLimit limit(before.size() + 70);  // room for the first line only
    message = test::error_text([&] { append_import(base_, rows); });
  }
  EXPECT_NE(message.find(base_.string()), std::string::npos) << message;
  EXPECT_NE(message.find("\nNenhum concurso foi incluído."), std::string::npos) << message;
  EXPECT_EQ(base_text(), before);
}

// The order of the day and the month comes from every row of the file: one day above 12
// anywhere decides it, and a file with both orders is refused.
TEST_F(ImportWrite, TheDateOrderIsToldFromAllTheRows) {
  const std::string later = "\n" + csv_line("8;20/11/2003", ELEVEN_TO_25) + "\n";
  // 20 cannot be a month, so in "11/20/2003" the month must come first. This turns the 11/10/2003
  // of the row before it into 10 November, the same day that 10/11/2003 gives when the file puts
  // the day first.
  const std::string month_later = "\n" + csv_line("8;11/20/2003", ELEVEN_TO_25) + "\n";
  const struct {
    const char* name;
    std::string csv;
    Date first;
  } cases[] = {
      {"day first", csv_line("7;10/11/2003", ONE_TO_15) + later, ymd(2003, 11, 10)},
      {"month first", csv_line("7;11/10/2003", ONE_TO_15) + month_later, ymd(2003, 11, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportRows rows = read_import_file(dir_.write("resultados.csv", c.csv));
    ASSERT_EQ(rows.draws.size(), 2u);
    EXPECT_EQ(rows.draws[0].event.event_date, c.first);
    EXPECT_EQ(rows.draws[1].event.event_date, ymd(2003, 11, 20));
  }
  // Each of the two dates settles the order by itself, 13 as a day in the first place and 20 as a
  // day in the second, so no single order fits both.
  const std::string mixed = csv_line("7;13/11/2003", ONE_TO_15) + month_later;
  const std::string message =
      test::error_text([&] { read_import_file(dir_.write("resultados.csv", mixed)); });
  EXPECT_NE(message.find("As datas do arquivo misturam duas ordens: \"13/11/2003\" (linha 1) "
                         "traz o dia primeiro, \"11/20/2003\" (linha 2) traz o mês primeiro."),
            std::string::npos)
      << message;
}

// A date read in the wrong order shows against its neighbours: such a draw is refused with the
// reason and the base keeps its bytes; two draws may share a date.
TEST_F(ImportWrite, ADrawDatedOutOfOrderIsRefused) {
  const std::string before = base_text();
  // No row here has a day above 12 in a slashed date, so 11/07/2003 is read with the day first; as
  // 7 November it would have fitted after draw 6. Years outside 1900 to 2999 are refused for the
  // range itself, not for the neighbours.
  const std::string csv = csv_line("7;11/07/2003", ONE_TO_15) + "\n" +     // July, before draw 6
                          csv_line("3;2003-10-21", ELEVEN_TO_25) + "\n" +  // after draw 4
                          csv_line("5;0001-10-25", ELEVEN_TO_25) + "\n" +
                          csv_line("8;9999-01-01", ELEVEN_TO_25) + "\n";
  const ImportPlan plan = append_import(base_, read_import_file(dir_.write("r.csv", csv)));
  EXPECT_TRUE(plan.added.empty());
  ASSERT_EQ(plan.refused.size(), 4u);
  EXPECT_EQ(plan.refused[0].reason,
            "A data 2003-07-11 do concurso 7 é anterior à do concurso 6 (2003-11-03).");
  EXPECT_EQ(plan.refused[1].reason,
            "A data 2003-10-21 do concurso 3 é posterior à do concurso 4 (2003-10-20).");
  EXPECT_EQ(plan.refused[2].reason,
            "O campo Data traz 0001-10-25: informe uma data entre os anos 1900 e 2999.");
  EXPECT_EQ(plan.refused[3].reason,
            "O campo Data traz 9999-01-01: informe uma data entre os anos 1900 e 2999.");
  EXPECT_EQ(base_text(), before);

  // Among the new rows too: 9 cannot come before 8 of the same file.
  const std::string file_order =
      csv_line("8;2003-11-03", ONE_TO_15) + "\n" +  // 6's date
      csv_line("9;2003-11-10", ELEVEN_TO_25) + "\n" +
      csv_line("10;2003-11-05", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}) + "\n";
  // The first import added nothing, so this one meets the original base. The three sets differ
  // from one another and from the base, so only the dates can cause a refusal.
  const ImportPlan second = append_import(base_, read_import_file(dir_.write("r.csv", file_order)));
  ASSERT_EQ(second.added.size(), 1u);
  EXPECT_EQ(second.added[0].event_number, 8);
  // Draws 9 and 10 contradict each other, the later number having the earlier date, and neither
  // goes in because nothing shows which is wrong. Draw 8 agrees with both, and sharing draw 6's
  // date is allowed.
  EXPECT_EQ(second.refused.size(), 2u);
  EXPECT_EQ(base_text(), before + "\n8: \"2003-11-03\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n");
}

}  // namespace
}  // namespace dezamar
