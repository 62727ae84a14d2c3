// The tests a run puts its candidates through before it scores them, block by block on both
// instruction sets, against the same tests written from their definitions one game at a time.
#include "generation/cheap_tests.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "analysis/features.hpp"
#include "generation/configuration.hpp"
#include "generation/filters.hpp"
#include "generation/game_filters.hpp"

namespace dezamar {
namespace {

// Bit n - 1 stands for number n. Each step takes the lowest set bit and then clears it, so the
// numbers come out in ascending order: binary 10110 gives 2, 3, 5. A zero mask gives an empty
// list.
std::vector<int> numbers_of(std::uint32_t mask) {
  std::vector<int> numbers;
  for (; mask; mask &= mask - 1) numbers.push_back(std::countr_zero(mask) + 1);
  return numbers;
}

// `size` numbers drawn at random from those of `from`.
std::uint32_t random_subset(std::uint32_t from, int size, std::mt19937& random) {
  std::vector<int> numbers = numbers_of(from);
  // Shuffling and keeping the first `size` entries draws without repetition. `size` must not
  // exceed the count of numbers in `from`, since the loop below indexes that far.
  std::shuffle(numbers.begin(), numbers.end(), random);
  std::uint32_t mask = 0;
  for (int i = 0; i < size; ++i) mask |= 1u << (numbers[i] - 1);
  return mask;
}

// The reference sum, added number by number. It reaches 270 for 11 to 25, the largest game, which
// is why the tables indexed by sum have 271 entries.
int sum_of(std::uint32_t mask) {
  int sum = 0;
  for (int n : numbers_of(mask)) sum += n;
  return sum;
}

// A group of candidates sharing a kept part, with everything the tests read.
struct Group {
  // Only the numbers a candidate adds to the kept part; the whole game is this mask joined with
  // the kept one.
  std::vector<std::uint32_t> mask;
  // The sum covers the added numbers alone, and the rank is the candidate's bit position in
  // `drawn`.
  std::vector<std::int32_t> sum, rank;
  std::array<std::vector<std::uint32_t>, COUNT_WORDS> counts;
  std::array<std::uint64_t, 4> drawn{};
  CheapInputs in;
};

// Builds one random group: 5 to 15 kept numbers shared by all candidates, and for each candidate
// enough others to complete a game. With 15 kept, nothing is left to add, so every candidate has a
// zero mask and a zero sum.
Group random_group(int count, std::mt19937& random) {
  Group g;
  const int kept = std::uniform_int_distribution<int>(5, 15)(random);
  const std::uint32_t everything = (1u << HIGHEST_NUMBER) - 1;
  const std::uint32_t kept_mask = random_subset(everything, kept, random);
  // Padded by a block, as the run's columns are.
  const auto padded = static_cast<std::size_t>(count + CANDIDATE_BLOCK);
  g.mask.assign(padded, 0);
  g.sum.assign(padded, 0);
  g.rank.assign(padded, 0);
  for (auto& column : g.counts) column.assign(padded, 0);
  for (int i = 0; i < count; ++i) {
    // Drawing from outside the kept part keeps the two disjoint, so sums and count words of the
    // parts can simply be added.
    const std::uint32_t absent = random_subset(everything & ~kept_mask, GAME_SIZE - kept, random);
    g.mask[i] = absent;
    g.sum[i] = sum_of(absent);
    // The rank is drawn independently of the mask; only its bit in `drawn` matters to the history
    // test. Ranks up to 251 fit in the 256 bits there.
    g.rank[i] = std::uniform_int_distribution<int>(0, 251)(random);
    const CountWords words = count_words(absent);
    // Each word of a candidate goes to its own column, so a block of candidates can be read from
    // consecutive entries.
    for (int w = 0; w < COUNT_WORDS; ++w) g.counts[w][i] = words[w];
  }
  // Random words mark about half of the ranks as drawn, so both answers of the history test turn
  // up.
  for (std::uint64_t& word : g.drawn) word = std::uniform_int_distribution<std::uint64_t>()(random);
  g.in.mask = g.mask.data();
  g.in.sum = g.sum.data();
  g.in.drawn_rank = g.rank.data();
  for (int w = 0; w < COUNT_WORDS; ++w) g.in.counts[w] = g.counts[w].data();
  g.in.count = count;
  g.in.kept_mask = kept_mask;
  g.in.kept_sum = sum_of(kept_mask);
  g.in.kept_counts = count_words(kept_mask);
  g.in.drawn = g.drawn.data();
  return g;
}

// What one pass over a group yields. Equality compares all three members, so a single expectation
// covers the tallies, the pass bits and the order of the passing candidates.
struct Outcome {
  std::array<std::int64_t, CANDIDATE_TESTS> tally{};
  std::vector<std::uint8_t> bits;
  std::vector<int> passed;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The first test each game fails, from the definitions, in the run's order.
Outcome expected_outcome(const Configuration& c, const std::array<char, 271>& force,
                         const Group& g) {
  Outcome out;
  // One byte per block, rounded up: with blocks of eight, 9 candidates need (9 + 7) / 8 = 2 bytes.
  out.bits.assign(static_cast<std::size_t>(g.in.count + CANDIDATE_BLOCK - 1) / CANDIDATE_BLOCK, 0);
  const GamePredicate predicate(c.filters);
  for (int i = 0; i < g.in.count; ++i) {
    const std::uint32_t mask = g.in.kept_mask | g.mask[i];
    const std::vector<int> numbers = numbers_of(mask);
    const int sum = sum_of(mask);
    // The chain below stops at the first failing test, so its order decides which tally a
    // candidate failing several of them goes to.
    int failed = PASSED;
    if (!quadrant_matches(numbers, c.quadrants)) {
      failed = FAILED_QUADRANTS;
    } else if (!rule_11_22_matches(numbers, c.rule_11_22)) {
      failed = FAILED_RULE;
    } else if (const auto filter = predicate.first_failure(mask, sum)) {
      // Each filter has a tally slot of its own, offset from FAILED_FILTER by the filter's value.
      failed = FAILED_FILTER + static_cast<int>(*filter);
    } else if ((g.drawn[g.rank[i] / 64] >> (g.rank[i] % 64)) & 1u) {
      // Rank 130, for example, is bit 2 of word 2.
      failed = FAILED_HISTORY;
    } else if (!force[sum]) {
      failed = FAILED_FORCE;
    }
    // Each candidate is counted exactly once, under PASSED or its first failure, so the tallies
    // add up to the group's size.
    ++out.tally[failed];
    if (failed == PASSED) {
      out.passed.push_back(i);
      out.bits[i / CANDIDATE_BLOCK] |= static_cast<std::uint8_t>(1u << (i % CANDIDATE_BLOCK));
    }
  }
  return out;
}

// Runs the block code on one instruction set and gathers its output in the same form as the
// reference, so the two can be compared directly.
Outcome outcome_on(VectorPath path, const CheapTests& tests, const Group& g) {
  Outcome out;
  out.bits.assign(static_cast<std::size_t>(g.in.count + CANDIDATE_BLOCK - 1) / CANDIDATE_BLOCK, 0);
  // There is a block of room beyond the candidates, and -1, which is no valid index, shows up in
  // the comparison if a reported entry was never written.
  std::vector<int> passed(static_cast<std::size_t>(g.in.count + CANDIDATE_BLOCK), -1);
  const int n =
      run_cheap_tests(tests, g.in, out.tally.data(), out.bits.data(), passed.data(), path);
  // Only the first n entries are results; whatever lies after them is ignored.
  out.passed.assign(passed.begin(), passed.begin() + n);
  return out;
}

struct Setting {
  const char* name;
  std::function<void(Configuration&)> set;
};

// Filters are set as texts and go through read_game_filters; fields that `set` leaves alone keep
// their default text.
GameFilters filters_of(const std::function<void(GameFilterTexts&)>& set) {
  GameFilterTexts texts;
  set(texts);
  return read_game_filters(texts);
}

// The position in this table becomes the test's name, so inserting an entry renumbers those after
// it.
const Setting SETTINGS[] = {
    {"every test free", [](Configuration&) {}},
    {"quadrants and the 11–22 rule",
     [](Configuration& c) {
       c.quadrants = {{"Quadrante 2", {std::string(MODE_EXACT), 3}},
                      {"Quadrante 5", {std::string(MODE_EXACT), 2}}};
       c.rule_11_22 = "Pelo menos um";
     }},
    {"a complete quadrant",
     [](Configuration& c) {
       c.quadrants = {{"Quadrante 1", {std::string(MODE_COMPLETE), 0}}};
     }},
    {"fixed, excluded, primes and Fibonacci",
     [](Configuration& c) {
       c.filters = filters_of([](GameFilterTexts& t) {
         t.fixed = "7";
         t.excluded = "25";
         t.primes = "4-6";
         t.fibonacci = "3-4";
       });
     }},
    {"frame, multiples of 3 and sum",
     [](Configuration& c) {
       c.filters = filters_of([](GameFilterTexts& t) {
         t.frame = "9-11";
         t.multiples_of_3 = "4-5";
         // The mean sum of a random game is 15 x 13 = 195, the middle of this range, so games are
         // dropped on both sides and many remain.
         t.sum = "180-210";
       });
     }},
    {"runs and columns after a quadrant and one category",
     [](Configuration& c) {
       c.quadrants = {{"Quadrante 3", {std::string(MODE_EXACT), 3}}};
       c.rule_11_22 = "Somente 22";
       c.filters = filters_of([](GameFilterTexts& t) {
         t.max_run = "2-4";
         t.columns[1] = "2-4";
         t.columns[4] = "3";
       });
     }},
};

class CheapTestsOnBothPaths : public testing::TestWithParam<Setting> {};

// Groups of every length from a single candidate to a few blocks, so that the last block of a
// group is short as often as it is full.
TEST_P(CheapTestsOnBothPaths, TheDefinitionsOutcomeForEveryCandidate) {
  // The fixed seed repeats the same groups on every run with a given standard library, so a
  // failing count can be reproduced.
  std::mt19937 random(20240611);
  Configuration c;
  GetParam().set(c);
  std::array<char, 271> force{};
  // About three sums in four are let through; entries below LEAST_SUM stay zero.
  for (int sum = LEAST_SUM; sum <= 270; ++sum) force[sum] = random() % 4 != 0;
  // Built once per setting and reused for all 40 groups, as only the candidates change between
  // them.
  const CheapTests tests = make_cheap_tests(c, GamePredicate(c.filters), force);
  std::array<std::int64_t, CANDIDATE_TESTS> seen{};
  for (int count = 1; count <= 40; ++count) {
    SCOPED_TRACE(count);
    const Group g = random_group(count, random);
    const Outcome expected = expected_outcome(c, force, g);
    // Tallied from the reference, so the checks after the loop judge the variety of the random
    // input, not the code under test.
    for (std::size_t t = 0; t < seen.size(); ++t) seen[t] += expected.tally[t];
    EXPECT_EQ(outcome_on(VectorPath::baseline, tests, g), expected);
    // The wide path is run only where vector_path() selects it; elsewhere the baseline alone is
    // checked.
    if (vector_path() == VectorPath::wide) {
      EXPECT_EQ(outcome_on(VectorPath::wide, tests, g), expected);
    }
  }
  // The setting's tests do drop candidates, and some pass them all.
  EXPECT_GT(seen[PASSED], 0);
  // Without such failures the comparisons above could agree while never exercising these tests.
  EXPECT_GT(seen[FAILED_HISTORY], 0);
  EXPECT_GT(seen[FAILED_FORCE], 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, CheapTestsOnBothPaths, testing::ValuesIn(SETTINGS),
                         [](const testing::TestParamInfo<Setting>& info) {
                           // Test names may hold only letters, digits and underscores, which the
                           // settings' descriptions do not respect, so the index is used.
                           return "setting_" + std::to_string(info.index);
                         });

// The candidates offered to the kept set: those that passed and whose estimate, with the
// margin, is not below the floor; an estimate exactly at it is offered, and an infinite margin
// or floor behaves as the comparison does.
TEST(SelectAboveFloor, PassedAndNotBelowTheFloor) {
  std::mt19937 random(7);
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double margin;
    double floor;
  };
  // A floor of minus infinity rejects nothing that passed. The infinite margin makes some
  // estimates 80 - infinity, and adding the margin back gives NaN. With margin 0, the value 50.25
  // is exact in binary and tests plain equality with the floor.
  const Case cases[] = {{1e-9, 50.0}, {1e-9, -infinity}, {infinity, 80.0}, {0.0, 50.25}};
  for (const Case& k : cases) {
    // Lengths just below, at and just above one block of eight, then a short last block after two
    // full ones (23), then full blocks only (64).
    for (int count : {1, 7, 8, 9, 23, 64}) {
      SCOPED_TRACE(testing::Message() << "floor " << k.floor << ", " << count << " candidates");
      std::vector<double> index(static_cast<std::size_t>(count + CANDIDATE_BLOCK), 0.0);
      std::vector<std::uint8_t> bits(static_cast<std::size_t>(count + 7) / 8, 0);
      std::vector<int> expected;
      for (int i = 0; i < count; ++i) {
        // Some right at the floor less the margin.
        index[i] = random() % 3 == 0 ? k.floor - k.margin : (random() % 10000) / 100.0;
        const bool passed = random() % 4 != 0;
        bits[i / 8] |= static_cast<std::uint8_t>(passed << (i % 8));
        // Written as "not below" because every comparison with NaN is false: a NaN sum counts as
        // offered here, while >= would drop it.
        if (passed && !(index[i] + k.margin < k.floor)) expected.push_back(i);
      }
      // Where vector_path() is itself the baseline, the same path simply runs twice.
      for (VectorPath path : {VectorPath::baseline, vector_path()}) {
        std::vector<int> selected(static_cast<std::size_t>(count + CANDIDATE_BLOCK), -1);
        const int n = select_above_floor(index.data(), bits.data(), count, k.margin, k.floor,
                                         selected.data(), path);
        // The selected indexes must also come in ascending order, as the loop above collects them.
        EXPECT_EQ(std::vector<int>(selected.begin(), selected.begin() + n), expected);
      }
    }
  }
}

// The words of disjoint parts add up to the whole game's, field by field.
TEST(CountWords, DisjointPartsAddUp) {
  std::mt19937 random(3);
  const std::uint32_t everything = (1u << HIGHEST_NUMBER) - 1;
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t game = random_subset(everything, GAME_SIZE, random);
    // The part has 0 to 15 numbers, so either side of the split can be empty.
    const std::uint32_t part = random_subset(game, static_cast<int>(random() % 16), random);
    CountWords sum = count_words(part);
    const CountWords rest = count_words(game & ~part);
    // Whole words are added at once, which works only while no field overflows into its neighbour.
    for (int w = 0; w < COUNT_WORDS; ++w) sum[w] += rest[w];
    EXPECT_EQ(sum, count_words(game));
    // Each field is also checked against a plain bit count of the game, since an error in
    // count_words common to both parts and the whole would still add up.
    for (int field = 0; field < COUNT_FIELDS; ++field)
      EXPECT_EQ(field_count(sum, field), std::popcount(game & field_numbers(field)));
  }
}

}  // namespace
}  // namespace dezamar
