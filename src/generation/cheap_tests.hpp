#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "generation/configuration.hpp"
#include "generation/game_filters.hpp"

// The tests a candidate meets before it is scored, over a group of candidates that share their
// kept part: computed field by field over blocks of CANDIDATE_BLOCK candidates (on the
// machine's 256-bit vector instructions where it has them), with the same outcome on every
// path.

namespace dezamar {

// The run scores its candidates in blocks of this many, field by field.
inline constexpr int CANDIDATE_BLOCK = 8;

// The cheap tests of a candidate, in their order; the first that fails drops it.
enum CandidateTest : std::uint8_t {
  PASSED,
  FAILED_QUADRANTS,
  FAILED_RULE,
  FAILED_FILTER,  // the filters of the game's numbers, one value each in GameFilter order
  FAILED_HISTORY = FAILED_FILTER + GAME_FILTER_COUNT,
  FAILED_FORCE,
  CANDIDATE_TESTS
};

// The counts the tests read, four bits each in two words: how many numbers of a game are primes,
// Fibonacci numbers, on the frame, multiples of 3, in each column and in each quadrant. No
// count passes 15, so the words of two disjoint parts of a game add up to the game's words.
enum CountField : std::uint8_t {
  COUNT_PRIMES,
  COUNT_FIBONACCI,
  COUNT_FRAME,
  COUNT_MULTIPLES_OF_3,
  COUNT_COLUMN_1,                         // to COUNT_COLUMN_1 + 4
  COUNT_QUADRANT_1 = COUNT_COLUMN_1 + 5,  // to COUNT_QUADRANT_1 + 4
  COUNT_FIELDS = COUNT_QUADRANT_1 + 5
};
inline constexpr int COUNT_WORDS = 2;
using CountWords = std::array<std::uint32_t, COUNT_WORDS>;
inline constexpr int FIELD_BITS = 4;
inline constexpr int FIELDS_PER_WORD = 32 / FIELD_BITS;

// The numbers a field counts, as a number mask (bit n - 1 for n).
inline constexpr std::uint32_t field_numbers(int field) {
  switch (field) {
    case COUNT_PRIMES:
      return PRIME_MASK;
    case COUNT_FIBONACCI:
      return FIBONACCI_MASK;
    case COUNT_FRAME:
      return FRAME_MASK;
    case COUNT_MULTIPLES_OF_3:
      return MULTIPLES_OF_3_MASK;
    default:
      return field < COUNT_QUADRANT_1 ? column_mask(field - COUNT_COLUMN_1 + 1)
                                      : 31u << (5 * (field - COUNT_QUADRANT_1));
  }
}
inline constexpr CountWords count_words(std::uint32_t mask) {
  CountWords words{};
  for (int field = 0; field < COUNT_FIELDS; ++field)
    words[field / FIELDS_PER_WORD] |=
        static_cast<std::uint32_t>(std::popcount(mask & field_numbers(field)))
        << (FIELD_BITS * (field % FIELDS_PER_WORD));
  return words;
}
inline constexpr int field_count(const CountWords& words, int field) {
  return static_cast<int>(
      (words[field / FIELDS_PER_WORD] >> (FIELD_BITS * (field % FIELDS_PER_WORD))) &
      ((1u << FIELD_BITS) - 1));
}

// A run's cheap tests, compiled once: the counts each field lets through (bit c for a count of
// c), and which tests are on.
struct CheapTests {
  std::array<std::uint32_t, COUNT_FIELDS> allowed{};
  bool quadrants = false;            // some quadrant's count is tested
  std::uint32_t rule_allowed = 0xF;  // by the bits of 11 and 22 (bit 0 for 11, bit 1 for 22)
  bool rule = false;                 // the 11–22 filter is not free
  bool filtered = false;             // some filter of the game's numbers is on
  FilterMasks filters;
  // By sum less the least one (120): the force of the sum is accepted.
  std::array<std::uint32_t, 8> force_accepted{};
};
inline constexpr int LEAST_SUM = 120;  // 1 + 2 + … + 15
// `force_accepted`: by sum of 15 numbers (120 to 270).
CheapTests make_cheap_tests(const Configuration& configuration, const GamePredicate& predicate,
                            const std::array<char, 271>& force_accepted);

// A group of candidates: a kept part and, by candidate, its absent choice's figures, each
// array readable a whole block past `count`.
struct CheapInputs {
  const std::uint32_t* mask = nullptr;
  const std::int32_t* sum = nullptr;
  const std::int32_t* drawn_rank = nullptr;
  std::array<const std::uint32_t*, COUNT_WORDS> counts{};
  int count = 0;
  std::uint32_t kept_mask = 0;
  int kept_sum = 0;
  CountWords kept_counts{};
  // The past draws that keep exactly this part, by the rank of what they take of the absent
  // numbers (four words).
  const std::uint64_t* drawn = nullptr;
};

// The vector instructions a block function runs on.
enum class VectorPath { baseline, wide };
// The machine's: wide where it has AVX2, unless DEZAMAR_VECTOR=0 is in the environment.
VectorPath vector_path();

// Puts every candidate of the group through the tests: adds one to `tally` (by CandidateTest)
// for each by its outcome, sets bit j of passed_bits[k] when candidate 8k + j passed, lists the
// candidates that passed in `passed` (their indices, ascending) and returns how many they are.
// `passed` holds count + CANDIDATE_BLOCK values, `passed_bits` a value for each block.
int run_cheap_tests(const CheapTests& tests, const CheapInputs& in, std::int64_t* tally,
                    std::uint8_t* passed_bits, int* passed, VectorPath path = vector_path());

// The candidates among the `count` first that passed (passed_bits) and whose index does not fall
// below the floor by more than the margin (!(index + margin < floor)), listed in `selected`
// (count + CANDIDATE_BLOCK values); returns how many they are.
int select_above_floor(const double* index, const std::uint8_t* passed_bits, int count,
                       double margin, double floor, int* selected, VectorPath path = vector_path());

}  // namespace dezamar
