/*
 * Reads a file of games, one bet per line, and counts how each bet fares against chosen draws.
 * Parsing keeps good and refused lines apart, each with its line number; strict_games rejects the
 * whole file if a line was refused, while check_games carries the refused lines along with its
 * result. select_draws picks the draws, and check_games turns them and the bets into bit masks for
 * count_tiers, adding up totals and tracking the best bet. The summary is built from that finished
 * check.
 */
#include "checking/games_check.hpp"

#include <algorithm>
#include <bit>
#include <filesystem>

#include "base/error.hpp"
#include "base/format.hpp"
#include "base/input_file.hpp"
#include "base/instruction_set.hpp"
#include "base/platform.hpp"
#include "base/typed_values.hpp"
#include "base/unicode.hpp"

namespace dezamar {

namespace fs = std::filesystem;

GamesFile parse_games_text(std::string_view text) {
  GamesFile file;
  std::size_t line = 1;
  for (std::size_t start = 0; start < text.size(); ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = trim(text.substr(start, end - start));
    // Moves on before the blank-line test, so `continue` cannot repeat a line. For a last line
    // without a newline this passes the end of the text and stops the loop.
    start = end + 1;
    if (content.empty()) continue;
    // The line's own fault, not the entry form's instruction.
    if (std::string problem = game_line_problem(content); !problem.empty()) {
      file.invalid_lines.push_back({line, std::move(problem)});
    } else {
      file.games.push_back({line, parse_bet(content)});
    }
  }
  return file;
}

GamesFile read_games_file(const fs::path& path) {
  return parse_games_text(
      decode_text_file(read_input_file(path, "de jogos", MAX_GAMES_FILE_BYTES)));
}

// All or nothing: a refused line, or a file without a single game, throws instead of giving a
// partial list. The games follow file order, with an expanded bet's games at the bet's place.
std::vector<Combination> strict_games(const GamesFile& file, const fs::path& path) {
  const std::string shown = platform::text_of(path);
  // A bet of more than 15 numbers stands for all its games, which take its place in the list.
  std::vector<InvalidLine> refused = file.invalid_lines;
  std::vector<Combination> games;
  games.reserve(file.games.size());
  for (const GameLine& game : file.games) {
    if (game.bet.size == GAME_SIZE) {
      games.push_back(game.bet.game());
    } else {
      const std::vector<Combination> inside = expand_bet(game.bet);
      games.insert(games.end(), inside.begin(), inside.end());
    }
  }
  if (!refused.empty()) {
    // Sorted on a copy, since `file` is const, so that the lines shown are the earliest ones. With
    // 14 refused lines the message lists 10 and ends with "… e mais 4 linhas".
    std::sort(refused.begin(), refused.end(),
              [](const InvalidLine& a, const InvalidLine& b) { return a.line < b.line; });
    constexpr std::size_t SHOWN_LINES = 10;
    std::string message = "O arquivo de jogos tem linhas que não são jogos:\n" + shown;
    for (std::size_t i = 0; i < refused.size() && i < SHOWN_LINES; ++i) {
      message += "\nlinha " + std::to_string(refused[i].line) + ": " + refused[i].reason;
    }
    if (refused.size() > SHOWN_LINES) {
      message += "\n… e mais " + std::to_string(refused.size() - SHOWN_LINES) + " linhas.";
    }
    throw Error(message);
  }
  if (games.empty()) throw Error("O arquivo de jogos não tem nenhum jogo:\n" + shown);
  return games;
}

// Needs `events` in ascending order of number, both for the binary search and for back() to be the
// latest draw. No bound selects that latest draw, one bound selects that single draw, and two
// select the range with both ends included. An empty history gives an empty list whatever the
// selection.
std::vector<EventRecord> select_draws(const std::vector<EventRecord>& events,
                                      const DrawSelection& selection) {
  if (events.empty()) return {};
  if (!selection.from && !selection.to) return {events.back()};
  const std::int64_t from = selection.from ? *selection.from : *selection.to;
  const std::int64_t to = selection.to ? *selection.to : from;
  const auto at = [&](std::int64_t number) {
    const auto it =
        std::lower_bound(events.begin(), events.end(), number,
                         [](const EventRecord& e, std::int64_t n) { return e.event_number < n; });
    // lower_bound stops at the next higher number when the one asked for is absent, so equality is
    // checked; otherwise a neighbouring draw would be used silently. Just the two ends are checked
    // this way, not the numbers between them.
    if (it == events.end() || it->event_number != number) {
      throw Error("O concurso " + std::to_string(number) + " não está na base.");
    }
    return it;
  };
  // Checked before the lookups so that a reversed range gets its own message, and so that `first`
  // cannot come after `last` when the vector is built.
  if (from > to) {
    throw Error("O concurso inicial (" + std::to_string(from) +
                ") não pode ser maior que o final (" + std::to_string(to) + ").");
  }
  const auto first = at(from);
  const auto last = at(to);
  // The constructor's end is exclusive, so last + 1 brings the final draw in.
  return std::vector<EventRecord>(first, last + 1);
}

namespace {

// One body for both instruction sets: inlined into each entry point below and compiled there
// for its target, where the count of a mask's bits is one instruction or a library call.
[[gnu::always_inline]] inline GameTiers tiers_body(std::uint32_t game_mask,
                                                   std::span<const std::uint32_t> draw_masks) {
  GameTiers t;
  const int size = std::popcount(game_mask);
  // A bet's games in each tier for each count of drawn numbers inside it.
  const BetTierTable& table = bet_tier_table(size);
  for (std::size_t d = 0; d < draw_masks.size(); ++d) {
    const int h = std::popcount(game_mask & draw_masks[d]);
    // The strict comparison keeps the earliest draw among equals: hits of 12, 13, 13 leave
    // most_draw at index 1.
    if (h > t.most) {
      t.most = h;
      t.most_draw = d;
    }
    // Added before the tier test, so draws below 11 hits count in the sum too; check_games uses it
    // to break ties.
    t.sum += h;
    if (h < LOWEST_TIER) continue;
    // The cap keeps the index within the rows for 0 to GAME_SIZE hits, even if a mask had more
    // bits than a draw has numbers.
    const TierCounts& games = table[static_cast<std::size_t>(std::min(h, GAME_SIZE))];
    for (std::size_t i = 0; i < games.size(); ++i) {
      // tiers adds up games and tier_draws adds up draws: 15 hits inside a bet of 16 add 1 and 15
      // to the games of 15 and 14, but one draw to each.
      t.tiers[i] += games[i];
      t.tier_draws[i] += games[i] > 0 ? 1 : 0;
    }
  }
  return t;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define DEZAMAR_POPCOUNT_CLONE 1
// May use an instruction the processor might lack, so it must be called only after has_popcount()
// has said yes, as count_tiers does.
[[gnu::target("popcnt")]] GameTiers tiers_popcount(std::uint32_t game_mask,
                                                   std::span<const std::uint32_t> draw_masks) {
  return tiers_body(game_mask, draw_masks);
}
#endif

}  // namespace

GameTiers count_tiers(std::uint32_t game_mask, std::span<const std::uint32_t> draw_masks) {
#ifdef DEZAMAR_POPCOUNT_CLONE
  if (has_popcount()) return tiers_popcount(game_mask, draw_masks);
#endif
  return tiers_body(game_mask, draw_masks);
}

int GamesCheck::hits(std::size_t game, std::size_t draw) const {
  return std::popcount(game_masks[game] & draw_masks[draw]);
}

// Worked out on demand from the stored masks and the bet's size. Both indexes are positions in the
// check's lists, not line or draw numbers, and are not range-checked.
TierCounts GamesCheck::draw_tiers(std::size_t game, std::size_t draw) const {
  return bet_tiers(games[game].bet.size, hits(game, draw));
}

GamesCheck check_games(const GamesFile& file, std::vector<EventRecord> draws) {
  GamesCheck check;
  check.draws = std::move(draws);
  check.games = file.games;
  check.invalid_lines = file.invalid_lines;
  check.draw_masks.reserve(check.draws.size());
  // Masks share their index with the records: draw_masks[d] belongs to draws[d] and game_masks[g]
  // to games[g]. Reordering one list alone would break hits() and the best bet's draw.
  for (const EventRecord& draw : check.draws) check.draw_masks.push_back(number_mask(draw.numbers));
  check.game_masks.reserve(check.games.size());
  for (const GameLine& game : check.games) {
    check.game_masks.push_back(number_mask(game.bet.numbers()));
    check.bet_games += games_in_bet(game.bet.size);
    check.has_bets = check.has_bets || game.bet.size > GAME_SIZE;
  }

  for (std::size_t g = 0; g < check.games.size(); ++g) {
    const GameTiers t = count_tiers(check.game_masks[g], check.draw_masks);
    for (std::size_t i = 0; i < t.tiers.size(); ++i) check.totals[i] += t.tiers[i];
    // The first bet is taken whatever its hits; a later one has to beat it on the highest hits, or
    // equal those with a larger sum. With 13 and 40 against 13 and 42 the second wins; on a full
    // tie the earlier stays.
    if (!check.best || t.most > check.best_tiers.most ||
        (t.most == check.best_tiers.most && t.sum > check.best_tiers.sum)) {
      check.best = g;
      check.best_tiers = t;
    }
  }
  return check;
}

std::string games_check_summary(const GamesCheck& check) {
  const auto lines = static_cast<std::int64_t>(check.games.size());
  std::string out =
      (check.has_bets ? count_text(lines, "aposta conferida", "apostas conferidas") + " (" +
                            count_text(check.bet_games, "jogo", "jogos", Digits::grouped) + ")"
                      : count_text(lines, "jogo conferido", "jogos conferidos")) +
      " contra " +
      count_text(static_cast<std::int64_t>(check.draws.size()), "concurso", "concursos");
  const std::array<const char*, 5> labels = {
      " • 11 acertos: ", " • 12: ", " • 13: ", " • 14: ", " • 15: "};
  for (std::size_t t = 0; t < labels.size(); ++t) {
    out += labels[t] + std::to_string(check.totals[t]);
  }
  // Without draws, most_draw has no record to point at, so the best bet is left out. The line
  // shown is the one in the file, not the index held in `best`.
  if (check.best && !check.draws.empty()) {
    out += std::string(check.has_bets ? " • Melhor aposta: linha " : " • Melhor jogo: linha ") +
           std::to_string(check.games[*check.best].line) + ", " +
           std::to_string(check.best_tiers.most) + " acertos no concurso " +
           std::to_string(check.draws[check.best_tiers.most_draw].event_number);
  }
  return out;
}

}  // namespace dezamar
