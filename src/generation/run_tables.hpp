#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "generation/cheap_tests.hpp"
#include "generation/exact_mean.hpp"
#include "generation/score_context.hpp"

// The pieces a generation run is made of, worked out before its loop: the tables of everything
// that depends on a few small counts, the choices of absent numbers, and the kept parts of the
// last draw. Each candidate is a kept part S of the last draw merged with a choice E of the
// numbers absent from it; what depends on S alone or on E alone is computed once for it.

namespace dezamar {

inline constexpr int LAST_DRAW_SIZE = GAME_SIZE;
inline constexpr int ABSENT_SIZE = HIGHEST_NUMBER - GAME_SIZE;
inline constexpr int QUADRANT_CODES = 6 * 6 * 6 * 6 * 6;  // five base-6 digits, one per quadrant

// The code of a quadrant's five numbers (bits 5q..5q+4 of a mask) by those five bits: how many
// of them there are, as digit q of the base-6 code.
inline constexpr std::array<std::array<int, 32>, 5> QUADRANT_DIGITS = [] {
  std::array<std::array<int, 32>, 5> digits{};
  for (int q = 0, weight = 1; q < 5; ++q, weight *= 6)
    for (int bits = 0; bits < 32; ++bits) digits[q][bits] = std::popcount(unsigned(bits)) * weight;
  return digits;
}();

// The game's five quadrant counts as one code; the codes of disjoint parts add up.
inline int quadrant_code(std::uint32_t mask) {
  int code = 0;
  for (int q = 0; q < 5; ++q) code += QUADRANT_DIGITS[q][(mask >> (5 * q)) & 31u];
  return code;
}
// The game's 11–22 category, as an index in Category order (both, only 11, only 22, neither),
// from its bits for 11 and 22.
inline int category_index(std::uint32_t mask) {
  static_assert(static_cast<int>(Category::both) == 0 && static_cast<int>(Category::only_11) == 1 &&
                static_cast<int>(Category::only_22) == 2 &&
                static_cast<int>(Category::neither) == 3);
  const int has_11 = static_cast<int>((mask >> 10) & 1u);
  const int has_22 = static_cast<int>((mask >> 21) & 1u);
  return 3 - 2 * has_11 - has_22;
}

// The last draw L and the ten numbers A absent from it, ascending.
struct DrawParts {
  std::array<int, LAST_DRAW_SIZE> last{};
  std::array<int, ABSENT_SIZE> absent{};
};
// Throws Error when the last draw does not hold 15 distinct numbers.
DrawParts split_at_last_draw(std::uint32_t last_mask);

// What five consecutive positions of the last draw give a kept part, by which of them it keeps
// (bit i for the i-th): the kept numbers' figures and the fixed-point sums of the means of both
// sides.
struct KeptGroup {
  std::uint32_t mask = 0;
  int sum = 0;
  int odd = 0;
  int code = 0;
  CountWords counts{};
  FixedSum permanence;     // over the kept numbers
  FixedSum exit;           // over the exited ones
  double moon_number = 0;  // plain sums over the kept numbers
  double moon_stay = 0;
  FixedSum moon_number_exact;  // the same, exactly
  FixedSum moon_stay_exact;
};
inline constexpr int KEPT_GROUPS = 3;  // the 15 positions of the last draw, five by five

// A table of doubles by quadrant code, shared by the copies of a run's tables: the tables of
// each count of the last draw's numbers kept differ only in their repeat figures.
class QuadrantTable {
 public:
  QuadrantTable() = default;
  explicit QuadrantTable(std::vector<double> values)
      : values_(std::make_shared<const std::vector<double>>(std::move(values))),
        data_(values_->data()) {}

  double operator[](std::size_t code) const { return data_[code]; }
  const double* data() const { return data_; }
  std::size_t size() const { return values_ ? values_->size() : 0; }
  const double* begin() const { return data_; }
  const double* end() const { return data_ + size(); }

 private:
  std::shared_ptr<const std::vector<double>> values_;
  const double* data_ = nullptr;
};

// Everything of the scores and filters that depends only on the configuration, the statistics
// and a small count: by quadrant code, by 11–22 category, by sum of the numbers; one set for
// each count of the last draw's numbers the run keeps.
struct RunTables {
  QuadrantTable quadrant_score;         // by quadrant code: the quadrant distribution score
  QuadrantTable moon_quadrant;          // by quadrant code: the lunar quadrant component
  std::array<SumScores, 271> by_sum{};  // 15 numbers of 1..25 sum to 120..270
  CheapTests cheap;                     // the tests before the scores
  // The same, flat, for the loop over the candidates.
  std::array<char, 271> force_accepted{};
  std::array<double, 271> second_step{};
  // By number: the terms of the kept part's means as fixed-point sums.
  NumberMap<FixedSum> permanence_fixed{};
  NumberMap<FixedSum> exit_fixed{};
  std::array<std::array<KeptGroup, 32>, KEPT_GROUPS> kept_groups{};
  double repeat_score = 0;  // every candidate keeps the same count of L
  double moon_repeat = 0;   // the lunar repeat component, likewise
};
RunTables make_run_tables(const ScoreContext& context, int repeated);
// The same tables for another count of the last draw's numbers kept: only the repeat figures
// depend on it.
RunTables with_repeated(RunTables tables, const ScoreContext& context, int repeated);

// What depends only on the choice E of absent numbers and the fast path reads.
struct AbsentChoice {
  std::uint32_t mask = 0;
  int sum = 0;
  int code = 0;
  double entry_strength = 0;
  double entry_delay = 0;
  double moon_number = 0;  // plain sums of the lunar terms over E
  double moon_entry = 0;
  int drawn_rank = 0;  // its positions in A as the index of past draws ranks them
  // By position i in L: the best substitution score of L[i] towards E.
  std::array<double, LAST_DRAW_SIZE> best_substitution{};
};

// The exact sums of the same choice, read only by the exact path.
struct AbsentExact {
  FixedSum moon_number;
  FixedSum moon_entry;
  std::array<double, GAME_SIZE> moon_number_terms{};  // for the general path of the means
  std::array<double, GAME_SIZE> moon_entry_terms{};
  std::array<FixedTerm, LAST_DRAW_SIZE> best_substitution{};
};

// The figures of every choice that the loop over the candidates reads, one array per field in
// the choices' order, each followed by a block of zeros so that a block starting at any choice
// can be read whole.
struct AbsentColumns {
  std::vector<std::uint32_t> mask;
  std::vector<std::int32_t> sum;
  std::vector<std::int32_t> code;
  std::vector<std::int32_t> drawn_rank;
  std::array<std::vector<std::uint32_t>, COUNT_WORDS> counts;
  std::vector<double> entry_strength;
  std::vector<double> entry_delay;
  std::vector<double> moon_number;
  std::vector<double> moon_entry;
  std::array<std::vector<double>, LAST_DRAW_SIZE> best_substitution;  // by position in L
};

// Every choice E of `size` absent numbers, grouped by their odd count (the odd filter leaves one
// group per kept part), and within a group by what the choice alone gives a game's index,
// highest first.
class AbsentChoices {
 public:
  AbsentChoices(const ScoreContext& context, const DrawParts& parts, int size);

  int count() const { return static_cast<int>(fast_.size()); }
  const AbsentChoice& operator[](int i) const { return fast_[i]; }
  const AbsentExact& exact(int i) const { return exact_[i]; }
  const AbsentColumns& columns() const { return columns_; }
  // The choices with `odd` odd numbers are [group_begin(odd), group_begin(odd + 1)).
  int group_begin(int odd) const { return group_begin_[odd]; }

 private:
  std::vector<AbsentChoice> fast_;
  std::vector<AbsentExact> exact_;
  AbsentColumns columns_;
  std::array<int, GAME_SIZE + 2> group_begin_{};
};

// What depends only on the kept part S of the last draw and the fast path reads.
struct KeptChoice {
  std::uint32_t mask = 0;
  int sum = 0;
  int odd = 0;
  int code = 0;
  CountWords counts{};
  double permanence_strength = 0;
  double exit_pressure = 0;
  double moon_number = 0;  // plain sums of the lunar terms over S
  double moon_stay = 0;
  std::array<int, ABSENT_SIZE> exited{};  // positions in L
  int exited_count = 0;
  double exited_inverse = 0;  // 1 / exited_count, 0 when nothing exits
};
// `positions`: bit i for L[i] kept.
KeptChoice make_kept_choice(const ScoreContext& context, const RunTables& tables,
                            const DrawParts& parts, std::uint32_t positions);

// The exact sums of the same part, read only by the exact path: built only for the parts whose
// games reach it.
struct KeptExact {
  FixedSum moon_number;
  FixedSum moon_stay;
  std::array<double, GAME_SIZE> moon_number_terms{};  // for the general path of the means
  std::array<double, GAME_SIZE> moon_stay_terms{};
};
KeptExact make_kept_exact(const ScoreContext& context, const RunTables& tables,
                          const DrawParts& parts, std::uint32_t positions);

// Every set of `size` positions of L, lexicographic, as bit sets; worked out once per size for
// the process.
const std::vector<std::uint32_t>& kept_parts(int size);

}  // namespace dezamar
