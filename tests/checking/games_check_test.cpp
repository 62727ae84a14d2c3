/*
 * Text becomes numbered games and refused lines, draws are picked from a small base, and the two
 * are crossed into hits, tier totals and a summary. Most tests follow that path:
 * `parse_games_text` or `read_games_file` feeds `check_games`, whose masks then go to
 * `count_tiers`. Literal expectations cover 15-number games, while larger bets are compared with
 * the games they expand to. Line numbers and draw numbers are kept apart from vector positions,
 * and the assertions rely on that difference.
 */
#include "checking/games_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "base/base_file.hpp"
#include "base/base_format.hpp"
#include "base/error.hpp"
#include "base/format.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

// Draws 11 and 14 to 19 are absent on purpose of the range cases. Draw 13 differs from draw 10
// only in having 16 for 15, and draw 12 shares just 11 to 15 with draw 10, so expected hits can be
// worked out by hand.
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
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 26\n"
      "o jogo do escritório\n"
      "7\n");
  ASSERT_EQ(file.games.size(), 2u);
  EXPECT_EQ(file.games[0].line, 1u);
  EXPECT_EQ(file.games[1].line, 4u);
  EXPECT_EQ(file.games[1].bet.values[14], 16);
  // Blank lines are not listed; each other says what is wrong with it, not how to type a game.
  ASSERT_EQ(file.invalid_lines.size(), 5u);
  EXPECT_EQ(file.invalid_lines[0].line, 5u);
  EXPECT_EQ(file.invalid_lines[0].reason, "tem 3 dezenas; uma aposta tem de 15 a 20");
  // Fifteen numbers were typed on this line, so the count passes and the repeated 01 is the reason
  // reported.
  EXPECT_EQ(file.invalid_lines[1].reason, "a dezena 01 aparece mais de uma vez");
  EXPECT_EQ(file.invalid_lines[2].line, 7u);
  EXPECT_EQ(file.invalid_lines[2].reason, "a dezena 26 está fora de 01 a 25");
  EXPECT_EQ(file.invalid_lines[3].reason, "não tem dezenas");
  // A lone number needs the singular "dezena", unlike the plural in the reason for three numbers.
  EXPECT_EQ(file.invalid_lines[4].reason, "tem 1 dezena; uma aposta tem de 15 a 20");
}

TEST(SelectDraws, TheLastOneNumberOrARange) {
  const std::vector<EventRecord> events = parse_event_text(BASE);
  const auto numbers = [](const std::vector<EventRecord>& draws) {
    std::vector<std::int64_t> out;
    for (const EventRecord& d : draws) out.push_back(d.event_number);
    return out;
  };
  // A default selection means the last draw of the base, here 20; equal ends, as in the next case,
  // mean one draw.
  EXPECT_EQ(numbers(select_draws(events, {})), (std::vector<std::int64_t>{20}));
  EXPECT_EQ(numbers(select_draws(events, {12, 12})), (std::vector<std::int64_t>{12}));
  // A range skips the numbers the base lacks between its ends.
  EXPECT_EQ(numbers(select_draws(events, {10, 13})), (std::vector<std::int64_t>{10, 12, 13}));
  // Both ends of a range must exist even though gaps between them are allowed: 10 to 19 is refused
  // for 19, not for the missing 11. In the reversed case both draws exist, so only their order is
  // at fault.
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
  // The selection leaves draws 10, 12 and 13 at positions 0, 1 and 2. Those are the columns of the
  // expected table; its rows are the games in file order.
  const GamesCheck check = check_games(file, select_draws(events, {10, 13}));
  const int expected[3][3] = {{5, 15, 5}, {14, 5, 15}, {14, 5, 14}};
  ASSERT_EQ(check.games.size(), 3u);
  for (std::size_t g = 0; g < 3; ++g) {
    for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(check.hits(g, d), expected[g][d]);
  }
  // Tier index is hits minus 11. The 14s are game 1 at draw 10 and game 2 at draws 10 and 13,
  // counting games from 0, which gives 3. The 15s are game 0 at draw 12 and game 1 at draw 13.
  // Hits of 5 belong to no tier.
  EXPECT_EQ(check.totals, (std::array<std::int64_t, 5>{0, 0, 0, 3, 2}));
  // One game's tiers, from its mask alone.
  const GameTiers tiers = count_tiers(check.game_masks[2], check.draw_masks);
  EXPECT_EQ(tiers.tiers, (TierCounts{0, 0, 0, 2, 0}));
  EXPECT_EQ(tiers.tier_draws, (std::array<int, 5>{0, 0, 0, 2, 0}));
  EXPECT_EQ(tiers.most, 14);
  // This is a position in the draw list, not a draw number. Positions 0 and 2 both have 14 hits,
  // and the earlier one is kept.
  EXPECT_EQ(tiers.most_draw, 0u);
  // The sum includes hits below the lowest tier: 14 + 5 + 14 = 33.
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

// Both limits are crossed by one number, 21 and 14. The last line has 16 entries but 15 distinct
// numbers; it is refused for the repeat, not quietly reduced to a 15-number game.
TEST(ParseGamesText, BetsOfSixteenToTwentyNumbersAreLinesToo) {
  const GamesFile file = parse_games_text(
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18\n"
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21\n"
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14\n"
      "01 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n");
  ASSERT_EQ(file.games.size(), 1u);
  EXPECT_EQ(file.games[0].bet.size, 18);
  ASSERT_EQ(file.invalid_lines.size(), 3u);
  EXPECT_EQ(file.invalid_lines[0].reason, "tem 21 dezenas; uma aposta tem de 15 a 20");
  EXPECT_EQ(file.invalid_lines[1].reason, "tem 14 dezenas; uma aposta tem de 15 a 20");
  EXPECT_EQ(file.invalid_lines[2].reason, "a dezena 01 aparece mais de uma vez");
}

TEST(CheckGames, ABetCountsAsItsExpandedGames) {
  // Random bets of 16 to 20 numbers against the last 100 real draws: a file of the bets and a
  // file of all their games give the same totals, and each bet's tiers are its games' tiers.
  const std::vector<EventRecord> events = load_events(DEZAMAR_SAMPLE_BASE);
  // The base must hold at least 100 draws, otherwise this iterator would point before the
  // beginning.
  const std::vector<EventRecord> draws(events.end() - 100, events.end());
  // The fixed seed makes a failing run repeatable with the same standard library.
  std::mt19937 random(7);
  std::string bets_text;
  std::string games_text;
  std::vector<std::string> bet_games;
  for (int b = 0; b < 10; ++b) {
    std::vector<int> all(25);
    std::iota(all.begin(), all.end(), 1);
    std::shuffle(all.begin(), all.end(), random);
    // Sizes run from 16 to 20 twice over the ten bets, which makes 2 × (16 + 136 + 816 + 3876 +
    // 15504) = 40696 expanded games. The two bets of 20 share at least 15 numbers, so the combined
    // file contains at least one game twice.
    all.resize(static_cast<std::size_t>(16 + b % 5));
    std::sort(all.begin(), all.end());
    Bet bet;
    std::copy(all.begin(), all.end(), bet.values.begin());
    bet.size = static_cast<int>(all.size());
    bets_text += numbers_text(bet.numbers()) + "\n";
    // Kept per bet in the same order as the lines of `bets_text`, so index b below means the same
    // bet in both.
    bet_games.push_back(games_file_text(expand_bet(bet)));
    games_text += bet_games.back();
  }
  const GamesCheck bets = check_games(parse_games_text(bets_text), draws);
  const GamesCheck games = check_games(parse_games_text(games_text), draws);
  EXPECT_EQ(bets.totals, games.totals);
  EXPECT_EQ(bets.bet_games, static_cast<std::int64_t>(games.games.size()));
  for (std::size_t b = 0; b < bets.games.size(); ++b) {
    SCOPED_TRACE(b);
    const GamesCheck one = check_games(parse_games_text(bet_games[b]), draws);
    const GameTiers tiers = count_tiers(bets.game_masks[b], bets.draw_masks);
    EXPECT_EQ(tiers.tiers, one.totals);
    // Counts draws, not games: a draw where fifteen games reach 14 adds fifteen to the tier's
    // games but one here.
    std::array<int, TIERS> tier_draws{};
    for (std::size_t d = 0; d < draws.size(); ++d) {
      TierCounts here{};
      for (std::size_t g = 0; g < one.games.size(); ++g) {
        const int h = one.hits(g, d);
        // The guard also keeps the index from going negative for hits below the lowest tier.
        if (h >= LOWEST_TIER) ++here[h - LOWEST_TIER];
      }
      EXPECT_EQ(bets.draw_tiers(b, d), here);
      for (int t = 0; t < TIERS; ++t) tier_draws[t] += here[t] > 0 ? 1 : 0;
    }
    EXPECT_EQ(tiers.tier_draws, tier_draws);
  }
  // `rfind` at position 0 tests only how the summary begins. Its wording changes from "jogos" to
  // "apostas" once larger bets are present.
  EXPECT_EQ(games_check_summary(bets).rfind("10 apostas conferidas (", 0), 0u);
  EXPECT_NE(games_check_summary(bets).find(" • Melhor aposta: linha "), std::string::npos);
}

TEST(StrictGames, ABetGivesAllItsGamesInItsPlace) {
  const GamesFile file = parse_games_text(
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 25\n"
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16\n");
  const std::vector<Combination> games = strict_games(file, "jogos.txt");
  // One plain game plus the 16 games of the 16-number bet. The plain game stays at position 0 and
  // the expansion follows from position 1, so file order is kept.
  ASSERT_EQ(games.size(), 17u);
  EXPECT_EQ(games[0][14], 25);
  const std::vector<Combination> inside = expand_bet(file.games[1].bet);
  EXPECT_TRUE(std::equal(inside.begin(), inside.end(), games.begin() + 1));
}

// A games file saved as "Unicode" reads as the same text; it once read as lines of nothing but
// faults ("Informe exatamente 15 dezenas."), and so as no game at all.
TEST(ReadGamesFile, UTF16IsReadWithItsMarkOrWithout) {
  test::TempDir dir;
  const std::string text =
      "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\r\n11 12 13 14 15 16 17 18 19 20 21 22 23 24 "
      "25\r\nJogos de sábado\r\n";
  // Without a mark, the byte order has to be told from the bytes themselves, so both orders are
  // tried each way.
  for (const bool little_endian : {true, false}) {
    for (const bool mark : {true, false}) {
      SCOPED_TRACE(std::string(little_endian ? "LE" : "BE") + (mark ? " com marca" : ""));
      const GamesFile file =
          read_games_file(dir.write("jogos.txt", test::utf16_bytes(text, little_endian, mark)));
      ASSERT_EQ(file.games.size(), 2u);
      EXPECT_EQ(file.games[1].line, 2u);
      EXPECT_EQ(file.games[1].bet.game()[14], 25);
      ASSERT_EQ(file.invalid_lines.size(), 1u);
      EXPECT_EQ(file.invalid_lines[0].line, 3u);
    }
  }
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
  // `resize_file` needs an existing file, so an empty one is written first. It is then stretched
  // to one byte over the limit without composing 32 MB of text.
  std::filesystem::resize_file(dir.write("grande.txt", ""), MAX_GAMES_FILE_BYTES + 1);
  EXPECT_EQ(test::error_text([&] { read_games_file(large); }),
            "O arquivo de jogos passa do limite de 32 MB:\n" + large.string());
}

}  // namespace
}  // namespace dezamar
