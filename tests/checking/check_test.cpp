/*
 * Checks how a game of 15 numbers, and a bigger bet, are scored against past draws, down to the
 * rows and the summary text. Most draws come from draw(), which fixes the hits against 1..15, so
 * the expected figures can be worked out by hand. The last test instead compares check_bet with
 * brute_force, which expands each bet and counts game by game over the sample history. Tiers run
 * from 11 to 15 hits, so index 0 of counts and games stands for 11.
 */
#include "checking/check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "base/base_file.hpp"
#include "base/error.hpp"
#include "base/format.hpp"

namespace dezamar {
namespace {

using Row = std::vector<std::string>;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// draw() builds its hits from these same numbers, so a change here would invalidate the expected
// counts.
const Combination GAME = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// A draw holding `hits` of 1..15 and the rest from 16..25.
EventRecord draw(std::int64_t number, int hits, int day_of_month = 1) {
  EventRecord e;
  e.event_number = number;
  e.event_date = Date{year{2024}, month{3}, day{static_cast<unsigned>(day_of_month)}};
  // Misses run upward from 16: 14 hits leave only 16, and 5 hits leave 16..25. Fewer than 5 hits
  // would need numbers above 25, so hits must lie in 5..15.
  for (int i = 0; i < 15; ++i) e.numbers[i] = i < hits ? i + 1 : 16 + (i - hits);
  std::sort(e.numbers.begin(), e.numbers.end());
  return e;
}

// Ten hits fall just short of the lowest tier. With neither a 14 nor a 15 to list, both of those
// tiers still get a zero row.
TEST(CheckGame, NoDrawWithElevenHitsGivesFiveZeroRows) {
  const std::vector<EventRecord> events = {draw(1, 10), draw(2, 5), draw(3, 7)};
  const CheckResult result = check_game(GAME, events, 3);
  const std::vector<Row> expected = {{"11", "0", "", "", ""},
                                     {"12", "0", "", "", ""},
                                     {"13", "0", "", "", ""},
                                     {"14", "0", "", "", ""},
                                     {"15", "0", "", "", ""}};
  EXPECT_EQ(result.rows, expected);
  EXPECT_EQ(result.summary,
            "TXT conferido até o concurso 3 • Total de contemplações com 11 a 15 acertos: 0 • "
            "11 acertos: 0 • 12: 0 • 13: 0 • 14: 0 • 15: 0");
}

// The cells are tier, number of draws, then number, date and numbers of one listed draw. Only
// draws of 14 or 15 hits are listed, so rows 11 to 13 leave the last three cells empty. With a 15
// present, a tier 14 without draws gets no row.
TEST(CheckGame, AGameEqualToOneDrawWithoutFourteens) {
  const std::vector<EventRecord> events = {draw(10, 11), draw(11, 12), draw(12, 15, 9),
                                           draw(13, 11)};
  const CheckResult result = check_game(GAME, events, 13);
  const std::vector<Row> expected = {
      {"11", "2", "", "", ""},
      {"12", "1", "", "", ""},
      {"13", "0", "", "", ""},
      {"15", "1", "12", "2024-03-09", "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15"}};
  EXPECT_EQ(result.rows, expected);
  EXPECT_EQ((std::array<int, 5>{2, 1, 0, 0, 1}), result.counts);
  EXPECT_EQ(result.summary,
            "TXT conferido até o concurso 13 • Total de contemplações com 11 a 15 acertos: 4 • "
            "11 acertos: 2 • 12: 1 • 13: 0 • 14: 0 • 15: 1");
}

TEST(CheckGame, FifteensBeforeFourteensAndTiesByEventNumber) {
  // Out of order on purpose: the rows sort by hits, then by event number.
  const std::vector<EventRecord> events = {draw(900, 14, 2), draw(120, 14, 3), draw(800, 15, 4),
                                           draw(150, 14, 5), draw(5, 13)};
  const CheckResult result = check_game(GAME, events, 900);
  // Three total rows for 11 to 13, one for the single 15 and one for each of the three 14s.
  ASSERT_EQ(result.rows.size(), 7u);
  EXPECT_EQ(result.rows[2], (Row{"13", "1", "", "", ""}));
  EXPECT_EQ(result.rows[3][0], "15");
  EXPECT_EQ(result.rows[3][2], "800");
  const char* fourteens[] = {"120", "150", "900"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(result.rows[4 + i][0], "14");
    // Every row of a tier repeats the tier's total, not a running number.
    EXPECT_EQ(result.rows[4 + i][1], "3");
    EXPECT_EQ(result.rows[4 + i][2], fourteens[i]);
  }
  EXPECT_EQ(result.rows[4][4], "01 02 03 04 05 06 07 08 09 10 11 12 13 14 16");
}

TEST(CheckGame, FourteensWithoutFifteenShowNoFifteenRow) {
  const std::vector<EventRecord> events = {draw(150, 14), draw(900, 14)};
  const CheckResult result = check_game(GAME, events, 900);
  ASSERT_EQ(result.rows.size(), 5u);
  EXPECT_EQ(result.rows[3][2], "150");
  EXPECT_EQ(result.rows[4][2], "900");
  EXPECT_EQ(result.rows[4][1], "2");
}

// Makes a bet from numbers in any order. std::copy writes into values without making room, so the
// list must not be longer than that array; size tells how many entries count.
Bet bet_from(std::vector<int> numbers) {
  Bet bet;
  std::sort(numbers.begin(), numbers.end());
  std::copy(numbers.begin(), numbers.end(), bet.values.begin());
  bet.size = static_cast<int>(numbers.size());
  return bet;
}

// A bet of 15 holds one game, so its rows must have the same cells as check_game's, without a
// column for winning games. Its cost is the one game's price, 999.
TEST(CheckBet, AFifteenNumberBetIsTheGame) {
  const std::vector<EventRecord> events = {draw(900, 14, 2), draw(120, 14, 3), draw(800, 15, 4),
                                           draw(150, 11, 5), draw(5, 13)};
  const CheckResult bet = check_bet(bet_of(GAME), events, 900, 999);
  const CheckResult game = check_game(GAME, events, 900);
  EXPECT_EQ(bet.rows, game.rows);
  EXPECT_EQ(bet.summary, game.summary);
  EXPECT_EQ(bet.games, (TierCounts{1, 0, 1, 2, 1}));
  EXPECT_EQ(bet.cost, 999);
}

TEST(CheckBet, RowsOfABiggerBet) {
  // The bet of 1..15, 24 and 25 against draws holding `hits` of 1..15 and none of 24, 25.
  const Bet bet = bet_from({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25});
  // Rows of a bigger bet carry the winning games as a third cell, after the draws. A draw with k
  // numbers inside the 17 gives C(k,t)·C(17-k,15-t) games of t hits: for k = 14 and t = 13 that is
  // 14 · 3 = 42.
  struct Case {
    const char* name;
    std::vector<EventRecord> events;
    std::vector<Row> rows;
  } cases[] = {
      {"no prize",
       {draw(1, 10)},
       {{"11", "0", "0", "", "", ""},
        {"12", "0", "0", "", "", ""},
        {"13", "0", "0", "", "", ""},
        {"14", "0", "0", "", "", ""},
        {"15", "0", "0", "", "", ""}}},
      // 12 inside: C(12,11)·C(5,4) = 60 games of 11 and C(12,12)·C(5,3) = 10 of 12.
      {"twelve inside",
       {draw(1, 12)},
       {{"11", "1", "60", "", "", ""},
        {"12", "1", "10", "", "", ""},
        {"13", "0", "0", "", "", ""},
        {"14", "0", "0", "", "", ""},
        {"15", "0", "0", "", "", ""}}},
      // The whole draw inside gives 1 game of 15, 30 of 14 and 105 of 13; 14 inside gives 3 of
      // 14, 42 of 13, 91 of 12. Each draw is listed once, under its best tier.
      {"fifteen and fourteen",
       {draw(7, 14, 2), draw(3, 15, 9)},
       {{"11", "0", "0", "", "", ""},
        {"12", "1", "91", "", "", ""},
        {"13", "2", "147", "", "", ""},
        {"15", "1", "1", "3", "2024-03-09", "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15"},
        {"14", "2", "33", "7", "2024-03-02", "01 02 03 04 05 06 07 08 09 10 11 12 13 14 16"}}},
      // Every 14 came with the 15: the tier keeps a row of its figures.
      {"fifteen only",
       {draw(3, 15, 9)},
       {{"11", "0", "0", "", "", ""},
        {"12", "0", "0", "", "", ""},
        {"13", "1", "105", "", "", ""},
        {"15", "1", "1", "3", "2024-03-09", "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15"},
        {"14", "1", "30", "", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckResult result = check_bet(bet, c.events, 9);
    EXPECT_EQ(result.rows, c.rows);
    // C(17,15) = 136 games, which at 350 centavos each cost 47600.
    EXPECT_EQ(result.games_in_bet, 136);
    EXPECT_EQ(result.cost, 47600);
  }
  // Winning games are counted once per draw: 91 + 147 + 33 + 1 = 272. That is twice 136, because
  // each game of this bet has at least 12 hits in both draws.
  EXPECT_EQ(check_bet(bet, cases[2].events, 9).summary,
            "TXT conferido até o concurso 9 • Aposta de 17 dezenas: 136 jogos, R$ 476,00 • Jogos "
            "premiados com 11 a 15 acertos: 272 • 11 acertos: 0 jogos em 0 concursos • 12: 91 "
            "jogos em 1 concurso • 13: 147 jogos em 2 concursos • 14: 33 jogos em 2 concursos • "
            "15: 1 jogo em 1 concurso");
}

// The bet's games one by one against every draw: what the formula must give.
CheckResult brute_force(const Bet& bet, const std::vector<EventRecord>& events) {
  // Only games, counts and draws_14_15 are filled in, which is all the comparison reads. The games
  // are turned into bit masks once, so that the hits against a draw are the bits common to both
  // masks.
  CheckResult expected;
  const std::vector<Combination> games = expand_bet(bet);
  std::vector<std::uint32_t> masks;
  for (const Combination& game : games) masks.push_back(number_mask(game));
  for (const EventRecord& event : events) {
    const std::uint32_t drawn = number_mask(event.numbers);
    TierCounts here{};
    int best = 0;
    for (std::uint32_t game : masks) {
      const int hits = std::popcount(game & drawn);
      best = std::max(best, hits);
      // Fewer hits must be skipped, or the index would turn negative.
      if (hits >= LOWEST_TIER) ++here[hits - LOWEST_TIER];
    }
    for (int t = 0; t < TIERS; ++t) {
      expected.games[t] += here[t];
      // A draw adds one to a tier however many games won there, whereas games adds them all: 60
      // games of 11 in one draw raise counts by 1.
      expected.counts[t] += here[t] > 0 ? 1 : 0;
    }
    // The draw goes in once, under its best tier. The stored pointer leads into the caller's
    // vector, which must outlive the result and stay unchanged.
    if (best >= 14) expected.draws_14_15.push_back({best, &event});
  }
  return expected;
}

TEST(CheckBet, RandomBetsAgainstTheRealHistoryEqualTheirExpandedGames) {
  const std::vector<EventRecord> events = load_events(DEZAMAR_SAMPLE_BASE);
  // The fixed seed builds the same bets on each run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 random(20260521);
  std::vector<Bet> bets;
  // Bets of every size, and the last draw with five more numbers, which holds a 15.
  for (int size = 16; size <= MAX_BET_SIZE; ++size) {
    for (int round = 0; round < 2; ++round) {
      std::vector<int> all(25);
      for (int n = 0; n < 25; ++n) all[static_cast<std::size_t>(n)] = n + 1;
      std::shuffle(all.begin(), all.end(), random);
      // The front of a shuffled 1..25 is a random choice without duplicates.
      bets.push_back(bet_from({all.begin(), all.begin() + size}));
    }
  }
  std::vector<int> last(events.back().numbers.begin(), events.back().numbers.end());
  // Fills up with the lowest numbers missing from the draw until there are 20. The bet then
  // contains the draw itself as one of its C(20,15) = 15504 games.
  for (int n = 1; last.size() < 20; ++n) {
    if (std::find(last.begin(), last.end(), n) == last.end()) last.push_back(n);
  }
  bets.push_back(bet_from(last));
  for (const Bet& bet : bets) {
    SCOPED_TRACE(numbers_text(bet.numbers()));
    const CheckResult result = check_bet(bet, events, events.back().event_number);
    const CheckResult expected = brute_force(bet, events);
    EXPECT_EQ(result.games, expected.games);
    EXPECT_EQ(result.counts, expected.counts);
    std::vector<BestDraw> listed = expected.draws_14_15;
    // brute_force lists draws in the order of the history, so its list needs the order check_bet
    // promises: more hits first, then the lower event number.
    std::sort(listed.begin(), listed.end(), [](const BestDraw& a, const BestDraw& b) {
      return a.best_hits != b.best_hits ? a.best_hits > b.best_hits
                                        : a.event->event_number < b.event->event_number;
    });
    // Must be an ASSERT: with lists of different lengths the loop below would index past the end
    // of the shorter result.
    ASSERT_EQ(result.draws_14_15.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
      EXPECT_EQ(result.draws_14_15[i].best_hits, listed[i].best_hits);
      // Comparing addresses is enough, since both results point into the same events vector.
      EXPECT_EQ(result.draws_14_15[i].event, listed[i].event);
    }
  }
  // The last bet pushed is the one built around the latest draw, and index 4 is tier 15. The check
  // asks for at least one because an older draw might also fit inside those 20 numbers.
  EXPECT_GE(check_bet(bets.back(), events, 0).counts[4], 1);
}

}  // namespace
}  // namespace dezamar
