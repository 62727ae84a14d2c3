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

#include "base/event.hpp"

namespace dezamar {

// One game of a games file, with the line it stands on (1 for the first).
struct GameLine {
  std::size_t line = 0;
  Combination numbers{};
};

struct InvalidLine {
  std::size_t line = 0;
  std::string reason;
};

// A games file read: every line that parse_numbers reads is a game; every other line that holds
// anything but whitespace is listed with parse_numbers' message.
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

// The games of a file that must hold nothing but games (a list to reduce or to verify): Error
// naming the file and its first lines that are not games, or saying that it has no game.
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

// How one game fared against a run of draws: how many draws reached each prize tier, and its
// best draw (the most hits, the earlier draw on a tie).
struct GameTiers {
  std::array<int, 5> tiers{};  // draws with 11, 12, 13, 14 and 15 hits
  int most = 0;                // the most hits in one draw
  std::size_t most_draw = 0;   // the first draw, in the order given, with `most` hits
  int sum = 0;                 // the hits over all the draws
};

// The tiers of the game whose numbers are the bits of `game_mask` (bit n - 1 for the number n)
// against the draws of `draw_masks`, in one pass and without memory of its own.
GameTiers count_tiers(std::uint32_t game_mask, std::span<const std::uint32_t> draw_masks);

// Every game against every draw: the hits of a pair are worked out when asked for, so a check
// costs the games and the draws, never their product.
struct GamesCheck {
  std::vector<EventRecord> draws;
  std::vector<std::uint32_t> draw_masks;  // in the order of `draws`
  std::vector<GameLine> games;
  std::vector<std::uint32_t> game_masks;  // in the order of `games`
  std::array<std::int64_t, 5> totals{};   // (game, draw) pairs with 11, 12, 13, 14 and 15 hits
  std::optional<std::size_t> best;        // the game with the most hits in one draw, ties by the
                                          // sum of its hits, then the earlier line
  GameTiers best_tiers;                   // that game's tiers
  std::vector<InvalidLine> invalid_lines;

  int hits(std::size_t game, std::size_t draw) const;
};

GamesCheck check_games(const GamesFile& file, std::vector<EventRecord> draws);

// "{G} jogos conferidos contra {D} concursos • 11 acertos: n • 12: n • 13: n • 14: n • 15: n"
// and the best game's line, for the window's summary and the command line.
std::string games_check_summary(const GamesCheck& check);

}  // namespace dezamar
