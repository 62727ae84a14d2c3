/*
 * Checks run_generation by comparing it with a slow brute-force run that enumerates every
 * candidate and scores it with the reference code. One group of tests does this on the sample
 * base, over several thread counts and both calculation paths. The rest use a history of three
 * draws, small enough to work out many counts by hand, and cover filter order, impossible
 * settings, the lunar minimum, probing, cancelling and ranking. The brute-force run applies its
 * filters in the same order as the generator, because each game is counted only under the first
 * test it fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <thread>

#include "analysis/stats.hpp"
#include "base/error.hpp"
#include "base/event.hpp"
#include "generation/configuration.hpp"
#include "generation/configuration_form.hpp"
#include "generation/run.hpp"
#include "reference.hpp"
#include "sample_data.hpp"

namespace {

using namespace dezamar;
using dezamar::test_data::sample;
using dezamar::test_data::ymd;

// Binomial coefficient. After step i the value is C(n - k + i, i), a whole number, so the division
// is exact as long as the multiplication comes first. For choose(5, 2) the value goes 1, 4, then 4
// * 5 / 2 = 10.
std::int64_t choose(int n, int k) {
  std::int64_t value = 1;
  for (int i = 1; i <= k; ++i) value = value * (n - k + i) / i;
  return value;
}

// Each candidate ends in exactly one of these counters, so the sum must equal `examined`. A new
// elimination counter has to be added here too, or the checks that rely on this sum fail.
std::int64_t total(const GenerationMetadata& m) {
  return m.eliminated_history + m.eliminated_odd + m.eliminated_quadrants + m.eliminated_rule +
         m.eliminated_force + m.eliminated_lunar + m.approved;
}

// The configuration tab at its defaults after a reload of the sample base.
Configuration sample_defaults(int repeated) {
  const Stats& stats = sample();
  ConfigurationForm t;
  t.future_number = std::to_string(stats.events.back().event_number + 1);
  t.future_date = iso_text(*next_day(stats.events.back().event_date));
  t.exact_repeat = std::to_string(repeated);
  // A force is ticked when it makes up at least 9 % of the draws: 20 occurrences in 200 draws are
  // 10 % and count, 16 are 8 % and do not. The share is divided as a double, since integer
  // division would give 0 for nearly every force.
  for (int f = 0; f <= 22; ++f)
    if (stats.global_force_counts[f] > 0 &&
        stats.global_force_counts[f] / static_cast<double>(stats.events.size()) * 100 >= 9)
      t.ticked_forces.push_back(f);
  return t.read();
}

// What a correct run must return: the counters over all candidates, and the complete approved
// list. Shorter runs are compared with the start of that list, so its order matters.
struct Expected {
  GenerationMetadata metadata;
  std::vector<ScoreRecord> approved;  // best first
};

// Every candidate, found by going through all subsets of the last draw and of the absent
// numbers as bit masks, put through the filters in their order and scored by the reference.
// `dropped`, when given, receives each eliminated game with the counter that took it.
Expected naive_run(const Configuration& c, const Stats& stats,
                   std::vector<std::pair<Combination, std::string>>* dropped = nullptr) {
  Expected out;
  const Combination& last = stats.events.back().numbers;
  // The numbers missing from the last draw, in ascending order. With 25 numbers and 15 drawn there
  // are 10, which is why the second mask below has 10 bits.
  std::vector<int> absent;
  for (int n = 1; n <= HIGHEST_NUMBER; ++n)
    if (std::find(last.begin(), last.end(), n) == last.end()) absent.push_back(n);
  const int r = static_cast<int>(c.exact_repeated);
  // Bit i of `kept` keeps last[i], and bit i of `taken` adds absent[i]. Only masks with r and 15 -
  // r bits set form a game, so each candidate comes up once. For r = 9 that is 5005 * 210 =
  // 1,051,050 games. For r below 5 no 10-bit mask has enough bits, and nothing is examined.
  for (std::uint32_t kept = 0; kept < (1u << 15); ++kept) {
    if (std::popcount(kept) != r) continue;
    for (std::uint32_t taken = 0; taken < (1u << 10); ++taken) {
      if (std::popcount(taken) != GAME_SIZE - r) continue;
      std::vector<int> numbers;
      for (int i = 0; i < 15; ++i)
        if ((kept >> i) & 1u) numbers.push_back(last[i]);
      for (int i = 0; i < 10; ++i)
        if ((taken >> i) & 1u) numbers.push_back(absent[i]);
      // Kept and added numbers come from two separate lists, so they have to be merged into
      // ascending order before the signature is looked up and the game is scored.
      std::sort(numbers.begin(), numbers.end());
      Combination game{};
      std::copy(numbers.begin(), numbers.end(), game.begin());
      GenerationMetadata& m = out.metadata;
      ++m.examined;
      const auto odd = std::count_if(game.begin(), game.end(), [](int n) { return n % 2 == 1; });
      if (odd != c.exact_odd) {
        ++m.eliminated_odd;
        if (dropped) dropped->emplace_back(game, "odd");
        continue;
      }
      if (!quadrant_matches(game, c.quadrants)) {
        ++m.eliminated_quadrants;
        if (dropped) dropped->emplace_back(game, "quadrants");
        continue;
      }
      if (!rule_11_22_matches(game, c.rule_11_22)) {
        ++m.eliminated_rule;
        if (dropped) dropped->emplace_back(game, "rule_11_22");
        continue;
      }
      // The history test comes after the three tests on the numbers alone. A past draw with the
      // wrong odd count is therefore counted under odd, not under history.
      if (stats.signatures.count(signature(game)) == 1) {
        ++m.eliminated_history;
        if (dropped) dropped->emplace_back(game, "history");
        continue;
      }
      // Scoring waits until here because the two remaining tests read the force and the lunar
      // score from the record, and the games already dropped need neither.
      ScoreRecord record = reference::score(game, c, stats);
      if (c.accepted_forces.count(record.force) == 0) {
        ++m.eliminated_force;
        if (dropped) dropped->emplace_back(game, "force");
        continue;
      }
      // The minimum removes games only when the analysis is on and the mode is the mandatory
      // filter. The comparison is strict, so a game exactly at the minimum is approved.
      if (c.lunar_enabled && c.lunar_mode == "Filtrar obrigatoriamente" &&
          record.lunar_score < c.lunar_minimum) {
        ++m.eliminated_lunar;
        if (dropped) dropped->emplace_back(game, "lunar");
        continue;
      }
      ++m.approved;
      out.approved.push_back(std::move(record));
    }
  }
  // Games were found in mask order, so the list has to be ranked before its index can serve as a
  // game's place.
  std::sort(out.approved.begin(), out.approved.end(), reference::ranks_above);
  return out;
}

// A void function because the ASSERT macros return from the function they stand in, which a
// function with a result does not allow. A failure ends only this helper and the caller carries
// on. Both sizes are checked first, so the loop cannot read past either list.
void expect_same_records(const std::vector<ScoreRecord>& actual,
                         const std::vector<ScoreRecord>& expected, std::size_t count) {
  ASSERT_EQ(actual.size(), count);
  ASSERT_LE(count, expected.size());
  for (std::size_t i = 0; i < count; ++i)
    ASSERT_TRUE(reference::same_bits(actual[i], expected[i]))
        << "rank " << i + 1 << ": " << signature(actual[i].numbers) << " against "
        << signature(expected[i].numbers);
}

// A complete run keeping every approved game, checked against the reference game by game, then
// the runs that keep the best 1, 50 and 5000; each on one thread, two and every core, with the
// fast path and with every game through the exact path.
GenerationMetadata check_complete_run(Configuration c) {
  const Stats& stats = sample();
  const Expected expected = naive_run(c, stats);
  const int r = static_cast<int>(c.exact_repeated);
  // Checks the brute-force run itself before it is used as the yardstick: the candidate count must
  // match the formula, and the counters must add up to it.
  EXPECT_EQ(expected.metadata.examined, choose(15, r) * choose(10, 15 - r));
  EXPECT_EQ(total(expected.metadata), expected.metadata.examined);
  // Guards against an empty comparison: with more than 1000 approved games, the runs that keep 1
  // and 50 really do have to cut the list.
  EXPECT_GT(expected.metadata.approved, 1000);

  for (unsigned threads : {1u, 2u, 0u})
    for (bool exact_only : {false, true}) {
      SCOPED_TRACE(testing::Message() << "threads " << threads << ", exact only " << exact_only);
      RunOptions options;
      options.threads = threads;
      options.exact_only = exact_only;
      // Ten million is more than the 3,268,760 possible games of 15 out of 25, so the first run
      // keeps everything. The brute-force result does not depend on the quantity and is computed
      // once for all 24 runs.
      for (std::int64_t quantity :
           {std::int64_t{10'000'000}, std::int64_t{1}, std::int64_t{50}, std::int64_t{5000}}) {
        SCOPED_TRACE(quantity);
        c.result_quantity = quantity;
        const GenerationResult result = run_generation(c, stats, options);
        // The counters cover all candidates, so they must stay the same however few records are
        // kept.
        EXPECT_EQ(result.metadata, expected.metadata);
        expect_same_records(result.records, expected.approved,
                            std::min<std::size_t>(quantity, expected.approved.size()));
      }
    }
  return expected.metadata;
}

// The configuration tab's defaults keeping 9 numbers, with a lunar minimum that a third of the
// scored games miss, one of them sitting exactly on it.
Configuration lunar_filter_configuration() {
  Configuration c = sample_defaults(9);
  c.lunar_phase = "Lua Crescente";
  c.rule_11_22 = "Pelo menos um";
  c.quadrants[2].second = {"Quantidade exata", 3};
  // Room for every approved game, so that the scores collected below are not just those of the top
  // ranks.
  c.result_quantity = 10'000'000;
  std::vector<double> lunar;
  for (const ScoreRecord& r : run_generation(c, sample()).records) lunar.push_back(r.lunar_score);
  std::sort(lunar.begin(), lunar.end());
  c.lunar_mode = "Filtrar obrigatoriamente";
  // Index size / 3 of the ascending scores: with 9 different scores this is the fourth, so three
  // games fall below it and one lies exactly on it. The scores have to be collected before the
  // mode is switched to filtering. An empty list falls back to 0 instead of being indexed.
  c.lunar_minimum = lunar.empty() ? 0 : lunar[lunar.size() / 3];
  return c;
}

// Every step and the lunar analysis off: every index is 0 and the numbers alone rank.
Configuration all_steps_off_configuration() {
  Configuration c = sample_defaults(9);
  c.active_steps = {false, false, false};
  c.lunar_enabled = false;
  c.lunar_phase = "Desativada";
  return c;
}

// One parameter set. The configuration is a function pointer, so the sample base is loaded and the
// defaults are read when the test body runs, not while the tests are being registered. `check`
// receives the brute-force counters for conditions that hold only for this case.
struct CompleteRunCase {
  const char* name;
  Configuration (*configuration)();
  void (*check)(const GenerationMetadata&);
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as CompleteRunCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CompleteRunCase& c, std::ostream* out) {
  *out << c.name;
}

class CompleteRun : public testing::TestWithParam<CompleteRunCase> {};

TEST_P(CompleteRun, SameAsTheReferenceOnEveryPathAndThreadCount) {
  GetParam().check(check_complete_run(GetParam().configuration()));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// free of spaces and punctuation. The tests register under "SampleBase/CompleteRun", which keeps
// them apart from the plain CompleteRun test below.
INSTANTIATE_TEST_SUITE_P(
    SampleBase, CompleteRun,
    testing::Values(CompleteRunCase{"KeepingSeven", [] { return sample_defaults(7); },
                                    [](const GenerationMetadata&) {}},
                    CompleteRunCase{"KeepingTen", [] { return sample_defaults(10); },
                                    [](const GenerationMetadata&) {}},
                    CompleteRunCase{"KeepingNineWithTheLunarFilter", lunar_filter_configuration,
                                    [](const GenerationMetadata& m) {
                                      // These lower bounds show that the filters under test really
                                      // reject games. If none did, the comparison with the
                                      // reference would say nothing about them.
                                      EXPECT_GT(m.eliminated_lunar, 1000);
                                      EXPECT_GT(m.eliminated_rule, 0);
                                      EXPECT_GT(m.eliminated_quadrants, 0);
                                    }},
                    CompleteRunCase{
                        "KeepingNineWithEveryStepOff", all_steps_off_configuration,
                        [](const GenerationMetadata& m) { EXPECT_GT(m.eliminated_history, 0); }}),
    [](const testing::TestParamInfo<CompleteRunCase>& info) { return info.param.name; });

// A game holds 15 numbers, so 20 odd ones are impossible and every candidate must be counted under
// odd. This shows that `examined` depends on the repeat count alone.
TEST(CompleteRun, ExaminedWhateverTheFilters) {
  for (int r : {7, 8, 9, 10}) {
    Configuration c = sample_defaults(r);
    c.exact_odd = 20;  // nothing passes the first test
    const GenerationResult result = run_generation(c, sample());
    EXPECT_EQ(result.metadata.examined, choose(15, r) * choose(10, 15 - r));
    EXPECT_EQ(result.metadata.eliminated_odd, result.metadata.examined);
    EXPECT_TRUE(result.records.empty());
  }
  EXPECT_EQ(run_generation(sample_defaults(9), sample()).metadata.examined, 1'051'050);
}

// A small history: the last draw holds 1 to 15, and an earlier draw keeps 14 of them.
std::shared_ptr<const Stats> small_history() {
  return build_stats({
      EventRecord{1, ymd(2024, 1, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}},
      EventRecord{2, ymd(2024, 1, 2), {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 17, 20, 23, 25}},
      EventRecord{3, ymd(2024, 1, 4), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  });
}

// Starts with nothing restricted beyond the repeat and odd counts: all forces from 0 to 22 are
// accepted and every quadrant is free. Tests then tighten single settings, so an elimination can
// be traced to the setting that was changed.
Configuration small_configuration(int repeated, int odd) {
  Configuration c;
  c.event_number = 4;
  c.event_date = ymd(2024, 1, 8);
  c.exact_repeated = repeated;
  c.exact_odd = odd;
  c.lunar_phase = "Lua Cheia";
  for (int f = 0; f <= 22; ++f) c.accepted_forces.insert(f);
  for (const Quadrant& q : QUADRANTS)
    c.quadrants.emplace_back(std::string(q.name), QuadrantRule{"Livre", 0});
  c.result_quantity = 1'000'000;
  return c;
}

// Keeping 14 gives 15 * 10 = 150 games. The last draw has 8 odd numbers, so 7 are left only by
// swapping one of its 8 odd numbers for one of the 5 even absent ones: 40 games. The other 110
// fail the odd test, and 40 less the past draw leaves 39.
TEST(Run, PastDrawsAreCountedAfterTheCheapFilters) {
  const auto stats = small_history();
  // Dropping 15 for 16 keeps 7 odd numbers: the past draw 1 is the only one eliminated.
  const GenerationResult seven = run_generation(small_configuration(14, 7), *stats);
  EXPECT_EQ(seven.metadata.examined, 150);
  EXPECT_EQ(seven.metadata.eliminated_history, 1);
  EXPECT_EQ(seven.metadata.eliminated_odd, 110);
  EXPECT_EQ(seven.metadata.approved, 39);
  // With 8 odd numbers the same game fails the odd test first.
  const GenerationResult eight = run_generation(small_configuration(14, 8), *stats);
  EXPECT_EQ(eight.metadata.eliminated_history, 0);
  EXPECT_EQ(total(eight.metadata), 150);
  // Keeping all 15 gives the last draw itself, which is a past draw.
  const GenerationResult all = run_generation(small_configuration(15, 8), *stats);
  EXPECT_EQ(all.metadata.examined, 1);
  EXPECT_EQ(all.metadata.eliminated_history, 1);
  EXPECT_TRUE(all.records.empty());
}

// Fewer than 5 kept numbers would need more than the 10 absent ones, and more than 15 cannot be
// kept. Such values must give empty counters, not an error. The smallest possible count, 5, takes
// all 10 absent numbers: C(15, 5) = 3003 games.
TEST(Run, ImpossibleRepeatCountsGiveNoCandidate) {
  const auto stats = small_history();
  for (int r : {-1, 0, 4, 16, 1000}) {
    const GenerationResult result = run_generation(small_configuration(r, 7), *stats);
    EXPECT_EQ(result.metadata, GenerationMetadata{}) << r;
    EXPECT_TRUE(result.records.empty());
  }
  EXPECT_EQ(run_generation(small_configuration(5, 7), *stats).metadata.examined, 3003);
}

TEST(Run, EveryIndexZeroOrdersByTheNumbers) {
  const auto stats = small_history();
  Configuration c = small_configuration(12, 8);
  c.active_steps = {false, false, false};
  c.lunar_enabled = false;
  c.lunar_phase = "Desativada";
  const GenerationResult result = run_generation(c, *stats);
  ASSERT_GT(result.records.size(), 10u);
  ASSERT_EQ(static_cast<std::int64_t>(result.records.size()), result.metadata.approved);
  // The comparison of neighbours is strict, so it proves that no game appears twice as well as
  // proving the order.
  for (std::size_t i = 0; i < result.records.size(); ++i) {
    EXPECT_EQ(result.records[i].final_index, 0.0);
    if (i > 0) {
      EXPECT_TRUE(std::lexicographical_compare(
          result.records[i - 1].numbers.begin(), result.records[i - 1].numbers.end(),
          result.records[i].numbers.begin(), result.records[i].numbers.end()));
    }
  }
  // The best one alone, and more room than games: all of them.
  c.result_quantity = 1;
  const GenerationResult one = run_generation(c, *stats);
  ASSERT_EQ(one.records.size(), 1u);
  EXPECT_EQ(one.records[0], result.records[0]);
  EXPECT_EQ(one.metadata, result.metadata);
}

TEST(Run, LunarFilter) {
  const auto stats = small_history();
  Configuration c = small_configuration(11, 8);
  c.lunar_phase = "Lua Minguante";  // 2024-01-04
  const GenerationResult scored = run_generation(c, *stats);
  ASSERT_GT(scored.records.size(), 20u);
  std::vector<double> lunar;
  for (const ScoreRecord& r : scored.records) lunar.push_back(r.lunar_score);
  std::sort(lunar.begin(), lunar.end());
  // The median of the scores from a run without a minimum. The size check above ensures that there
  // is an element to read.
  const double minimum = lunar[lunar.size() / 2];

  c.lunar_minimum = minimum;
  // Three of the four combinations must eliminate nothing: scoring only, with the analysis on or
  // off, and the filter mode with the analysis off. The fourth, filter mode with the analysis on,
  // is checked after the loop, which has to switch the analysis back on first.
  for (bool enabled : {true, false}) {
    c.lunar_enabled = enabled;
    c.lunar_phase = enabled ? "Lua Minguante" : "Desativada";
    c.lunar_mode = "Apenas pontuar";
    EXPECT_EQ(run_generation(c, *stats).metadata.eliminated_lunar, 0);
    c.lunar_mode = "Filtrar obrigatoriamente";
    if (!enabled) {
      EXPECT_EQ(run_generation(c, *stats).metadata.eliminated_lunar, 0);
    }
  }
  c.lunar_enabled = true;
  c.lunar_phase = "Lua Minguante";
  const GenerationResult filtered = run_generation(c, *stats);
  // The lunar test is the last one, so the games it removes must be exactly those of the first run
  // that score below the minimum. The other counters are not touched.
  const auto below =
      std::count_if(lunar.begin(), lunar.end(), [&](double v) { return v < minimum; });
  EXPECT_EQ(filtered.metadata.eliminated_lunar, below);
  EXPECT_EQ(filtered.metadata.approved, scored.metadata.approved - below);
  // The game exactly at the minimum passes.
  EXPECT_TRUE(std::any_of(filtered.records.begin(), filtered.records.end(),
                          [&](const ScoreRecord& r) { return r.lunar_score == minimum; }));
}

TEST(Run, NoAcceptedForceLeavesNothing) {
  const auto stats = small_history();
  Configuration c = small_configuration(12, 8);
  c.accepted_forces = {0};  // a positive raw sum never reduces to 0
  // Requiring some eliminations by force shows that games got as far as that test and were not all
  // dropped earlier.
  const GenerationResult result = run_generation(c, *stats);
  EXPECT_GT(result.metadata.eliminated_force, 0);
  EXPECT_EQ(result.metadata.approved, 0);
  EXPECT_TRUE(result.records.empty());
  EXPECT_EQ(total(result.metadata), result.metadata.examined);
}

TEST(Run, TermsTooFineForTheFixedPointTakeTheGeneralPath) {
  // A copy, because the shared statistics are const and the probabilities are overwritten below.
  // Only odd numbers get tiny values, down to 5e-324, the smallest positive double, so each game
  // mixes them with ordinary terms. The reference reads the same altered statistics.
  Stats stats = *small_history();
  const int minguante = static_cast<int>(Phase::minguante);  // the last draw's phase
  for (int n = 1; n <= HIGHEST_NUMBER; n += 2) {
    stats.moon_stay_probability[minguante][n] = 1e-40 * n;
    stats.moon_entry_probability[minguante][n] = 3e-300;
    stats.entry_probability[n] = 1e-30;
    stats.stay_probability[n] = 5e-324;
  }
  Configuration c = small_configuration(11, 8);
  c.lunar_phase = "Lua Minguante";
  c.result_quantity = 300;
  const GenerationResult result = run_generation(c, stats);
  ASSERT_EQ(result.records.size(), 300u);
  for (const ScoreRecord& r : result.records)
    ASSERT_TRUE(reference::same_bits(r, reference::score(r.numbers, c, stats)))
        << signature(r.numbers);
}

// Two runs at once share the same statistics and configuration, and each writes its own result.
// The results are read only after both joins, otherwise the comparison would race with the
// threads.
TEST(Run, SameResultFromOtherThreads) {
  const Configuration c = sample_defaults(10);
  const GenerationResult here = run_generation(c, sample());
  GenerationResult first, second;
  std::thread a([&] { first = run_generation(c, sample()); });
  std::thread b([&] { second = run_generation(c, sample()); });
  a.join();
  b.join();
  EXPECT_EQ(first.metadata, here.metadata);
  EXPECT_EQ(first.records, here.records);
  EXPECT_EQ(second.records, here.records);
}

// The probe's place, against the reference run's whole approved list and its eliminations.
TEST(Probe, RankAndFirstFailingTestAsTheBruteForceGivesThem) {
  const auto stats = small_history();
  Configuration c = small_configuration(11, 8);
  c.lunar_phase = "Lua Minguante";
  c.rule_11_22 = "Pelo menos um";
  c.quadrants[4].second = {"Quantidade exata", 2};
  c.accepted_forces.erase(3);
  c.result_quantity = 1'000'000;
  std::vector<double> lunar;
  // Collects every lunar score before the filter is switched on, so that the median can serve as
  // the minimum. The rule, the quadrant and the removed force 3 are there so that each elimination
  // reason has at least one game, which is asserted further down.
  for (const ScoreRecord& r : run_generation(c, *stats).records) lunar.push_back(r.lunar_score);
  ASSERT_FALSE(lunar.empty());
  std::sort(lunar.begin(), lunar.end());
  c.lunar_minimum = lunar[lunar.size() / 2];
  c.lunar_mode = "Filtrar obrigatoriamente";
  // Far fewer than the approved games, which number over 100. The probes in the middle and at the
  // end of the ranking thus lie outside the returned records, and their place must still be found.
  c.result_quantity = 20;
  std::vector<std::pair<Combination, std::string>> dropped;
  const Expected expected = naive_run(c, *stats, &dropped);
  ASSERT_GT(expected.approved.size(), 100u);

  struct Case {
    Combination game;
    ProbeOutcome outcome;
  };
  // The reference names a test by the run's counter key.
  const auto named = [](std::string_view key) {
    const auto at = std::find(ELIMINATION_KEYS.begin(), ELIMINATION_KEYS.end(), key);
    return static_cast<Elimination>(at - ELIMINATION_KEYS.begin());
  };
  std::vector<Case> cases;
  for (std::size_t at :
       {std::size_t{0}, std::size_t{1}, expected.approved.size() / 2, expected.approved.size() - 1})
    cases.push_back(
        {expected.approved[at].numbers, {true, std::nullopt, static_cast<std::int64_t>(at)}});
  // Takes the first game the brute-force run dropped for each reason. The strings must match those
  // written by naive_run, and a reason without a game stops the test before the iterator is
  // dereferenced.
  for (const char* test : {"odd", "quadrants", "rule_11_22", "history", "force", "lunar"}) {
    const auto it = std::find_if(dropped.begin(), dropped.end(),
                                 [&](const auto& d) { return d.second == test; });
    ASSERT_NE(it, dropped.end()) << test;
    cases.push_back({it->first, {false, named(test), 0}});
  }
  // Keeping 10 numbers of the last draw, not 11.
  cases.push_back(
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20}, {false, Elimination::repeated, 0}});

  for (const Case& test : cases) {
    SCOPED_TRACE(signature(test.game));
    for (bool exact_only : {false, true}) {
      const GenerationResult result =
          run_generation(c, *stats, {.exact_only = exact_only, .probe = test.game});
      ASSERT_TRUE(result.probe);
      EXPECT_EQ(*result.probe, test.outcome);
      // Probing only observes: counters and records must equal those of a run without a probe,
      // even when the probed game is not a candidate at all.
      EXPECT_EQ(result.metadata, expected.metadata);
      expect_same_records(result.records, expected.approved, 20);
    }
  }
  // Not a game, since 1 appears twice, so the run must refuse it with an Error instead of
  // reporting an outcome.
  EXPECT_THROW(run_generation(c, *stats, {.probe = Combination{1, 1, 2}}), Error);
}

TEST(Run, ACancelledRunReportsItAndNothingElse) {
  const auto stats = small_history();
  const Configuration c = small_configuration(11, 8);
  // The flag is raised before the run starts, so the outcome does not depend on timing. The
  // options hold only its address, which is why lowering it later lets the same options complete a
  // run.
  std::atomic<bool> cancel{true};
  RunOptions options;
  options.cancel = &cancel;
  const GenerationResult stopped = run_generation(c, *stats, options);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_TRUE(stopped.records.empty());
  EXPECT_EQ(stopped.metadata, GenerationMetadata{});
  cancel = false;
  const GenerationResult done = run_generation(c, *stats, options);
  EXPECT_FALSE(done.cancelled);
  EXPECT_GT(done.metadata.approved, 0);
}

TEST(Ranking, KeyPartsInOrder) {
  ScoreRecord a, b;
  a.numbers = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  b.numbers = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Equal in the four scores: 01 02 … precedes 01 03 ….
  EXPECT_TRUE(ranks_above(a, b));
  EXPECT_FALSE(ranks_above(b, a));
  // A game must not rank above itself. std::sort requires this of its comparison.
  EXPECT_FALSE(ranks_above(a, a));
  struct Part {
    double ScoreRecord::*field;
  };
  for (Part p : {Part{&ScoreRecord::first_step}, Part{&ScoreRecord::lunar_occurrence},
                 Part{&ScoreRecord::lunar_score}, Part{&ScoreRecord::final_index}}) {
    // Starts from b, which loses to a on the numbers, so a lead of 1e-9 in a single score must be
    // enough to reverse the order.
    ScoreRecord higher = b;
    higher.*p.field = 1e-9;
    EXPECT_TRUE(ranks_above(higher, a));
    EXPECT_FALSE(ranks_above(a, higher));
  }
  // An earlier part outweighs every later one.
  ScoreRecord index = b, lunar = a;
  // A lead of 0.01 in the final index must win although the other record has 100 in the remaining
  // three scores and the better numbers.
  index.final_index = 50;
  lunar.final_index = 49.99;
  lunar.lunar_score = 100;
  lunar.lunar_occurrence = 100;
  lunar.first_step = 100;
  EXPECT_TRUE(ranks_above(index, lunar));
}

}  // namespace
