#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.hpp"
#include "base/platform.hpp"

namespace dezamar {

inline constexpr int GAME_SIZE = 15;
inline constexpr int HIGHEST_NUMBER = 25;

// An ascending sequence of 15 distinct numbers from 1 to 25.
using Combination = std::array<int, GAME_SIZE>;

// A bet marks 15 to 20 numbers and stands for every 15-number game inside it.
inline constexpr int MAX_BET_SIZE = 20;

// An ascending sequence of 15 to 20 distinct numbers from 1 to 25; the first `size` values
// are the numbers, the rest are zero.
struct Bet {
  std::array<int, MAX_BET_SIZE> values{};
  int size = 0;

  std::span<const int> numbers() const { return {values.data(), static_cast<std::size_t>(size)}; }
  // The bet of exactly 15 numbers as the game it is.
  Combination game() const;

  friend bool operator==(const Bet&, const Bet&) = default;
};

Bet bet_of(const Combination& game);

// Event numbers are read into 64 bits; a record whose number has more than this value is
// refused, so that the global force's raw sum never overflows.
inline constexpr std::int64_t MAX_EVENT_NUMBER = 999'999'999'999'999'999;

struct EventRecord {
  std::int64_t event_number = 0;
  Date event_date{};
  Combination numbers{};

  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

// The numbers with two digits each, ascending, joined by "-" (44 characters for a Combination).
std::string signature(std::span<const int> numbers);

// The 25-bit mask of a combination (bit n-1 for number n): the same key as the signature.
std::uint32_t number_mask(std::span<const int> numbers);

// The masks of the events' combinations, ascending and without repetition.
std::vector<std::uint32_t> drawn_number_masks(std::span<const EventRecord> events);

// 15 numbers typed freely: every run of digits is one number.
Combination parse_numbers(std::string_view text);
// What keeps a line of a games file from being one game or bet, in the line's own terms ("tem 14
// dezenas; uma aposta tem de 15 a 20", "a dezena 07 aparece mais de uma vez", "a dezena 31 está
// fora de 01 a 25"); empty when parse_bet reads it.
std::string game_line_problem(std::string_view text);

// 15 to 20 numbers typed freely, read as parse_numbers reads them. Exactly 15 numbers fail
// with parse_numbers' messages; anything else that is no bet fails with
// "Informe de 15 a 20 dezenas distintas de 1 a 25."
Bet parse_bet(std::string_view text);

// The line appended for a new draw, ended by `line_break` (the platform's by default):
// 812: "2024-01-05" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),
std::string event_line(std::int64_t event_number, Date date, const Combination& numbers,
                       std::string_view line_break = LINE_BREAK);

// The line break a file's text already uses: that of its first line ("\r\n", "\n" or a lone
// "\r"), or the platform's when it has none yet. An appended line follows it, so that a base
// written on one system and carried to another keeps a single kind of line end.
std::string_view line_break_of(std::string_view bytes);

}  // namespace dezamar
