/*
 * Checks the arithmetic behind bets of 15 to 20 numbers: games per prize tier, cost, odds,
 * expansion into 15-number games and the texts made from them. Closed-form results are compared
 * with slower counts made here, either over the expanded games or over the complete set of
 * possible draws. Sets of numbers are handled as bit masks, with number n in bit n - 1, so the
 * hits of a game are the bits it shares with the draw. Tier arrays run upwards from 11 hits at
 * index 0 to 15 hits at index 4.
 */
#include "analysis/bets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "analysis/distributions.hpp"
#include "base/price.hpp"

namespace dezamar {
namespace {

// Fills the first `size` slots in ascending order and leaves the others at their default. `size`
// isn't checked against the array's length.
Bet first_numbers(int size) {
  Bet bet;
  for (int n = 1; n <= size; ++n) bet.values[static_cast<std::size_t>(n - 1)] = n;
  bet.size = size;
  return bet;
}

TEST(BetTiers, TwentyNumbersWithTheWholeDrawInside) {
  // With h hits, a game takes h of the 15 drawn numbers and 15 - h of the 5 others: 11 hits give
  // C(15, 11) · C(5, 4) = 1365 · 5 = 6825.
  EXPECT_EQ(bet_tiers(20, 15), (TierCounts{6825, 4550, 1050, 75, 1}));
  EXPECT_EQ(bet_tiers(16, 15), (TierCounts{0, 0, 0, 15, 1}));
  EXPECT_EQ(bet_tiers(15, 12), (TierCounts{0, 1, 0, 0, 0}));
  // Ten drawn numbers inside the bet can't give 11 hits, so each tier stays at zero.
  EXPECT_EQ(bet_tiers(18, 10), (TierCounts{}));
  // The tiers of every draw add up to the games of the bet that hit 11 or more.
  for (int size = GAME_SIZE; size <= MAX_BET_SIZE; ++size) {
    const auto table = bet_tier_table(size);
    for (int inside = 0; inside <= GAME_SIZE; ++inside)
      EXPECT_EQ(table[inside], bet_tiers(size, inside));
  }
}

TEST(BetTiers, EqualTheGamesOfTheExpandedBet) {
  // Every draw shape a 17-number bet can meet: how many of the draw are inside the bet.
  const Bet bet = first_numbers(17);
  const std::vector<Combination> games = expand_bet(bet);
  // Eight numbers lie outside a 17-number bet, so at least 7 of the 15 drawn ones fall inside it.
  for (int inside = 7; inside <= GAME_SIZE; ++inside) {
    SCOPED_TRACE(inside);
    std::uint32_t draw = 0;
    for (int n = 1; n <= inside; ++n) draw |= 1u << (n - 1);
    // The rest of the draw comes from 18 upwards; with 7 inside it takes 18 to 25, the full
    // outside range.
    for (int n = 18; n < 18 + GAME_SIZE - inside; ++n) draw |= 1u << (n - 1);
    TierCounts counted{};
    for (const Combination& game : games) {
      const int hits = std::popcount(number_mask(game) & draw);
      // Games below 11 hits have no tier, and the subtraction would give a negative index.
      if (hits >= LOWEST_TIER) ++counted[hits - LOWEST_TIER];
    }
    EXPECT_EQ(counted, bet_tiers(17, inside));
  }
}

TEST(BetCost, IsTheGamesTimesThePrice) {
  const struct {
    int size;
    std::int64_t games;
    const char* cost;
  } table[] = {{15, 1, "R$ 3,50"},       {16, 16, "R$ 56,00"},       {17, 136, "R$ 476,00"},
               {18, 816, "R$ 2.856,00"}, {19, 3876, "R$ 13.566,00"}, {20, 15504, "R$ 54.264,00"}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.size);
    EXPECT_EQ(games_in_bet(row.size), row.games);
    EXPECT_EQ(reais_text(bet_cost(row.size, DEFAULT_GAME_PRICE)), row.cost);
  }
  // A price other than the default shows that the argument is used: 816 games at 300 centavos.
  EXPECT_EQ(bet_cost(18, 300), 816 * 300);
}

TEST(BetOdds, CountEveryDrawThereIs) {
  // Every one of the 3,268,760 draws against the bet of the numbers 1..size: the draws in which
  // the bet holds a game of each tier, counted one by one.
  std::array<std::array<std::int64_t, TIERS>, MAX_BET_SIZE + 1> counted{};
  std::int64_t draws = 0;
  // Starts at the lowest mask with 15 bits set and ends once a mask reaches bit 25, beyond the
  // number 25.
  for (std::uint32_t draw = (1u << GAME_SIZE) - 1; draw < (1u << HIGHEST_NUMBER);) {
    ++draws;
    for (int size = GAME_SIZE; size <= MAX_BET_SIZE; ++size) {
      // The bet 1..size is the lowest `size` bits, so masking the draw leaves the numbers inside
      // the bet.
      const int inside = std::popcount(draw & ((1u << size) - 1));
      const TierCounts games = bet_tiers(size, inside);
      // A draw adds at most one to a tier, however many games of the bet reach it, because the
      // odds count draws and not games.
      for (int t = 0; t < TIERS; ++t) counted[size][t] += games[t] > 0 ? 1 : 0;
    }
    // The next mask with as many bits set.
    const std::uint32_t low = draw & (0 - draw);
    // Adding the lowest set bit carries through the lowest run of ones; the next line puts the
    // rest of that run back at the bottom. For 0111, low is 1, ripple is 1000, and (1111 >> 2) / 1
    // = 0011 gives 1011.
    const std::uint32_t ripple = draw + low;
    draw = ripple | (((draw ^ ripple) >> 2) / low);
  }
  // The counts below are divided by ALL_GAMES, so they mean nothing unless the walk met exactly
  // that many draws.
  ASSERT_EQ(draws, ALL_GAMES);
  for (int size = GAME_SIZE; size <= MAX_BET_SIZE; ++size) {
    SCOPED_TRACE(size);
    const auto odds = bet_odds(size);
    for (int t = 0; t < TIERS; ++t) {
      EXPECT_EQ(odds[t].hits, LOWEST_TIER + t);
      EXPECT_EQ(odds[t].draws, counted[size][t]);
      EXPECT_EQ(odds[t].probability,
                static_cast<double>(counted[size][t]) / static_cast<double>(ALL_GAMES));
    }
  }
  // A 15-number bet is one game: the hypergeometric chance of each tier.
  for (int t = 0; t < TIERS; ++t) {
    EXPECT_DOUBLE_EQ(bet_odds(15)[t].probability, hypergeometric(25, 15, 15, LOWEST_TIER + t));
  }
}

TEST(BetOdds, TextsInBrazilianDigits) {
  EXPECT_EQ(bet_odds(15)[4].text, "1 em 3.268.760");
  EXPECT_EQ(bet_odds(16)[4].draws, 16);
  // A 16-number bet holds 16 games, each winning 15 hits on one draw: 3,268,760 / 16 = 204,297.5.
  EXPECT_EQ(bet_odds(16)[4].text, "1 em 204.297,5");
  EXPECT_EQ(bet_odds(16)[4].one_in, 204297.5);
  EXPECT_EQ(bet_odds(20)[4].text, "1 em 210,8");  // 15,504 draws
  EXPECT_EQ(one_in_text(3), "1 em 1.089.586,7");
  EXPECT_EQ(one_in_text(7), "1 em 466.965,7");
  // With no winning draw there is nothing to divide by, so a dash stands for the odds.
  EXPECT_EQ(one_in_text(0), "—");
}

TEST(ExpandBet, GivesEveryGameOnceInOrder) {
  for (int size = GAME_SIZE; size <= MAX_BET_SIZE; ++size) {
    SCOPED_TRACE(size);
    Bet bet;
    bet.size = size;
    // Uses the highest numbers, 10 to 25 for size 16, so a position in the bet never equals the
    // number held there.
    for (int i = 0; i < size; ++i) bet.values[static_cast<std::size_t>(i)] = 25 - size + 1 + i;
    const std::vector<Combination> games = expand_bet(bet);
    ASSERT_EQ(static_cast<std::int64_t>(games.size()), games_in_bet(size));
    EXPECT_TRUE(std::is_sorted(games.begin(), games.end()));
    // Looks only at neighbours, which finds every duplicate because the list was just checked to
    // be sorted.
    EXPECT_EQ(std::adjacent_find(games.begin(), games.end()), games.end());
    const std::uint32_t mask = number_mask(bet.numbers());
    for (const Combination& game : games) {
      ASSERT_TRUE(std::is_sorted(game.begin(), game.end()));
      ASSERT_EQ(number_mask(game) & ~mask, 0u);
      ASSERT_EQ(std::popcount(number_mask(game)), GAME_SIZE);
    }
  }
}

TEST(BetTexts, GamesFileCsvTiersAndOddsRow) {
  const Bet bet = first_numbers(16);
  const std::vector<Combination> games = expand_bet(bet);
  const std::string file = games_file_text(games);
  // One line is 15 numbers of two digits, 14 spaces and a line feed: 45 bytes for each of the 16
  // games.
  EXPECT_EQ(file.size(), 16u * 45);
  EXPECT_EQ(file.substr(0, 45), "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n");
  const std::string csv = games_csv_text(games);
  // Searching backwards from position 0 can match only at the start, so the byte-order mark must
  // come first.
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFJogo;Dezena 1;Dezena 2;", 0), 0u);
  // The last game in order is the one without 01; its row starts with the game's own number, 16.
  EXPECT_NE(csv.find("\r\n16;02;03;04;05;06;07;08;09;10;11;12;13;14;15;16\r\n"), std::string::npos);
  // Two numbers of the bet are outside the draw, so no game has fewer than 13 hits, and the empty
  // tiers are left out of the text.
  EXPECT_EQ(tier_games_text(bet_tiers(17, 15)), "15: 1 • 14: 30 • 13: 105");
  EXPECT_EQ(tier_games_text(bet_tiers(20, 15)),
            "15: 1 • 14: 75 • 13: 1.050 • 12: 4.550 • 11: 6.825");
  EXPECT_EQ(tier_games_text(bet_tiers(16, 10)), "");
  EXPECT_EQ(
      odds_cells(16, DEFAULT_GAME_PRICE),
      (std::vector<std::string>{"16", "16", "R$ 56,00", "1 em 204.297,5", bet_odds(16)[3].text,
                                bet_odds(16)[2].text, bet_odds(16)[1].text, bet_odds(16)[0].text}));
}

}  // namespace
}  // namespace dezamar
