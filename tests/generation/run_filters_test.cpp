// The filters of the game's numbers and the ranges of odd and repeated numbers in a whole run:
// its counters against a brute force over every game there is, and its ranked games against the
// reference scorer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>

#include "analysis/history_defaults.hpp"
#include "base/dates.hpp"
#include "generation/configuration.hpp"
#include "generation/configuration_form.hpp"
#include "generation/game_filters.hpp"
#include "generation/run.hpp"
#include "reference.hpp"
#include "sample_data.hpp"

namespace dezamar {
namespace {

using test_data::sample;

// Every force accepted and the lunar analysis off: only the filters of the numbers, the
// quadrants, the 11–22 rule and the past draws remove games, so the brute force needs no score.
ConfigurationForm open_texts() {
  const Stats& stats = sample();
  ConfigurationForm t;
  // The run is for the draw after the last one in the sample: number one higher, date one day
  // later. Fields not set here keep the form's defaults, which the tests then change as they need.
  t.future_number = std::to_string(stats.events.back().event_number + 1);
  t.future_date = iso_text(*next_day(stats.events.back().event_date));
  t.lunar_selection = "Desativada";
  t.ticked_forces = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22};
  return t;
}

// Bit n - 1 stands for number n. mask &= mask - 1 clears the lowest set bit, so the numbers come
// out ascending: 0b10011 gives 1, 2, 5, and an empty mask gives an empty list.
std::vector<int> numbers_of(std::uint32_t mask) {
  std::vector<int> numbers;
  for (; mask; mask &= mask - 1) numbers.push_back(std::countr_zero(mask) + 1);
  return numbers;
}

// Every game there is, put through the tests in the run's order, written from their definitions.
// The force of a game follows from its sum: the reference scorer's, on the first game of each sum.
GenerationMetadata brute_force(const Configuration& c, const Stats& stats) {
  std::map<int, bool> accepted_by_sum;
  const auto force_accepted = [&](const std::vector<int>& numbers, int sum) {
    // try_emplace puts in a false placeholder and tells through added whether the sum is new, so
    // the scorer runs once for each sum: at most 151 times, for sums from 120 (1 to 15) to 270 (11
    // to 25).
    const auto [at, added] = accepted_by_sum.try_emplace(sum, false);
    if (added) {
      Combination game{};
      std::copy(numbers.begin(), numbers.end(), game.begin());
      at->second = c.accepted_forces.contains(reference::score(game, c, stats).force);
    }
    return at->second;
  };
  GenerationMetadata m;
  m.filters_on = filters_on(c.filters);
  const std::uint32_t last = number_mask(stats.events.back().numbers);
  const GameFilters& f = c.filters;
  const auto fails = [](const std::optional<CountRange>& range, int value) {
    return range && !range->contains(value);
  };
  const auto count = [&](GameFilter filter) { ++m.eliminated_by_filter[static_cast<int>(filter)]; };
  // The games as the 15-bit subsets of 25 bits, the next from each by Gosper's step.
  for (std::uint32_t g = (1u << GAME_SIZE) - 1; g < (1u << HIGHEST_NUMBER);) {
    // g moves on before the tests, since the for has no step of its own and the tests leave by
    // continue; mask keeps the current game. With four bits, 0b0111 has low 1 and ripple 0b1000,
    // and (0b1111 >> 2) / 1 adds 0b11, giving 0b1011. After the highest game the step passes bit
    // 24, which ends the loop and still fits 32 bits.
    const std::uint32_t mask = g;
    const std::uint32_t low = g & -g, ripple = g + low;
    g = ripple | (((g ^ ripple) >> 2) / low);

    // Games outside the repeated range are not counted at all, neither as examined nor as
    // eliminated, so this line must stay before the increment.
    if (!repeated_counts(c).contains(std::popcount(mask & last))) continue;
    ++m.examined;
    const std::vector<int> numbers = numbers_of(mask);
    int odd = 0;
    for (int n : numbers) odd += n % 2;
    // From here each game ends in exactly one counter, that of the first test it fails, so
    // changing the order of the tests changes the counts even though the approved games stay the
    // same.
    if (!odd_counts(c).contains(odd)) {
      ++m.eliminated_odd;
      continue;
    }
    if (!quadrant_matches(numbers, c.quadrants)) {
      ++m.eliminated_quadrants;
      continue;
    }
    if (!rule_11_22_matches(numbers, c.rule_11_22)) {
      ++m.eliminated_rule;
      continue;
    }
    const auto has = [&](int n) {
      return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
    };
    const auto in = [&](std::initializer_list<int> set) {
      return static_cast<int>(std::count_if(set.begin(), set.end(), has));
    };
    // One pass gives the sum and the longest run of consecutive numbers: for 1 2 3 5 6, run goes
    // 1, 2, 3, 0, 1, 2 and longest stays 3.
    int sum = 0, run = 0, longest = 0;
    for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
      sum += has(n) ? n : 0;
      run = has(n) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    // Column 1 is 1, 6, 11, 16, 21. The five columns share one counter, so it is enough that any
    // of them fails.
    bool column_fails = false;
    for (int col = 1; col <= 5; ++col)
      column_fails = column_fails ||
                     fails(f.columns[col - 1], in({col, col + 5, col + 10, col + 15, col + 20}));
    // This chain fixes which filter is charged when a game fails several: a game that lacks a
    // fixed number and holds an excluded one counts under fixed. Empty fixed and excluded lists
    // stop nothing, as all_of is true and any_of false on no elements.
    if (!std::all_of(f.fixed.begin(), f.fixed.end(), has)) {
      count(GameFilter::fixed);
    } else if (std::any_of(f.excluded.begin(), f.excluded.end(), has)) {
      count(GameFilter::excluded);
    } else if (fails(f.primes, in({2, 3, 5, 7, 11, 13, 17, 19, 23}))) {
      count(GameFilter::primes);
    } else if (fails(f.fibonacci, in({1, 2, 3, 5, 8, 13, 21}))) {
      count(GameFilter::fibonacci);
    } else if (fails(f.frame, in({1, 2, 3, 4, 5, 6, 10, 11, 15, 16, 20, 21, 22, 23, 24, 25}))) {
      count(GameFilter::frame);
    } else if (fails(f.multiples_of_3, in({3, 6, 9, 12, 15, 18, 21, 24}))) {
      count(GameFilter::multiples_of_3);
    } else if (fails(f.sum, sum)) {
      count(GameFilter::sum);
    } else if (fails(f.max_run, longest)) {
      count(GameFilter::max_run);
    } else if (column_fails) {
      count(GameFilter::columns);
    } else if (stats.was_drawn(mask)) {
      ++m.eliminated_history;
    } else if (!force_accepted(numbers, sum)) {
      ++m.eliminated_force;
    } else {
      ++m.approved;
    }
  }
  return m;
}

std::int64_t total(const GenerationMetadata& m) {
  std::int64_t sum = m.eliminated_history + m.eliminated_odd + m.eliminated_quadrants +
                     m.eliminated_rule + m.eliminated_force + m.eliminated_lunar + m.approved;
  for (std::int64_t e : m.eliminated_by_filter) sum += e;
  return sum;
}

// The run on the sample base on `threads` threads (0: every core).
GenerationResult run_on(const Configuration& c, unsigned threads, bool exact_only = false) {
  RunOptions options;
  options.threads = threads;
  options.exact_only = exact_only;
  return run_generation(c, sample(), options);
}

struct FilterSet {
  const char* name;
  std::function<void(ConfigurationForm&)> set;
};

// The first set is also used by position, as FILTER_SETS[0], and must stay first. The sets vary
// the spelling of the texts: Livre and livre, 4-6 and 4 a 6. The last one, with 15 repeated
// numbers, leaves a single game to examine: the last draw itself.
const FilterSet FILTER_SETS[] = {
    {"the whole game",
     [](ConfigurationForm& t) {
       t.exact_odd = "Livre";
       t.exact_repeat = "Livre";
     }},
    {"ranges of odd and repeated, primes and sum",
     [](ConfigurationForm& t) {
       t.exact_odd = "6-9";
       t.exact_repeat = "8-10";
       t.filters.primes = "4-6";
       t.filters.sum = "170-220";
     }},
    {"fixed, excluded, frame and runs over every repeated count",
     [](ConfigurationForm& t) {
       t.exact_odd = "livre";
       t.exact_repeat = "livre";
       t.filters.fixed = "1 2";
       t.filters.excluded = "25";
       t.filters.frame = "9-11";
       t.filters.max_run = "2-5";
     }},
    {"exact counts with Fibonacci, multiples of 3, columns, a quadrant and the 11–22 rule",
     [](ConfigurationForm& t) {
       t.filters.fibonacci = "3-5";
       t.filters.multiples_of_3 = "4 a 6";
       t.filters.columns[0] = "2-4";
       t.filters.columns[4] = "2-3";
       t.quadrant_modes[2] = "Quantidade exata";
       t.quadrant_values[2] = "3";
       t.rule_11_22 = "Pelo menos um";
     }},
    {"every number of the last draw", [](ConfigurationForm& t) { t.exact_repeat = "15"; }},
};

// googletest registers these cases under FilterSets/FilteredRun, so the plain tests below can use
// the suite name FilteredRun without this fixture.
class FilteredRun : public testing::TestWithParam<FilterSet> {};

TEST_P(FilteredRun, CountersAreTheBruteForceCountsOverEveryGame) {
  const Stats& stats = sample();
  ConfigurationForm texts = open_texts();
  GetParam().set(texts);
  const Configuration c = texts.read();
  const GenerationMetadata expected = brute_force(c, stats);
  // Checks the brute force itself: every game examined has to land in one counter.
  EXPECT_EQ(total(expected), expected.examined);
  // One thread, then every core: sharing out the games may change neither the counters nor the
  // number of records.
  for (unsigned threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    const GenerationResult result = run_on(c, threads);
    EXPECT_EQ(result.metadata, expected);
    EXPECT_EQ(result.records.size(), std::min<std::int64_t>(50, expected.approved));
  }
}

INSTANTIATE_TEST_SUITE_P(FilterSets, FilteredRun, testing::ValuesIn(FILTER_SETS),
                         [](const testing::TestParamInfo<FilterSet>& info) {
                           // Test names may hold letters, digits and underscores, so the index is
                           // used instead of name, which has spaces and commas.
                           return "set_" + std::to_string(info.index);
                         });

TEST(FilteredRun, TheWholeGameExaminesEveryGame) {
  ConfigurationForm texts = open_texts();
  FILTER_SETS[0].set(texts);
  const GenerationResult result = run_generation(texts.read(), sample());
  // 25 numbers taken 15 at a time, C(25, 15) = 3,268,760. With no other test left to remove games,
  // approved falls short of that by the past draws, which works out when drawn_masks lists each
  // distinct draw once.
  EXPECT_EQ(result.metadata.examined, 3'268'760);
  EXPECT_EQ(result.metadata.approved,
            3'268'760 - static_cast<std::int64_t>(sample().drawn_masks.size()));
  EXPECT_EQ(result.metadata.filters_on, 0u);
}

// With ranges of counts each game is scored with its own counts: the ranked list is the
// reference's, bit for bit, on the fast and the exact paths.
TEST(FilteredRun, RankedGamesAreTheReferenceScoresOfTheApprovedOnes) {
  const Stats& stats = sample();
  ConfigurationForm texts = open_texts();
  texts.lunar_selection = "Lua Cheia";
  texts.exact_odd = "7-8";
  texts.exact_repeat = "9-10";
  texts.filters.primes = "5";
  texts.filters.sum = "190-200";
  texts.filters.excluded = "13";
  const Configuration c = texts.read();

  std::vector<ScoreRecord> expected;
  const std::uint32_t last = number_mask(stats.events.back().numbers);
  const GamePredicate predicate(c.filters);
  for (std::uint32_t g = (1u << GAME_SIZE) - 1; g < (1u << HIGHEST_NUMBER);) {
    const std::uint32_t mask = g;
    const std::uint32_t low = g & -g, ripple = g + low;
    g = ripple | (((g ^ ripple) >> 2) / low);
    if (!repeated_counts(c).contains(std::popcount(mask & last))) continue;
    // 0x1555555 has the even bit positions 0 to 24 set, which stand for the 13 odd numbers from 1
    // to 25. No test of force follows, because open_texts() accepts them all.
    if (!odd_counts(c).contains(std::popcount(mask & 0x1555555u))) continue;
    if (predicate.first_failure(mask, game_value(GameFilter::sum, mask))) continue;
    if (stats.was_drawn(mask)) continue;
    const std::vector<int> numbers = numbers_of(mask);
    Combination game{};
    std::copy(numbers.begin(), numbers.end(), game.begin());
    expected.push_back(reference::score(game, c, stats));
  }
  std::sort(expected.begin(), expected.end(), reference::ranks_above);
  // There must be far more games than the 200 kept below, or the cut of the list would go
  // untested.
  ASSERT_GT(expected.size(), 1000u);

  for (bool exact_only : {false, true}) {
    SCOPED_TRACE(exact_only);
    Configuration kept = c;
    kept.result_quantity = 200;
    RunOptions options;
    options.exact_only = exact_only;
    const GenerationResult result = run_generation(kept, stats, options);
    EXPECT_EQ(result.metadata.approved, static_cast<std::int64_t>(expected.size()));
    ASSERT_EQ(result.records.size(), 200u);
    for (std::size_t i = 0; i < 200; ++i)
      ASSERT_TRUE(reference::same_bits(result.records[i], expected[i])) << "rank " << i + 1;
  }
}

// A run passes over the candidates that cannot beat its floor and counts them without scoring
// them: with the tab's forces and the lunar score, its counters are still the brute force's and
// its ranked list is that of the run that takes every approved game through the exact path.
TEST(FilteredRun, CandidatesPassedOverAreCountedAndRankedAsIfScored) {
  const Stats& stats = sample();
  struct Case {
    const char* odd;
    const char* repeated;
    const char* quantity;
  };
  const Case cases[] = {
      {"Livre", "Livre", "50"},  // every game
      {"7", "Livre", "1"},       // as the live count runs
      {"6-8", "8-10", "300"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.odd) + " / " + test.repeated + " / " + test.quantity);
    ConfigurationForm texts = open_texts();
    texts.lunar_selection = std::string(LUNAR_AUTOMATIC);
    texts.ticked_forces = default_ticked_forces(stats);
    texts.exact_odd = test.odd;
    texts.exact_repeat = test.repeated;
    texts.result_quantity = test.quantity;
    const Configuration c = texts.read();
    const GenerationMetadata expected = brute_force(c, stats);
    // If the forces removed nothing, the counting of rejected games that are passed over would not
    // be put to the test.
    ASSERT_GT(expected.eliminated_force, 0);
    const GenerationResult exact = run_on(c, 0, true);
    EXPECT_EQ(exact.metadata, expected);
    for (unsigned threads : {1u, 0u}) {
      SCOPED_TRACE(threads);
      const GenerationResult result = run_on(c, threads);
      EXPECT_EQ(result.metadata, expected);
      ASSERT_EQ(result.records.size(), exact.records.size());
      for (std::size_t i = 0; i < exact.records.size(); ++i)
        ASSERT_TRUE(reference::same_bits(result.records[i], exact.records[i])) << "rank " << i + 1;
    }
  }
}

// The probe names the filter of the numbers that drops it.
TEST(FilteredRun, TheProbeNamesTheFilterThatDropsIt) {
  const Stats& stats = sample();
  ConfigurationForm texts = open_texts();
  texts.exact_odd = "Livre";
  texts.exact_repeat = "Livre";
  texts.filters.excluded = "25";
  texts.filters.sum = "150-160";
  const Configuration c = texts.read();
  struct Case {
    Combination game;
    const char* eliminated_by;
  };
  // The first game adds up to 130 and so fails the sum as well, but excluded is tested first and
  // gives the name. The other two do not hold 25, so 120 fails on the sum and 156, within 150-160,
  // passes.
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25}, "excluded"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "sum"},  // 120
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 22, 23, 24}, ""},     // 156
  };
  for (const Case& test : cases) {
    Combination game = test.game;
    std::sort(game.begin(), game.end());
    SCOPED_TRACE(signature(game));
    const GenerationResult result = run_generation(c, stats, {.probe = game});
    ASSERT_TRUE(result.probe);
    const std::optional<Elimination> dropped = result.probe->eliminated_by;
    EXPECT_EQ(dropped ? key_of(*dropped) : std::string_view(), test.eliminated_by);
  }
}

}  // namespace
}  // namespace dezamar
