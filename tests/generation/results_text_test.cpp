/*
 * Compares the texts made from ranked games (table cells, details, summary, saved games and CSV)
 * with literals written out in full, so a change of rounding, wording, order or separator shows
 * up. sample_record() is the common input: its fields are set by hand and go to the formatting
 * functions without any scoring. The saving tests write in a temporary folder and read the bytes
 * back, and parsed_csv() takes the CSV text apart so that its cells can be compared.
 */
#include "generation/results_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/error.hpp"
#include "generation/results_csv.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;

// The fields stand on their own: the numbers add up to 194 while group_sum is 189, and the
// expected texts show 189, so the formatters must print the stored fields and not work them out
// again.
ScoreRecord sample_record() {
  ScoreRecord r;
  r.numbers = {1, 2, 3, 5, 8, 10, 11, 13, 14, 17, 19, 20, 22, 24, 25};
  r.final_index = 71.234567;
  r.lunar_score = 0.125;  // a tie in binary: rounds to even
  r.lunar_occurrence = 0.0;
  // 80.005 has no exact double and the stored one lies just below it, so two decimals give 80.00;
  // the 12.345 in details is stored just above and gives 12.35.
  r.first_step = 80.005;
  r.second_step = 100.0;
  r.third_step = 2.0625;
  r.odd_quantity = 8;
  r.repeated_quantity = 9;
  r.rule_11_22 = "11 e 22 juntos";
  r.force = 7;
  r.force_percentage = 11.333333333333334;
  r.group_sum = 189;
  r.quadrants = {5, 0, 5, 0, 5};
  r.stayed = {1, 2, 3, 5, 8, 10, 11, 13, 14};
  r.exited = {4, 6, 7, 9, 12, 15};
  r.entered = {17, 19, 20, 22, 24, 25};
  r.phase = "Lua Cheia";
  r.sidereal_name = "Setor sideral 4";
  r.sidereal_hour = 13.0;
  r.details = {40.0, 55.5, 12.345, 45.0, 45.0, 0.0, 33.333333333333336, 0.125};
  return r;
}

TEST(ResultCells, OneRowOfTheTable) {
  const auto cells = result_cells(sample_record(), 1);
  const std::array<std::string, 15> expected = {
      "1",         "71.23", "0.12",
      "Lua Cheia", "0.00%", "80.00",
      "100.00",    "2.06",  "01 02 03 05 08 10 11 13 14 17 19 20 22 24 25",
      "8",         "9",     "11 e 22 juntos",
      "7",         "189",   "5-0-5-0-5"};
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(result_cells(sample_record(), 5000)[0], "5000");
}

TEST(DetailsText, ThirtyTwoLinesInTheirOrder) {
  const std::string text = details_text(sample_record());
  // Checked before the split, because std::getline gives the same lines with or without a final
  // newline and would hide one.
  ASSERT_NE(text.back(), '\n');
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<std::string> expected = {
      "EVENTO GERADO",
      "",
      "01 02 03 05 08 10 11 13 14 17 19 20 22 24 25",
      "",
      "Índice final: 71.23",
      "Nota lunar: 0.12",
      "Ocorrência histórica lunar: 0.00%",
      "1ª etapa — força de entrada e substituições: 80.00",
      "2ª etapa — numerologia do evento: 100.00",
      "3ª etapa — refinamento matemático: 2.06",
      "",
      "Quantidade de ímpares: 8",
      "Quantidade de repetidas: 9",
      "Regra 11–22: 11 e 22 juntos",
      "Força global: 7 (11.33% na base)",
      "Soma das dezenas: 189",
      "Fase lunar: Lua Cheia",
      "Setor sideral: Setor sideral 4 (13.0 h)",
      "",
      "Dezenas mantidas: 01 02 03 05 08 10 11 13 14",
      "Dezenas que saíram: 04 06 07 09 12 15",
      "Dezenas que entraram: 17 19 20 22 24 25",
      "",
      "PONTUAÇÕES DOS FILTROS",
      "Força de entrada: 40.00",
      "Permanências: 55.50",
      "Substituições: 12.35",
      "Pressão de saída: 45.00",
      "Atraso de entrada: 45.00",
      "Frequência das repetidas: 0.00",
      "Distribuição dos quadrantes: 33.33",
      "Compatibilidade lunar: 0.12",
  };
  EXPECT_EQ(lines, expected);
}

TEST(SummaryText, GroupsTheCountersButNotThePresentedCount) {
  GenerationMetadata m;
  // Seven digits take two separators, 1.051.050, four take one, 4.321, and 12 takes none. The
  // counters need not add up, since the text prints them as given.
  m.examined = 1051050;
  m.eliminated_history = 12;
  m.eliminated_lunar = 4321;
  m.approved = 250000;
  EXPECT_EQ(summary_text(m, 5000),
            "1.051.050 combinações analisadas integralmente • 12 combinações idênticas "
            "eliminadas • 4.321 eliminadas pelo filtro lunar • 250.000 aprovadas • 5000 "
            "apresentadas");
  EXPECT_EQ(summary_text(GenerationMetadata{}, 0),
            "0 combinações analisadas integralmente • 0 combinações idênticas eliminadas • 0 "
            "eliminadas pelo filtro lunar • 0 aprovadas • 0 apresentadas");
}

class SavedGames : public ::testing::Test {
 protected:
  static std::string read(const fs::path& path) { return test::read_text(path); }
  // folder_ must come before dir_: members are built in the order of their declaration, and dir_
  // refers to the path that folder_ returns.
  test::TempDir folder_;
  const fs::path& dir_ = folder_.path();
};

TEST_F(SavedGames, FiveThousandGamesGiveFiveThousandLinesOf45Bytes) {
  std::vector<ScoreRecord> records(5000, sample_record());
  records[4999].numbers = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  const fs::path path = dir_ / "jogos.txt";
  save_games(path, records, {});
  const std::string content = read(path);
  // A line is 15 two-digit numbers, 14 spaces and a newline, 30 + 14 + 1 = 45 bytes, and 5000 of
  // them make 225000.
  ASSERT_EQ(content.size(), 225000u);
  for (std::size_t i = 0; i < 5000; ++i) {
    ASSERT_EQ(content[i * 45 + 44], '\n') << "line " << i;
  }
  EXPECT_EQ(content.substr(0, 45), "01 02 03 05 08 10 11 13 14 17 19 20 22 24 25\n");
  EXPECT_EQ(content.substr(4999 * 45), "11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n");
  EXPECT_EQ(content.find('\r'), std::string::npos);
}

// Three games and then one: a save that wrote over the old bytes without shortening the file would
// leave two old lines behind.
TEST_F(SavedGames, ASecondSaveReplacesTheFirst) {
  const fs::path path = dir_ / "jogos.txt";
  save_games(path, std::vector<ScoreRecord>(3, sample_record()), {});
  save_games(path, std::vector<ScoreRecord>(1, sample_record()), {});
  EXPECT_EQ(read(path), "01 02 03 05 08 10 11 13 14 17 19 20 22 24 25\n");
}

// The window's save and `generate --save` alike: a disk that fills up part-way through a save
// leaves the good file that was there.
TEST_F(SavedGames, AFullDiskKeepsTheFormerSave) {
  if (!test::FileSizeLimit::available()) GTEST_SKIP() << "no file-size limit on this system";
  const fs::path path = dir_ / "jogos.txt";
  save_games(path, std::vector<ScoreRecord>(2, sample_record()), {});
  const std::string former = read(path);
  std::string message;
  {
    // The former file is 2 × 45 = 90 bytes, so the limit is 135, while the 100 games need 4500 and
    // cannot all be written. The braces end the limit before the file is read again.
    const test::FileSizeLimit limit(former.size() + 45);
    try {
      save_games(path, std::vector<ScoreRecord>(100, sample_record()), {});
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_NE(message.find("O arquivo anterior foi mantido sem alteração."), std::string::npos)
      << message;
  EXPECT_EQ(read(path), former);
}

TEST_F(SavedGames, AFolderFailsWithTheSystemsText) {
  try {
    save_games(dir_, {sample_record()}, {});
    FAIL() << "saving onto a folder succeeded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
  }
}

// Splits rows at \r\n and cells at semicolons, with no treatment of quotes. The last row needs its
// \r\n as well, because the next start is counted from it, and an empty cell at the end of a row
// gives no entry.
std::vector<std::vector<std::string>> parsed_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    std::vector<std::string> cells;
    std::stringstream line(text.substr(start, end - start));
    for (std::string cell; std::getline(line, cell, ';');) cells.push_back(cell);
    rows.push_back(cells);
    start = end + 2;
  }
  return rows;
}

TEST(ResultsCsv, OpensAsTheTablesColumnsWithDecimalCommas) {
  ScoreRecord second = sample_record();
  second.final_index = 9.5;
  const std::string text = results_csv_text({sample_record(), second});
  // The UTF-8 byte order mark takes three bytes; it is cut off before the split, or it would stick
  // to the first heading.
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  const auto rows = parsed_csv(text.substr(3));
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[0].size(), 15u);
  for (std::size_t c = 0; c < 15; ++c) EXPECT_EQ(rows[0][c], RESULT_COLUMNS[c].heading);
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"1", "71,23", "0,12", "Lua Cheia", "0,00%", "80,00", "100,00",
                                      "2,06", "01 02 03 05 08 10 11 13 14 17 19 20 22 24 25", "8",
                                      "9", "11 e 22 juntos", "7", "189", "5-0-5-0-5"}));
  EXPECT_EQ(rows[2][0], "2");
  EXPECT_EQ(rows[2][1], "9,50");
}

TEST(ResultsCsv, TheFileIsReplacedWholeAndAFolderIsRefused) {
  const test::TempDir folder;
  const fs::path& dir = folder.path();
  const fs::path file = dir / "jogos.csv";
  // The stream is a temporary, closed at the end of this statement, so the old content is written
  // out before the save. Its 5000 x's make it longer than the new file, and any remainder would
  // break the comparison.
  std::ofstream(file) << "conteúdo antigo, bem mais longo que o novo arquivo? não: "
                      << std::string(5000, 'x');
  save_results_csv(file, {sample_record()}, {});
  EXPECT_EQ(test::read_text(file), results_csv_text({sample_record()}));

  const std::string message = test::error_text([&] { save_results_csv(dir, {}, {}); });
  EXPECT_NE(message.find(dir.string()), std::string::npos) << message;
  // A folder that does not exist: nothing is left behind, and the message names the file.
  EXPECT_NE(test::error_text([&] {
              save_results_csv(dir / "sumiu" / "jogos.csv", {}, {});
            }).find((fs::path("sumiu") / "jogos.csv").string()),
            std::string::npos);
  EXPECT_EQ(test::names_in(dir), std::vector<std::string>{"jogos.csv"})
      << "a temporary file remains";
}

}  // namespace
}  // namespace dezamar
