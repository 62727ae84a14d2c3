#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.hpp"

namespace dezamar {

// Prize tiers: 11 to 15 hits.
inline constexpr int LOWEST_TIER = 11;
inline constexpr int TIERS = 5;
using TierCounts = std::array<std::int64_t, TIERS>;  // index 0 = 11 hits … 4 = 15 hits

// How many 15-number games a bet of `size` numbers stands for: C(size, 15).
std::int64_t games_in_bet(int size);

// The cost of a bet of `size` numbers at `price` centavos a game: C(size, 15) × price.
std::int64_t bet_cost(int size, std::int64_t price);

// The games of a bet of `size` numbers in each prize tier against a draw that has `inside` of
// the bet's numbers: C(inside, k)·C(size − inside, 15 − k) games hit k numbers. Every count of
// a bet's prizes is made by this formula, never by going through the games.
TierCounts bet_tiers(int size, int inside);

// bet_tiers for every `inside` from 0 to 15, so that a loop over draws looks them up; worked
// out once for every size from 0 to 25.
using BetTierTable = std::array<TierCounts, GAME_SIZE + 1>;
const BetTierTable& bet_tier_table(int size);

// The chance of one tier for a bet: in how many of all the draws there are the bet holds at
// least one game with exactly `hits` hits.
struct TierOdds {
  int hits = 0;
  std::int64_t draws = 0;  // of ALL_GAMES
  double probability = 0;  // draws ÷ ALL_GAMES
  double one_in = 0;       // ALL_GAMES ÷ draws (0 when no draw gives the tier)
  std::string text;        // "1 em 204.297,5"
};

std::array<TierOdds, TIERS> bet_odds(int size);

// "1 em X" for X = ALL_GAMES ÷ draws, X in Brazilian digits with one decimal where it is not
// whole ("1 em 3.268.760", "1 em 204.297,5"); "—" when no draw gives it.
std::string one_in_text(std::int64_t draws);

// The games of a bet, in ascending order of their numbers.
std::vector<Combination> expand_bet(const Bet& bet);

// Games in the games-file format: one game a line, two digits a number, one space between them,
// LF ended (what SALVAR JOGOS writes and a check of games reads).
std::string games_file_text(std::span<const Combination> games);

// The games as CSV for a Brazilian spreadsheet: UTF-8 with a byte-order mark, the headings
// "Jogo;Dezena 1;…;Dezena 15", then one row per game, ";" between cells, CR LF line ends.
std::string games_csv_text(std::span<const Combination> games);

// A draw's games in each tier, from 15 hits down, the empty tiers left out: "15: 1 • 14: 30 •
// 13: 105"; empty when no tier has a game.
std::string tier_games_text(const TierCounts& games);

// The odds table: one row a bet size, the chance of each tier from 15 hits down to 11.
inline constexpr std::array<std::string_view, 8> ODDS_HEADINGS = {
    "Dezenas",    "Jogos",      "Custo",      "15 acertos",
    "14 acertos", "13 acertos", "12 acertos", "11 acertos"};
std::vector<std::string> odds_cells(int size, std::int64_t price);

}  // namespace dezamar
