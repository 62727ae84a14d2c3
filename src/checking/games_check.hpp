#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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

// Hits of each game against each draw, and how many (game, draw) pairs reached each prize tier.
struct GamesCheck {
  std::vector<EventRecord> draws;
  std::vector<GameLine> games;
  std::vector<std::vector<int>> hits;  // [game][draw], in the order of `games` and `draws`
  std::array<int, 5> totals{};         // pairs with 11, 12, 13, 14 and 15 hits
  std::optional<std::size_t> best;     // the game with the most hits in one draw, ties by the
                                       // sum of its hits, then the earlier line
  std::vector<InvalidLine> invalid_lines;
};

GamesCheck check_games(const GamesFile& file, std::vector<EventRecord> draws);

// "{G} jogos conferidos contra {D} concursos • 11 acertos: n • 12: n • 13: n • 14: n • 15: n"
// and the best game's line, for the window's summary and the command line.
std::string games_check_summary(const GamesCheck& check);

}  // namespace dezamar
