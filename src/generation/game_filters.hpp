#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.hpp"

// The filters players name for a game of this lottery: how many primes, Fibonacci numbers,
// numbers on the frame of the 5×5 card and multiples of 3 it holds, its sum, its longest run of
// consecutive numbers, how many numbers it has in each column of the card, and the numbers that
// must (fixas) or must not (excluídas) be in it. Each depends on the game's numbers alone, so a
// run tests them on a candidate's 25-bit mask before it scores it.

namespace dezamar {

// A closed range of a count or of the sum.
struct CountRange {
  int low = 0;
  int high = 0;
  bool contains(int value) const { return value >= low && value <= high; }
  friend bool operator==(const CountRange&, const CountRange&) = default;
};

// The filters of one game, in the order a run tests them; each names a counter of the run
// (`eliminated_{key}`) and the probe's `eliminated_by`.
enum class GameFilter {
  fixed,
  excluded,
  primes,
  fibonacci,
  frame,
  multiples_of_3,
  sum,
  max_run,
  columns,
};
inline constexpr int GAME_FILTER_COUNT = 9;

struct GameFilterInfo {
  std::string_view key;     // "multiples_of_3": the counter eliminated_multiples_of_3
  std::string_view name;    // "Múltiplos de 3": the filter as the user sees it
  std::string_view option;  // "multiples-of-3": the command line's --multiples-of-3
};
inline constexpr std::array<GameFilterInfo, GAME_FILTER_COUNT> GAME_FILTERS = {{
    {"fixed", "Dezenas fixas", "fixed"},
    {"excluded", "Dezenas excluídas", "excluded"},
    {"primes", "Primos", "primes"},
    {"fibonacci", "Fibonacci", "fibonacci"},
    {"frame", "Moldura", "frame"},
    {"multiples_of_3", "Múltiplos de 3", "multiples-of-3"},
    {"sum", "Soma", "sum"},
    {"max_run", "Sequência máxima", "max-run"},
    {"columns", "Colunas do volante", "columns"},
}};
inline const GameFilterInfo& info_of(GameFilter filter) {
  return GAME_FILTERS[static_cast<std::size_t>(filter)];
}

// The numbers each count filter counts, as masks (bit n - 1 for number n).
constexpr std::uint32_t mask_of(std::initializer_list<int> numbers) {
  std::uint32_t mask = 0;
  for (int n : numbers) mask |= 1u << (n - 1);
  return mask;
}
inline constexpr std::uint32_t ODD_MASK = mask_of({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25});
inline constexpr std::uint32_t PRIME_MASK = mask_of({2, 3, 5, 7, 11, 13, 17, 19, 23});
inline constexpr std::uint32_t FIBONACCI_MASK = mask_of({1, 2, 3, 5, 8, 13, 21});
// Moldura: the outer ring of the card; the other nine numbers are its centre (miolo).
inline constexpr std::uint32_t FRAME_MASK =
    mask_of({1, 2, 3, 4, 5, 6, 10, 11, 15, 16, 20, 21, 22, 23, 24, 25});
inline constexpr std::uint32_t MULTIPLES_OF_3_MASK = mask_of({3, 6, 9, 12, 15, 18, 21, 24});
// Column j of the card (1..5): j, j + 5, …, j + 20.
inline constexpr std::uint32_t column_mask(int column) {
  return 0x108421u << (column - 1);
}

// The widest range each filter takes: its counted numbers (or 15, or 1–15 for a run, 120–270 for
// the sum).
CountRange possible_range(GameFilter filter);

// The value of a game for a count filter, the sum or the longest run (for the columns: the
// count in `column`, 1..5; fixed and excluded have none).
int game_value(GameFilter filter, std::uint32_t mask, int column = 1);
// The length of the longest run of consecutive numbers in a game.
int longest_run(std::uint32_t mask);

// The choices of the filters of one run. A filter that is off has no range (or an empty list).
struct GameFilters {
  std::vector<int> fixed;     // ascending; every one must be in the game
  std::vector<int> excluded;  // ascending; none may be in the game
  std::optional<CountRange> primes;
  std::optional<CountRange> fibonacci;
  std::optional<CountRange> frame;
  std::optional<CountRange> multiples_of_3;
  std::optional<CountRange> sum;
  std::optional<CountRange> max_run;
  std::array<std::optional<CountRange>, 5> columns;  // columns 1 to 5
  bool is_on(GameFilter filter) const;
  bool any_on() const;
  friend bool operator==(const GameFilters&, const GameFilters&) = default;
};

// The filters that are on, one bit per GameFilter.
std::uint32_t filters_on(const GameFilters& filters);

// The filters of a run as masks and allowed counts, for a loop that tests many games at once:
// bit c of an allowed set lets a count of c through, and a filter that is off lets every count
// (and every sum) through.
struct FilterMasks {
  static constexpr std::uint32_t EVERY_COUNT = 0xFFFFFFFFu;
  std::uint32_t fixed = 0;     // every one must be in the game
  std::uint32_t excluded = 0;  // none may be
  // Primes, Fibonacci numbers, frame numbers and multiples of 3, in GameFilter order.
  std::array<std::uint32_t, 4> counted{EVERY_COUNT, EVERY_COUNT, EVERY_COUNT, EVERY_COUNT};
  int sum_low = 0;
  int sum_high = 1 << 20;
  std::uint32_t run = EVERY_COUNT;  // the longest run of consecutive numbers
  std::array<std::uint32_t, 5> columns{EVERY_COUNT, EVERY_COUNT, EVERY_COUNT, EVERY_COUNT,
                                       EVERY_COUNT};
};

// The filters of a run compiled into masks and allowed counts: the test a candidate meets
// before it is scored.
class GamePredicate {
 public:
  GamePredicate() = default;
  explicit GamePredicate(const GameFilters& filters);

  bool active() const { return active_; }
  const FilterMasks& masks() const { return masks_; }
  // The first filter the game fails, or nullopt when it passes them all. `sum` is the sum of
  // its numbers, which the run knows already.
  std::optional<GameFilter> first_failure(std::uint32_t mask, int sum) const {
    if ((mask & fixed_) != fixed_) return GameFilter::fixed;
    if (mask & excluded_) return GameFilter::excluded;
    for (int i = 0; i < count_tests_; ++i) {
      const CountTest& t = counts_[i];
      if (!((t.allowed >> std::popcount(mask & t.numbers)) & 1u)) return t.filter;
    }
    if (sum < sum_low_ || sum > sum_high_) return GameFilter::sum;
    if (run_allowed_ != ALL_COUNTS && !((run_allowed_ >> longest_run(mask)) & 1u))
      return GameFilter::max_run;
    for (int i = 0; i < column_tests_; ++i) {
      const CountTest& t = columns_[i];
      if (!((t.allowed >> std::popcount(mask & t.numbers)) & 1u)) return GameFilter::columns;
    }
    return std::nullopt;
  }

 private:
  static constexpr std::uint32_t ALL_COUNTS = 0xFFFFFFFFu;
  struct CountTest {
    std::uint32_t numbers = 0;
    std::uint32_t allowed = ALL_COUNTS;  // bit c: a count of c passes
    GameFilter filter = GameFilter::primes;
  };
  bool active_ = false;
  std::uint32_t fixed_ = 0;
  std::uint32_t excluded_ = 0;
  std::array<CountTest, 4> counts_{};
  int count_tests_ = 0;
  int sum_low_ = 0;
  int sum_high_ = 1 << 20;
  std::uint32_t run_allowed_ = ALL_COUNTS;
  std::array<CountTest, 5> columns_{};
  int column_tests_ = 0;
  FilterMasks masks_;
};

// The texts a user types for the filters: empty (or "Livre") for a filter that is off; a count
// range as "4-6", "4–6", "4 a 6" or one number; numbers lists freely ("1, 2 13").
struct GameFilterTexts {
  std::string fixed;
  std::string excluded;
  std::string primes;
  std::string fibonacci;
  std::string frame;
  std::string multiples_of_3;
  std::string sum;
  std::string max_run;
  std::array<std::string, 5> columns;
  friend bool operator==(const GameFilterTexts&, const GameFilterTexts&) = default;
};

// Reads and checks the texts; throws Error with a message naming the filter (a range that is
// not one, A > B, a range beyond what a game can have, a number outside 1–25 or repeated, more
// than 15 fixed or 10 excluded numbers, a number both fixed and excluded).
GameFilters read_game_filters(const GameFilterTexts& texts);
// The texts that read back to these filters ("4–6", "01 02 13").
GameFilterTexts game_filter_texts(const GameFilters& filters);

// The share of the real draws that had each value of a filter (the sum in bins of 10 from 120),
// as the configuration tab shows it beside the filter; values no draw had are left out.
struct ValueShare {
  CountRange values;
  int count = 0;
  double percentage = 0;  // count ÷ draws × 100
  std::string text;       // "5 primos: 32.40% (1238 concursos)"
};
std::vector<ValueShare> history_shares(std::span<const EventRecord> events, GameFilter filter,
                                       int column = 1);
// The share of the real draws inside a range: "4–6: 78.40% dos concursos (2996)".
std::string range_share_text(std::span<const EventRecord> events, GameFilter filter,
                             const CountRange& range, int column = 1);

// The two counts a run enumerates its games by: how many odd numbers a game has, and how many it
// keeps from the draw before (the repeated numbers).
enum class DrawCount { odd, repeated };
// The share of the real draws that had each count ("7 ímpares: 30.85% (1180 concursos)"); for
// the repeated count, over the draws that have one before them.
std::vector<ValueShare> history_shares(std::span<const EventRecord> events, DrawCount count);
// The share of those draws inside a range; its text "6–9 ímpares: 78.40% (2996 concursos)",
// "7 repetidas: …", "Livre: 100.00% (…)".
ValueShare range_share(std::span<const EventRecord> events, DrawCount count,
                       const CountRange& range);
// A share in a few characters, for a narrow place beside its choice: "30.85%".
std::string brief_share_text(const ValueShare& share);

// A range as typed: "A-B", "A–B", "A a B" or one number; nullopt for the empty text and "Livre"
// (any case). Throws Error naming `field` when it is none of these or A > B.
std::optional<CountRange> read_count_range(std::string_view text, std::string_view field);
// "4–6", or "5" for a range of one value.
std::string range_text(const CountRange& range);

}  // namespace dezamar
