#include "checking/games_check.hpp"

#include <gtest/gtest.h>

#include "base/base_format.hpp"
#include "base/error.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

constexpr const char* BASE =
    "10: \"2024-01-01\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
    "12: \"2024-01-03\" (11,12,13,14,15,16,17,18,19,20,21,22,23,24,25),\n"
    "13: \"2024-01-04\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,16),\n"
    "20: \"2024-01-11\" (2,4,6,8,10,12,14,16,18,20,22,24,1,3,5),\n";

TEST(ParseGamesText, EveryLineThatReadsAsAGameIsOneAndTheRestAreListed) {
  const GamesFile file = parse_games_text(
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n"
      "\n"
      "   \t\n"
      "jogo da firma: 1,2,3,4,5,6,7,8,9,10,11,12,13,14,16\r\n"
      "01 02 03\n"
      "01 01 03 04 05 06 07 08 09 10 11 12 13 14 15\n"
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 26");
  ASSERT_EQ(file.games.size(), 2u);
  EXPECT_EQ(file.games[0].line, 1u);
  EXPECT_EQ(file.games[1].line, 4u);
  EXPECT_EQ(file.games[1].numbers[14], 16);
  ASSERT_EQ(file.invalid_lines.size(), 3u);  // blank lines are not listed
  EXPECT_EQ(file.invalid_lines[0].line, 5u);
  EXPECT_EQ(file.invalid_lines[0].reason, "Informe exatamente 15 dezenas.");
  EXPECT_EQ(file.invalid_lines[1].reason, "Não são permitidas dezenas duplicadas.");
  EXPECT_EQ(file.invalid_lines[2].line, 7u);
  EXPECT_EQ(file.invalid_lines[2].reason, "As dezenas devem estar entre 1 e 25.");
}

TEST(SelectDraws, TheLastOneNumberOrARange) {
  const std::vector<EventRecord> events = parse_event_text(BASE);
  const auto numbers = [](const std::vector<EventRecord>& draws) {
    std::vector<std::int64_t> out;
    for (const EventRecord& d : draws) out.push_back(d.event_number);
    return out;
  };
  EXPECT_EQ(numbers(select_draws(events, {})), (std::vector<std::int64_t>{20}));
  EXPECT_EQ(numbers(select_draws(events, {12, 12})), (std::vector<std::int64_t>{12}));
  // A range skips the numbers the base lacks between its ends.
  EXPECT_EQ(numbers(select_draws(events, {10, 13})), (std::vector<std::int64_t>{10, 12, 13}));
  const struct {
    DrawSelection selection;
    const char* message;
  } errors[] = {
      {{11, 11}, "O concurso 11 não está na base."},
      {{10, 19}, "O concurso 19 não está na base."},
      {{13, 10}, "O concurso inicial (13) não pode ser maior que o final (10)."},
  };
  for (const auto& e : errors) {
    EXPECT_EQ(test::error_text([&] { select_draws(events, e.selection); }), e.message);
  }
}

TEST(CheckGames, HitsPerGameAndDrawTotalsPerTierAndTheBestGame) {
  const std::vector<EventRecord> events = parse_event_text(BASE);
  const GamesFile file = parse_games_text(
      "11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n"  // 5, 15, 5
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 16\n"  // 14, 5, 15
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 17\n"  // 14, 5, 14
      "nada\n");
  const GamesCheck check = check_games(file, select_draws(events, {10, 13}));
  const int expected[3][3] = {{5, 15, 5}, {14, 5, 15}, {14, 5, 14}};
  ASSERT_EQ(check.games.size(), 3u);
  for (std::size_t g = 0; g < 3; ++g) {
    for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(check.hits(g, d), expected[g][d]);
  }
  EXPECT_EQ(check.totals, (std::array<std::int64_t, 5>{0, 0, 0, 3, 2}));
  // One game's tiers, from its mask alone.
  const GameTiers tiers = count_tiers(check.game_masks[2], check.draw_masks);
  EXPECT_EQ(tiers.tiers, (std::array<int, 5>{0, 0, 0, 2, 0}));
  EXPECT_EQ(tiers.most, 14);
  EXPECT_EQ(tiers.most_draw, 0u);
  EXPECT_EQ(tiers.sum, 33);
  // Two games reach 15; the one with more hits over all the draws is the best.
  ASSERT_TRUE(check.best.has_value());
  EXPECT_EQ(*check.best, 1u);
  ASSERT_EQ(check.invalid_lines.size(), 1u);
  EXPECT_EQ(check.invalid_lines[0].line, 4u);
  EXPECT_EQ(games_check_summary(check),
            "3 jogos conferidos contra 3 concursos • 11 acertos: 0 • 12: 0 • 13: 0 • 14: 3 • "
            "15: 2 • Melhor jogo: linha 2, 15 acertos no concurso 13");
}

TEST(ReadGamesFile, MissingFolderAndTooLarge) {
  test::TempDir dir;
  const auto file = dir.write("jogos.txt", "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n");
  EXPECT_EQ(read_games_file(file).games.size(), 1u);
  EXPECT_EQ(test::error_text([&] { read_games_file(dir.path() / "sumiu.txt"); }),
            "O arquivo de jogos não foi encontrado:\n" + (dir.path() / "sumiu.txt").string());
  EXPECT_EQ(test::error_text([&] { read_games_file(dir.path()); }),
            "Selecione um arquivo de jogos, não uma pasta:\n" + dir.path().string());
  const auto large = dir.path() / "grande.txt";
  std::filesystem::resize_file(dir.write("grande.txt", ""), MAX_GAMES_FILE_BYTES + 1);
  EXPECT_EQ(test::error_text([&] { read_games_file(large); }),
            "O arquivo de jogos passa do limite de 32 MB:\n" + large.string());
}

}  // namespace
}  // namespace dezamar
