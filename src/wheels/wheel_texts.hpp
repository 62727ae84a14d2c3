#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/event.hpp"
#include "wheels/design.hpp"

namespace dezamar::wheels {

// One real draw of the base as the design would have met it.
struct DrawScore {
  std::int64_t event_number = 0;
  Date event_date{};
  int best = 0;                // the hits of the design's best game
  std::array<int, 5> tiers{};  // how many games had 11, 12, 13, 14 and 15 hits
};

// The design over the real history: how often its condition happened, and its prizes.
struct WheelHistory {
  std::size_t draws = 0;
  std::size_t condition_met = 0;
  std::array<std::int64_t, 5> tiers{};           // summed over the games and every draw
  std::array<std::int64_t, 5> tiers_when_met{};  // over the draws that met the condition
  std::vector<DrawScore> met;                    // the draws that met it, in base order
};

WheelHistory wheel_history(const WheelDesign& design, std::span<const EventRecord> events);

// The chance that a draw meets the design's condition (for a list: that it is one of its games).
double condition_chance(const WheelDesign& design);
// How many draws the guarantee is checked against.
std::uint64_t target_draws(const WheelDesign& design);

// The lines shown beside every design, in order: its size, its guarantee (verified or not), the
// lower bound, the chance of the condition, the cost at `price` centavos a game.
std::vector<std::string> design_facts(const WheelDesign& design, std::int64_t price);
// The lines of the history: how often the condition happened and the prizes.
std::vector<std::string> history_facts(const WheelDesign& design, const WheelHistory& history);
// The draws a check missed, one line each ("Sem 14 acertos: 01 02 … 18"), and how many more.
std::vector<std::string> missed_lines(const Verification& verification);

// The games as a games file: one a line, two digits each, separated by spaces.
std::string wheel_games_text(std::span<const Combination> games);
// That text written to `path`, replacing the file atomically.
void save_wheel_games(const std::filesystem::path& path, std::span<const Combination> games,
                      const std::filesystem::path& base);
// The games as CSV for a spreadsheet: "Jogo;D1;…;D15", UTF-8 with a byte-order mark.
std::string wheel_csv_text(std::span<const Combination> games);

}  // namespace dezamar::wheels
