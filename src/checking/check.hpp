#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/bets.hpp"
#include "base/event.hpp"
#include "base/price.hpp"

namespace dezamar {

inline constexpr std::array<std::string_view, 5> CHECK_HEADINGS = {
    "Acertos", "Quantidade encontrada", "Número do concurso", "Data",
    "Evento histórico com 14 ou 15 acertos"};
inline constexpr std::array<int, 5> CHECK_WIDTHS = {90, 150, 150, 120, 480};

// The table of a bet of 16 or more numbers: the draws in which it held a game of each tier, and
// how many games of the tier it held across the history.
inline constexpr std::array<std::string_view, 6> BET_CHECK_HEADINGS = {
    "Acertos",
    "Concursos com a faixa",
    "Jogos premiados",
    "Número do concurso",
    "Data",
    "Evento histórico com 14 ou 15 acertos"};
inline constexpr std::array<int, 6> BET_CHECK_WIDTHS = {90, 150, 130, 150, 120, 480};

// A draw in which some game of the bet had 14 or 15 hits, with the bet's best tier there.
struct BestDraw {
  int best_hits = 0;
  const EventRecord* event = nullptr;
};

struct CheckResult {
  int size = GAME_SIZE;
  std::int64_t games_in_bet = 1;
  std::int64_t cost = 0;              // centavos
  std::array<int, TIERS> counts{};    // draws with at least one game of 11, 12, … 15 hits
  TierCounts games{};                 // games of each tier across the history
  std::vector<BestDraw> draws_14_15;  // 15 before 14, then by event number
  std::vector<std::vector<std::string>> rows;  // the table's rows, in order
  std::string summary;                         // "TXT conferido até o concurso …"
};

// The table's headings and widths for a bet of `size` numbers.
std::span<const std::string_view> check_headings(int size);
std::span<const int> check_widths(int size);

// A typed bet against every draw of the history; last_number is the highest event number. A
// bet of 15 numbers is the one game it is, and its rows and summary are the game's. The result
// points into `events`.
CheckResult check_bet(const Bet& bet, const std::vector<EventRecord>& events,
                      std::int64_t last_number, std::int64_t price = DEFAULT_GAME_PRICE);

// check_bet of the one game.
CheckResult check_game(const Combination& game, const std::vector<EventRecord>& events,
                       std::int64_t last_number);

}  // namespace dezamar
