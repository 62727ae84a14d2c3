/*
 * Counts what a bet of 15 or more numbers stands for: its games, their cost, their prizes against
 * a draw and the odds of each tier. Counts and odds come from binomial without listing a game;
 * expand_bet is the one function that builds the games one by one. bet_tiers is the core that both
 * the lookup table and the odds rest on, and the text functions turn results into cells or file
 * contents. The only state kept is that table, built on first use.
 */
#include "analysis/bets.hpp"

#include "analysis/distributions.hpp"
#include "base/format.hpp"
#include "base/price.hpp"

namespace dezamar {

std::int64_t games_in_bet(int size) {
  return binomial(size, GAME_SIZE);
}

std::int64_t bet_cost(int size, std::int64_t price) {
  return games_cost(games_in_bet(size), price);
}

// Each game takes k of the inside numbers and 15 − k of the others. For size 16 and inside 13,
// C(13, 12)·C(3, 3) = 13 games hit 12 and C(13, 13)·C(3, 2) = 3 hit 13, which makes all 16.
// Impossible pairs, such as inside above size, come out as 0 through binomial.
TierCounts bet_tiers(int size, int inside) {
  TierCounts games{};
  for (int t = 0; t < TIERS; ++t) {
    const int k = LOWEST_TIER + t;
    games[t] = binomial(inside, k) * binomial(size - inside, GAME_SIZE - k);
  }
  return games;
}

const BetTierTable& bet_tier_table(int size) {
  static const std::array<BetTierTable, HIGHEST_NUMBER + 1> TABLES = [] {
    std::array<BetTierTable, HIGHEST_NUMBER + 1> tables{};
    for (int n = 0; n <= HIGHEST_NUMBER; ++n) {
      for (int inside = 0; inside <= GAME_SIZE; ++inside) tables[n][inside] = bet_tiers(n, inside);
    }
    return tables;
  }();
  // A size above 25 makes at() throw std::out_of_range; a negative one becomes a huge index and
  // throws too.
  return TABLES.at(static_cast<std::size_t>(size));
}

std::array<TierOdds, TIERS> bet_odds(int size) {
  std::array<TierOdds, TIERS> odds{};
  for (int t = 0; t < TIERS; ++t) {
    TierOdds& tier = odds[t];
    tier.hits = LOWEST_TIER + t;
    // Of all draws, those with `inside` of the bet's numbers: C(size, inside)·C(25 − size,
    // 15 − inside); they count when the bet then holds a game of the tier.
    for (int inside = 0; inside <= GAME_SIZE; ++inside) {
      // One draw can count for several tiers, so their draws must not be added up: with 16
      // numbers, a draw with 13 inside gives games of both 12 and 13 hits.
      if (bet_tiers(size, inside)[t] == 0) continue;
      tier.draws += binomial(size, inside) * binomial(HIGHEST_NUMBER - size, GAME_SIZE - inside);
    }
    tier.probability = static_cast<double>(tier.draws) / static_cast<double>(ALL_GAMES);
    tier.one_in =
        tier.draws == 0 ? 0.0 : static_cast<double>(ALL_GAMES) / static_cast<double>(tier.draws);
    tier.text = one_in_text(tier.draws);
  }
  return odds;
}

std::string one_in_text(std::int64_t draws) {
  if (draws <= 0) return "—";
  if (ALL_GAMES % draws == 0) return "1 em " + grouped(ALL_GAMES / draws);
  return "1 em " + decimal_text(static_cast<double>(ALL_GAMES) / static_cast<double>(draws), 1);
}

std::vector<Combination> expand_bet(const Bet& bet) {
  std::vector<Combination> games;
  if (bet.size < GAME_SIZE) return games;
  games.reserve(static_cast<std::size_t>(games_in_bet(bet.size)));
  // The positions of the chosen numbers, moved on as an odometer in lexicographic order.
  std::array<int, GAME_SIZE> at{};
  for (int i = 0; i < GAME_SIZE; ++i) at[i] = i;
  for (;;) {
    Combination game{};
    for (int i = 0; i < GAME_SIZE; ++i) game[i] = bet.values[at[i]];
    games.push_back(game);
    // Finds the rightmost position that can still move: position i stops at size − 15 + i, leaving
    // room for those after it. With 16 numbers, 0…13, 14 becomes 0…13, 15 and then 0…12, 14, 15.
    int i = GAME_SIZE - 1;
    while (i >= 0 && at[i] == bet.size - GAME_SIZE + i) --i;
    if (i < 0) break;
    ++at[i];
    for (int j = i + 1; j < GAME_SIZE; ++j) at[j] = at[j - 1] + 1;
  }
  return games;
}

std::string games_file_text(std::span<const Combination> games) {
  std::string text;
  text.reserve(games.size() * (3 * GAME_SIZE));
  for (const Combination& game : games) {
    text += numbers_text(game);
    text += '\n';
  }
  return text;
}

std::string games_csv_text(std::span<const Combination> games) {
  std::string text = "\xEF\xBB\xBFJogo";
  for (int i = 1; i <= GAME_SIZE; ++i) text += ";Dezena " + std::to_string(i);
  text += "\r\n";
  for (std::size_t g = 0; g < games.size(); ++g) {
    text += std::to_string(g + 1);
    for (int n : games[g]) {
      text += ';';
      if (n < 10) text += '0';
      text += std::to_string(n);
    }
    text += "\r\n";
  }
  return text;
}

std::string tier_games_text(const TierCounts& games) {
  std::string text;
  for (int t = TIERS - 1; t >= 0; --t) {
    if (games[t] == 0) continue;
    if (!text.empty()) text += " • ";
    text += std::to_string(LOWEST_TIER + t) + ": " + grouped(games[t]);
  }
  return text;
}

std::vector<std::string> odds_cells(int size, std::int64_t price) {
  std::vector<std::string> cells = {std::to_string(size), grouped(games_in_bet(size)),
                                    reais_text(bet_cost(size, price))};
  const std::array<TierOdds, TIERS> odds = bet_odds(size);
  for (int t = TIERS - 1; t >= 0; --t) cells.push_back(odds[t].text);
  return cells;
}

}  // namespace dezamar
