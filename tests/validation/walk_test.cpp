/*
 * Checks the walk that replays past draws, each against a generation run that knows only the draws
 * before it. walk_span turns a range into history indices, walk_history yields one DrawOutcome per
 * index plus a summary, and the chance functions give the figures a random draw would reach. The
 * main tests recompute outcomes independently, by a literal count over number masks or by a
 * separate run_generation, and compare exactly. The rest cover thread counts, progress,
 * cancelling, bad filters and the summary's arithmetic.
 */
#include "validation/walk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>

#include "analysis/history_defaults.hpp"
#include "analysis/stats.hpp"
#include "base/base_file.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"
#include "generation/score.hpp"
#include "validation/chance.hpp"

namespace dezamar {
namespace {

using namespace std::chrono;

// The base is loaded once, on first use, and shared by reference, so tests must copy it before
// cutting it.
const std::vector<EventRecord>& sample() {
  static const std::vector<EventRecord> history = load_events(DEZAMAR_SAMPLE_BASE);
  return history;
}

// Draws numbered 1..count, a week apart, each a rotation of the one before.
std::vector<EventRecord> small_history(int count) {
  std::vector<EventRecord> history;
  sys_days day = sys_days{2024y / January / 1};
  for (int i = 0; i < count; ++i) {
    // Draw i starts at i * 3 + 1 and wraps after 25: i = 0 gives 1 to 15, i = 8 gives 25 and then
    // 1 to 14. The wrap breaks the ascending order, hence the sort below. Since 3 and 25 share no
    // factor, the first 25 draws all differ.
    Combination numbers{};
    for (int j = 0; j < GAME_SIZE; ++j) numbers[j] = (i * 3 + j) % HIGHEST_NUMBER + 1;
    std::sort(numbers.begin(), numbers.end());
    history.push_back({i + 1, Date{day}, numbers});
    day += days{7};
  }
  return history;
}

TEST(WalkSpan, ChoosesTheDrawsOfTheRange) {
  const std::vector<EventRecord> history = small_history(10);  // event numbers 1..10
  // first and end are zero-based history indices with end excluded, while the range holds event
  // numbers. Event n sits at index n - 1 here, so events 4 to 6 become 3 and 6.
  struct Case {
    const char* name;
    WalkRange range;
    std::size_t first, end;
  };
  const Case cases[] = {
      {"default: the last 100, as many as have two draws before them", {}, 2, 10},
      {"the last 3", {3, {}, {}}, 7, 10},
      {"from 4 to 6", {{}, 4, 6}, 3, 6},
      {"from before the third draw starts at it", {{}, 1, 5}, 2, 5},
      {"from alone runs to the last draw", {{}, 8, {}}, 7, 10},
      {"to beyond the last draw", {{}, 9, 500}, 8, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WalkSpan span = walk_span(history, c.range);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.end, c.end);
  }
}

TEST(WalkSpan, RefusesRangesThatNameNoWalkableDraw) {
  struct Case {
    std::vector<EventRecord> history;
    WalkRange range;
    const char* message;
  };
  // Besides bad input, these cover ranges that are well formed but empty in practice: 1 to 2 lies
  // in the base, but neither draw has two before it, and 20 to 30 lies past its end.
  const Case cases[] = {
      {small_history(10),
       {0, {}, {}},
       "A quantidade de concursos a validar deve ser maior que zero."},
      {small_history(10),
       {{}, 6, 5},
       "O concurso inicial deve ser menor ou igual ao concurso final."},
      {small_history(10),
       {{}, 1, 2},
       "Nenhum concurso entre 1 e 2 tem dois concursos antes dele na base."},
      {small_history(10),
       {{}, 20, 30},
       "Nenhum concurso entre 20 e 30 tem dois concursos antes dele na base."},
      {small_history(10),
       {3, 4, {}},
       "Escolha os últimos K concursos ou um intervalo, não os dois."},
      {small_history(2), {}, "A validação precisa de pelo menos três concursos na base."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      walk_span(c.history, c.range);
      // Reached only when walk_span returns normally; without it a range wrongly accepted would
      // pass the test.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(Chance, HitTiersWorkedByHand) {
  // C(15,k)·C(10,15−k): 1365·210, 455·120, 105·45, 15·10, 1·1.
  const std::int64_t ways[] = {286650, 54600, 4725, 150, 1};
  for (int t = 0; t < TIERS; ++t) EXPECT_EQ(hit_ways(LOWEST_TIER + t), ways[t]);
  std::int64_t all = 0;
  // Only 10 of the 25 numbers lie outside a draw, so a second set of 15 must take at least 5 from
  // inside it. The ways for 5 to 15 hits therefore add up to every possible game.
  for (int k = 5; k <= 15; ++k) all += hit_ways(k);  // two draws share at least 5 numbers
  EXPECT_EQ(all, ALL_GAMES);
  const std::array<double, TIERS> expected = expected_tiers(50);
  // 50 games times 286650 ways is 14332500. The comparison is exact, so the order of multiplying
  // and dividing in expected_tiers matters.
  EXPECT_EQ(expected[0], 14332500.0 / 3268760.0);  // 4.38…
  EXPECT_EQ(expected[4], 50.0 / 3268760.0);
  EXPECT_DOUBLE_EQ(hit_probability(12), 54600.0 / 3268760.0);
}

// A random draw passes the same filters when it is an approved game: a literal count over all
// C(25,15) games with the run's cheap tests (every force accepted, the lunar score only counts)
// gives the walk's share.
TEST(Chance, PassShareIsTheCountOverEveryGame) {
  const std::vector<EventRecord>& history = sample();
  WalkSettings settings;
  settings.form.quadrant_modes[0] = "Quantidade exata";
  settings.form.quadrant_values[0] = "3";
  settings.form.rule_11_22 = "Pelo menos um";
  // Setting the forces explicitly replaces the default choice, which would otherwise depend on the
  // history before the draw.
  settings.forces = std::vector<int>();
  for (int f = 0; f <= 22; ++f) settings.forces->push_back(f);
  WalkRange range;
  range.last = 1;
  const WalkResult result = *walk_history(history, range, settings);
  ASSERT_EQ(result.draws.size(), 1u);

  // The walked draw is the last one, so it is left out: the statistics and the repeat count may
  // see only what came before it.
  const std::vector<EventRecord> before(history.begin(), history.end() - 1);
  const auto stats = build_stats(before);
  const std::uint32_t last = number_mask(before.back().numbers);
  std::vector<std::pair<std::string, QuadrantRule>> quadrants;
  for (const Quadrant& q : QUADRANTS) quadrants.emplace_back(q.name, QuadrantRule{"Livre", 0});
  quadrants[0].second = {"Quantidade exata", 3};
  std::int64_t passing = 0;
  // Bit n - 1 stands for number n, so the loop visits all 2^25 subsets and the first test keeps
  // those of 15 numbers. The literal 9 repeats and 7 odds stand for the form's untouched defaults;
  // if those change, these must follow.
  for (std::uint32_t mask = 0; mask < (1u << HIGHEST_NUMBER); ++mask) {
    if (std::popcount(mask) != GAME_SIZE || std::popcount(mask & last) != 9) continue;
    if (std::popcount(mask & 0x1555555u) != 7) continue;  // odd numbers: bits 0, 2, 4, …
    Combination game{};
    // Scanning n upwards fills the game in ascending order. The popcount test above guarantees
    // exactly 15 set bits, so at never runs past the array.
    for (int n = 1, at = 0; n <= HIGHEST_NUMBER; ++n)
      if ((mask >> (n - 1)) & 1u) game[at++] = n;
    if (!quadrant_matches(game, quadrants) || !rule_11_22_matches(game, "Pelo menos um")) continue;
    // Counted last, this drops games that already came out in the earlier draws; the walked draw
    // itself is not among them.
    if (stats->was_drawn(mask)) continue;
    ++passing;
  }
  EXPECT_EQ(result.draws[0].approved, passing);
  EXPECT_EQ(result.draws[0].pass_share, static_cast<double>(passing) / 3268760.0);
}

// The walk's outcome for draw t against a run of its own on the base cut before t: the same
// configuration read from the same texts, the default forces of that shorter history, and the
// draw replayed through the run's tests.
// Returns whether the draw is among the kept games of that run.
bool expect_outcome_matches_generation(std::size_t t, const DrawOutcome& outcome,
                                       const WalkSettings& settings) {
  const std::vector<EventRecord>& history = sample();
  const EventRecord& draw = history[t];
  SCOPED_TRACE("draw " + std::to_string(draw.event_number));
  // The range ends before t, so the draw being judged cannot influence its own statistics. t must
  // be at least 1, because the repeat test below reads the last earlier draw.
  const auto stats = build_stats({history.begin(), history.begin() + t});
  ConfigurationForm texts = settings.form;
  texts.future_number = std::to_string(draw.event_number);
  texts.future_date = iso_text(draw.event_date);
  // An empty forces setting means the defaults for this shorter history, so they are worked out
  // anew for each draw and not once for the full base.
  texts.ticked_forces = settings.forces ? *settings.forces : default_ticked_forces(*stats);
  const Configuration c = texts.read();
  const GenerationResult run = run_generation(c, *stats);
  EXPECT_EQ(outcome.event, draw);
  EXPECT_EQ(outcome.approved, run.metadata.approved);
  EXPECT_EQ(outcome.kept, static_cast<std::int64_t>(run.records.size()));

  const std::uint32_t mask = number_mask(draw.numbers);
  std::optional<Elimination> dropped;
  const int odd = static_cast<int>(
      std::count_if(draw.numbers.begin(), draw.numbers.end(), [](int n) { return n % 2 == 1; }));
  const ScoreRecord score = score_game(draw.numbers, c, *stats);
  // The order of these tests is part of the expectation: a draw failing several is reported under
  // the first. There is no branch for rule 11–22 or the lunar filter, so callers must leave those
  // settings at their defaults.
  if (std::popcount(mask & number_mask(stats->events.back().numbers)) != c.exact_repeated)
    dropped = Elimination::repeated;
  else if (odd != c.exact_odd)
    dropped = Elimination::odd;
  else if (!quadrant_matches(draw.numbers, c.quadrants))
    dropped = Elimination::quadrants;
  else if (stats->was_drawn(mask))
    dropped = Elimination::history;
  else if (!c.accepted_forces.contains(score.force))
    dropped = Elimination::force;
  EXPECT_EQ(outcome.eliminated_by, dropped);
  EXPECT_EQ(outcome.passed, !dropped);
  EXPECT_EQ(outcome.rank.has_value(), !dropped);

  const auto at = std::find_if(run.records.begin(), run.records.end(),
                               [&](const ScoreRecord& r) { return r.numbers == draw.numbers; });
  if (at != run.records.end()) {
    // Ranks start at 1, so the record at index 0 has rank 1.
    EXPECT_EQ(outcome.rank, at - run.records.begin() + 1);
  } else if (outcome.rank) {
    // A draw can pass the filters and still miss the list, which is cut at the requested quantity.
    // Its rank must then lie beyond the last kept game.
    EXPECT_GT(*outcome.rank, outcome.kept);
  }
  if (outcome.rank) {
    EXPECT_EQ(outcome.percentile,
              static_cast<double>(*outcome.rank) / static_cast<double>(outcome.approved) * 100);
  }
  TierCounts tiers{};
  int best = 0;
  for (const ScoreRecord& r : run.records) {
    const int hits = std::popcount(mask & number_mask(r.numbers));
    best = std::max(best, hits);
    // Tier 0 holds 11 hits and tier 4 holds 15; fewer hits count only towards the best.
    if (hits >= 11) tiers[hits - 11] += 1;
  }
  EXPECT_EQ(outcome.top_hits, tiers);
  EXPECT_EQ(outcome.best_hits, best);
  return at != run.records.end();
}

TEST(Walk, EachDrawIsTheRunOnTheBaseCutBeforeIt) {
  const std::vector<EventRecord>& history = sample();
  WalkRange range;
  range.last = 40;
  WalkSettings settings;
  settings.form.result_quantity = "5000";  // room for the rank of a passing draw
  const WalkResult result = *walk_history(history, range, settings);
  ASSERT_EQ(result.draws.size(), 40u);
  // Result i belongs to history index first + i. This relies on the size check above, since a
  // shorter result would shift the pairing.
  const std::size_t first = history.size() - 40;
  int passed = 0;
  int kept = 0;
  for (std::size_t i = 0; i < result.draws.size(); ++i) {
    passed += result.draws[i].passed;
    // Every passing draw, and a few of the others.
    if (result.draws[i].passed || i % 10 == 0)
      kept += expect_outcome_matches_generation(first + i, result.draws[i], settings);
  }
  // The window holds draws that pass, beyond the kept games, so the rank is checked past them.
  EXPECT_GT(passed, kept);
}

// Filters cut to the draw's own counts keep few games, so the draw has its place in the list.
TEST(Walk, ADrawAmongTheKeptGamesHasItsPlaceInTheList) {
  const std::vector<EventRecord>& history = sample();
  // An early draw, a later one and the newest, so the histories behind them differ greatly in
  // length.
  for (std::size_t t : {std::size_t{60}, std::size_t{1900}, history.size() - 1}) {
    const Combination& numbers = history[t].numbers;
    WalkSettings settings;
    settings.form.result_quantity = "5000";
    settings.form.exact_odd = std::to_string(
        std::count_if(numbers.begin(), numbers.end(), [](int n) { return n % 2 == 1; }));
    settings.form.exact_repeat =
        std::to_string(std::popcount(number_mask(numbers) & number_mask(history[t - 1].numbers)));
    for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
      settings.form.quadrant_modes[q] = "Quantidade exata";
      settings.form.quadrant_values[q] = std::to_string(std::count_if(
          numbers.begin(), numbers.end(), [&](int n) { return quadrant_of(n) == int(q); }));
    }
    // Accepting forces 0 to 22 keeps the force test from removing the draw, just as the counts set
    // above keep the repeat, odd and quadrant tests from doing so.
    settings.forces = std::vector<int>();
    for (int f = 0; f <= 22; ++f) settings.forces->push_back(f);
    WalkRange range;
    range.from = range.to = history[t].event_number;
    const WalkResult result = *walk_history(history, range, settings);
    ASSERT_EQ(result.draws.size(), 1u);
    EXPECT_TRUE(result.draws[0].passed);
    // True means the draw was found in the separate run's list, so its rank is compared with a
    // real position and not just with a lower bound.
    EXPECT_TRUE(expect_outcome_matches_generation(t, result.draws[0], settings));
  }
}

void expect_same_outcomes(const WalkResult& a, const WalkResult& b) {
  // The sizes must match before b is indexed. A fatal ASSERT needs a function returning void,
  // which is why this helper returns nothing.
  ASSERT_EQ(a.draws.size(), b.draws.size());
  for (std::size_t i = 0; i < a.draws.size(); ++i) {
    const DrawOutcome& x = a.draws[i];
    const DrawOutcome& y = b.draws[i];
    SCOPED_TRACE("draw " + std::to_string(x.event.event_number));
    EXPECT_EQ(x.event, y.event);
    EXPECT_EQ(x.passed, y.passed);
    EXPECT_EQ(x.eliminated_by, y.eliminated_by);
    EXPECT_EQ(x.rank, y.rank);
    EXPECT_EQ(x.approved, y.approved);
    EXPECT_EQ(x.kept, y.kept);
    EXPECT_EQ(x.top_hits, y.top_hits);
    EXPECT_EQ(x.best_hits, y.best_hits);
  }
  // These are floating-point figures, whose last bits can depend on the order of adding. Exact
  // equality requires the summary not to depend on which thread finished first.
  EXPECT_EQ(a.summary.expected_passed, b.summary.expected_passed);
  EXPECT_EQ(a.summary.mean_percentile, b.summary.mean_percentile);
}

TEST(Walk, SameResultsForAnyNumberOfThreads) {
  WalkRange range;
  range.from = 3790;
  range.to = 3813;
  WalkSettings settings;
  settings.form.lunar_selection = "Lua Cheia";
  settings.form.lunar_mode = "Filtrar obrigatoriamente";
  settings.form.lunar_minimum = "40";
  WalkControl one;
  one.threads = 1;
  const WalkResult reference = *walk_history(sample(), range, settings, one);
  EXPECT_EQ(reference.draws.size(), 24u);
  // 5 does not divide the 24 draws evenly, 24 gives as many threads as draws, and 0 must lead to
  // the same results as well.
  for (int threads : {2, 5, 24, 0}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    WalkControl control;
    control.threads = threads;
    expect_same_outcomes(reference, *walk_history(sample(), range, settings, control));
  }
}

TEST(Walk, ProgressCountsEveryDrawAndCancelStopsBetweenDraws) {
  WalkRange range;
  range.last = 6;
  std::vector<std::size_t> seen;
  WalkControl control;
  control.threads = 3;
  control.progress = [&](std::size_t done, std::size_t total) {
    EXPECT_EQ(total, 6u);
    // seen has no lock, so with three threads this relies on the walk making its progress calls
    // one at a time, with the count rising by one.
    seen.push_back(done);
  };
  ASSERT_TRUE(walk_history(sample(), range, WalkSettings{}, control));
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));

  std::atomic<bool> cancel{false};
  std::size_t calls = 0;
  // One thread makes the stop exact: no other draw is under way when the flag is set after the
  // second, so a third call would mean the flag was not checked in between. The flag is held by
  // pointer and must outlive the walk.
  control.threads = 1;
  control.cancel = &cancel;
  control.progress = [&](std::size_t done, std::size_t) {
    ++calls;
    if (done == 2) cancel = true;
  };
  EXPECT_FALSE(walk_history(sample(), range, WalkSettings{}, control));
  EXPECT_EQ(calls, 2u);
}

TEST(Walk, BadFiltersAreReportedBeforeTheWalk) {
  WalkSettings settings;
  settings.form.quadrant_modes[2] = "Quantidade exata";
  // A quadrant holds 5 numbers, so 7 is out of range. Index 2 is named Quadrante 3 in the message.
  settings.form.quadrant_values[2] = "7";
  WalkControl control;
  control.progress = [](std::size_t, std::size_t) { ADD_FAILURE() << "the walk started"; };
  try {
    walk_history(sample(), WalkRange{}, settings, control);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "A quantidade de Quadrante 3 deve estar entre 0 e 5.");
  }
}

TEST(Summary, FiguresOverTheDraws) {
  auto draw = [](std::optional<double> percentile, std::int64_t kept, TierCounts tiers, int best,
                 double share) {
    DrawOutcome d;
    d.passed = percentile.has_value();
    d.percentile = percentile;
    d.kept = kept;
    d.top_hits = tiers;
    d.best_hits = best;
    d.pass_share = share;
    return d;
  };
  // The percentiles 10, 40, 70, 20 are deliberately out of order, so the median needs sorting. The
  // second draw did not pass, yet its 50 kept games and its one 11-hit game still count. The
  // shares are exact in binary, so their sum 1.25 can be compared exactly.
  const std::vector<DrawOutcome> draws = {
      draw(10.0, 50, {3, 1, 0, 0, 0}, 12, 0.25), draw({}, 50, {1, 0, 0, 0, 0}, 11, 0.5),
      draw(40.0, 50, {0, 0, 1, 0, 0}, 13, 0.125), draw(70.0, 20, {0, 0, 0, 0, 0}, 9, 0.125),
      draw(20.0, 50, {2, 0, 0, 0, 0}, 11, 0.25)};
  const WalkSummary s = summarize(draws);
  EXPECT_EQ(s.draws, 5);
  EXPECT_EQ(s.passed, 4);
  EXPECT_EQ(s.expected_passed, 1.25);
  EXPECT_EQ(s.median_percentile, 30.0);  // even count: the mean of 20 and 40
  EXPECT_EQ(s.mean_percentile, 35.0);
  // 50 + 50 + 50 + 20 + 50 kept games; the chance figures below are worked out from this total.
  EXPECT_EQ(s.kept, 220);
  EXPECT_EQ(s.top_hits, (TierCounts{6, 1, 1, 0, 0}));
  EXPECT_EQ(s.expected_top_hits, expected_tiers(220));
  EXPECT_EQ(s.best_hits, 13);

  const WalkSummary odd = summarize({draws[0], draws[2], draws[3]});
  EXPECT_EQ(odd.median_percentile, 40.0);
  // With no passing draw there is nothing to average, so median and mean stay empty instead of
  // becoming 0.
  const WalkSummary none = summarize({draws[1]});
  EXPECT_EQ(none.passed, 0);
  EXPECT_FALSE(none.median_percentile);
  EXPECT_FALSE(none.mean_percentile);
}

}  // namespace
}  // namespace dezamar
