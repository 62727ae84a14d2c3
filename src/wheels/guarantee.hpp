#pragma once

#include <cstdint>
#include <string_view>

#include "wheels/subsets.hpp"

namespace dezamar::wheels {

inline constexpr int MIN_WHEEL_NUMBERS = 16;
inline constexpr int MIN_GUARANTEE = 11;
inline constexpr int MAX_GUARANTEE = 14;
inline constexpr std::uint64_t ALL_DRAWS = 3'268'760;  // C(25, 15)

// What a design promises: `hits` hits in some game whenever at least `condition` of the 15 drawn
// numbers are among `numbers`.
struct Guarantee {
  Mask numbers = 0;
  int hits = 14;
  int condition = 15;
};

// The numbers from 1 to 25 that a text holds as runs of digits, anything else ignored: what a
// field shows while the user is still typing.
Mask typed_numbers(std::string_view text);

// The chosen numbers typed freely (every run of digits is one number): at least 16, distinct,
// from 1 to 25. Error with the user's message otherwise.
Mask parse_wheel_numbers(std::string_view text);

// The guarantee checked whole: Error naming the field when the hits are not 11 to 14, the
// condition is not from the hits to 15, or the numbers are not 16 to 25 distinct ones.
void check_guarantee(const Guarantee& guarantee);

// How many draws of the game (15 of 1–25) satisfy the condition.
std::uint64_t condition_draws(const Guarantee& guarantee);

}  // namespace dezamar::wheels
