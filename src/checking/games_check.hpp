#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/bets.hpp"
#include "base/event.hpp"

namespace dezamar {

// One game or bigger bet of a games file, with the line it stands on (1 for the first).
struct GameLine {
  std::size_t line = 0;
  Bet bet;
};

struct InvalidLine {
  std::size_t line = 0;
  std::string reason;
};

// A games file read: every line that parse_bet reads is a game (15 numbers) or a bet (16 to 20);
// every other line that holds anything but whitespace is listed with parse_bet's message.
struct GamesFile {
  std::vector<GameLine> games;
  std::vector<InvalidLine> invalid_lines;
};

GamesFile parse_games_text(std::string_view text);

// Files of games larger than this are refused before they are read (a line is 45 bytes: this is
// room for hundreds of thousands of games).
inline constexpr std::uintmax_t MAX_GAMES_FILE_BYTES = 32u << 20;

// The games file at `path`; Error naming the file when it is missing, no regular file or too
// large.
GamesFile read_games_file(const std::filesystem::path& path);

// The games of a file that must hold nothing but games (a list to reduce or to verify), a bet
// of 16 to 20 numbers giving all its games in its place: Error naming the file and its first
// lines that are not games, or saying that it has no game.
std::vector<Combination> strict_games(const GamesFile& file, const std::filesystem::path& path);

// The draws to check against: the last one, one event number, or a range of event numbers.
struct DrawSelection {
  std::optional<std::int64_t> from;  // both empty: the last draw
  std::optional<std::int64_t> to;    // equal to `from` for one draw
};

// The draws of the selection, in ascending event number. A number of the selection that is not
// in the base fails with "O concurso {N} não está na base."; a range whose start is above its
// end fails too.
std::vector<EventRecord> select_draws(const std::vector<EventRecord>& events,
                                      const DrawSelection& selection);

// How one game or bet fared against a run of draws: its games in each prize tier over all the
// draws (for a game, the draws that reached the tier), the draws in which it held a game of
// each tier, and its best draw (the most hits, the earlier draw on a tie). A bet's hits in a
// draw are the drawn numbers inside it: its best game's hits.
struct GameTiers {
  TierCounts tiers{};                   // games with 11, 12, 13, 14 and 15 hits
  std::array<int, TIERS> tier_draws{};  // draws with a game of 11, 12, … 15 hits
  int most = 0;                         // the most hits in one draw
  std::size_t most_draw = 0;            // the first draw, in the order given, with `most` hits
  int sum = 0;                          // the hits over all the draws
};

// The tiers of the game or bet whose numbers are the bits of `game_mask` (bit n - 1 for the
// number n) against the draws of `draw_masks`, in one pass and without memory of its own; a
// bet's tiers come by formula (bet_tiers), never from its games one by one.
GameTiers count_tiers(std::uint32_t game_mask, std::span<const std::uint32_t> draw_masks);

// Every game against every draw: the hits of a pair are worked out when asked for, so a check
// costs the games and the draws, never their product.
struct GamesCheck {
  std::vector<EventRecord> draws;
  std::vector<std::uint32_t> draw_masks;  // in the order of `draws`
  std::vector<GameLine> games;
  std::vector<std::uint32_t> game_masks;  // in the order of `games`
  TierCounts totals{};                    // (game, draw) pairs with 11, 12, 13, 14 and 15 hits,
                                          // a bet counting each of its games
  std::optional<std::size_t> best;        // the game with the most hits in one draw, ties by the
                                          // sum of its hits, then the earlier line
  GameTiers best_tiers;                   // that game's tiers
  std::vector<InvalidLine> invalid_lines;

  std::int64_t bet_games = 0;  // the 15-number games of all the lines
  bool has_bets = false;       // some line is a bet of 16 or more numbers

  int hits(std::size_t game, std::size_t draw) const;
  // The games of line `game` in each tier against one draw, by formula.
  TierCounts draw_tiers(std::size_t game, std::size_t draw) const;
};

GamesCheck check_games(const GamesFile& file, std::vector<EventRecord> draws);

// "{G} jogos conferidos contra {D} concursos • 11 acertos: n • 12: n • 13: n • 14: n • 15: n"
// and the best game's line, for the window's summary and the command line. A file with bets
// says "{B} apostas conferidas ({G} jogos) …" and "Melhor aposta".
std::string games_check_summary(const GamesCheck& check);

}  // namespace dezamar
