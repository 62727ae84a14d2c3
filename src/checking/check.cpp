/*
 * Checks one typed bet against the drawn numbers of the history and prepares the table rows and
 * summary sentence to show. check_bet turns the bet and each draw into bit masks, counts the
 * numbers they share and looks up how many of the bet's games reach each tier. It gathers counts,
 * games and the draws with 14 or 15 hits first, because the row and summary builders read them
 * from the same result. Bets of 15 numbers get the five-column layout of a game, other sizes a
 * six-column one.
 */
#include "checking/check.hpp"

#include <algorithm>
#include <bit>

#include "base/format.hpp"

namespace dezamar {

namespace {

// The rows of a game: levels 11 to 13, then one row for each draw with 14 or 15 hits, or two
// zero rows when there is none.
void game_rows(CheckResult& result) {
  auto& rows = result.rows;
  // Tier t stands for LOWEST_TIER + t hits, so counts[0] belongs to 11 and counts[4] to 15.
  for (int t = 0; t < 3; ++t) {
    rows.push_back({std::to_string(LOWEST_TIER + t), std::to_string(result.counts[t]), "", "", ""});
  }
  if (result.draws_14_15.empty()) {
    rows.push_back({"14", "0", "", "", ""});
    rows.push_back({"15", "0", "", "", ""});
    return;
  }
  // The second column repeats the whole tier's count on each row of that tier: two draws with 14
  // hits give two rows that both show 2.
  for (const BestDraw& d : result.draws_14_15) {
    rows.push_back({std::to_string(d.best_hits),
                    std::to_string(result.counts[d.best_hits - LOWEST_TIER]),
                    std::to_string(d.event->event_number), iso_text(d.event->event_date),
                    numbers_text(d.event->numbers)});
  }
}

std::string game_summary(const CheckResult& result, std::int64_t last_number) {
  // A single game falls in at most one tier per draw, so this sum is also the number of draws in
  // which it won.
  int total = 0;
  for (int count : result.counts) total += count;
  return "TXT conferido até o concurso " + std::to_string(last_number) +
         " • Total de contemplações com 11 a 15 acertos: " + std::to_string(total) +
         " • 11 acertos: " + std::to_string(result.counts[0]) +
         " • 12: " + std::to_string(result.counts[1]) +
         " • 13: " + std::to_string(result.counts[2]) +
         " • 14: " + std::to_string(result.counts[3]) +
         " • 15: " + std::to_string(result.counts[4]);
}

// The rows of a bigger bet: as a game's, with the games of each tier beside its draws. A draw is
// listed once, under the bet's best tier there; a tier that has draws but none listed under it
// (every 14 came with a 15) keeps a row of its own figures.
void bet_rows(CheckResult& result) {
  auto& rows = result.rows;
  const auto level_row = [&](int hits) {
    const int t = hits - LOWEST_TIER;
    return std::vector<std::string>{std::to_string(hits),
                                    std::to_string(result.counts[t]),
                                    std::to_string(result.games[t]),
                                    "",
                                    "",
                                    ""};
  };
  for (int hits = 11; hits <= 13; ++hits) rows.push_back(level_row(hits));
  if (result.draws_14_15.empty()) {
    rows.push_back(level_row(14));
    rows.push_back(level_row(15));
    return;
  }
  // The outer loop sets the order, 15 before 14; within a tier the rows keep the order of
  // draws_14_15, so that list has to be sorted before this runs.
  for (int hits = 15; hits >= 14; --hits) {
    bool listed = false;
    for (const BestDraw& d : result.draws_14_15) {
      if (d.best_hits != hits) continue;
      std::vector<std::string> row = level_row(hits);
      row[3] = std::to_string(d.event->event_number);
      row[4] = iso_text(d.event->event_date);
      row[5] = numbers_text(d.event->numbers);
      rows.push_back(std::move(row));
      listed = true;
    }
    // With all 15 drawn numbers inside a bet of 16, one game has 15 hits and 15 games have 14. The
    // draw is listed under 15, and this row keeps the 14s from vanishing from the table.
    if (!listed && result.counts[hits - LOWEST_TIER] > 0) rows.push_back(level_row(hits));
  }
}

std::string bet_summary(const CheckResult& result, std::int64_t last_number) {
  // Adds up games, not draws: one draw can reward many games of the bet, in several tiers.
  std::int64_t total = 0;
  for (std::int64_t games : result.games) total += games;
  std::string out =
      "TXT conferido até o concurso " + std::to_string(last_number) + " • Aposta de " +
      std::to_string(result.size) +
      " dezenas: " + count_text(result.games_in_bet, "jogo", "jogos", Digits::grouped) + ", " +
      reais_text(result.cost) + " • Jogos premiados com 11 a 15 acertos: " + grouped(total);
  for (int t = 0; t < TIERS; ++t) {
    out += t == 0 ? " • 11 acertos: " : " • " + std::to_string(LOWEST_TIER + t) + ": ";
    out += count_text(result.games[t], "jogo", "jogos", Digits::grouped) + " em " +
           count_text(result.counts[t], "concurso", "concursos", Digits::grouped);
  }
  return out;
}

}  // namespace

// The number of headings has to match the cells that check_bet's rows have for the same size: five
// from game_rows, six from bet_rows. check_widths follows the same split.
std::span<const std::string_view> check_headings(int size) {
  if (size <= GAME_SIZE) return CHECK_HEADINGS;
  return BET_CHECK_HEADINGS;
}

std::span<const int> check_widths(int size) {
  if (size <= GAME_SIZE) return CHECK_WIDTHS;
  return BET_CHECK_WIDTHS;
}

// Every record in `events` is counted; last_number goes into the summary and does not limit the
// draws, so the caller has to pass the two in agreement. `price` affects the cost alone.
CheckResult check_bet(const Bet& bet, const std::vector<EventRecord>& events,
                      std::int64_t last_number, std::int64_t price) {
  CheckResult result;
  result.size = bet.size;
  result.games_in_bet = games_in_bet(bet.size);
  result.cost = bet_cost(bet.size, price);
  const BetTierTable& tiers = bet_tier_table(bet.size);
  const std::uint32_t bet_mask = number_mask(bet.numbers());
  for (const EventRecord& event : events) {
    // The bet's best game there hits every drawn number inside the bet.
    const int inside = std::popcount(bet_mask & number_mask(event.numbers));
    if (inside < LOWEST_TIER) continue;
    const TierCounts& games = tiers[inside];
    for (int t = 0; t < TIERS; ++t) {
      // games adds up winning games while counts adds one per draw. A bet of 16 with 14 drawn
      // numbers inside has 2 games of 14 hits and 14 of 13, so games grows by 2 and 14 and both
      // counts by 1.
      result.games[t] += games[t];
      if (games[t] > 0) result.counts[t] += 1;
    }
    // Stores the address of the caller's record, not a copy: `events` has to outlive the result
    // and must not be reallocated meanwhile.
    if (inside >= 14) result.draws_14_15.push_back({inside, &event});
  }
  std::sort(result.draws_14_15.begin(), result.draws_14_15.end(),
            [](const BestDraw& a, const BestDraw& b) {
              if (a.best_hits != b.best_hits) return a.best_hits > b.best_hits;
              return a.event->event_number < b.event->event_number;
            });

  if (bet.size == GAME_SIZE) {
    game_rows(result);
    result.summary = game_summary(result, last_number);
  } else {
    bet_rows(result);
    result.summary = bet_summary(result, last_number);
  }
  return result;
}

CheckResult check_game(const Combination& game, const std::vector<EventRecord>& events,
                       std::int64_t last_number) {
  return check_bet(bet_of(game), events, last_number);
}

}  // namespace dezamar
