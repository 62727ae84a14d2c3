/*
 * Checks the scoring of a single game, first in bulk against the reference and then against values
 * worked out by hand. Random games on the sample base cover the configurations broadly, while
 * histories of one draw make the separate sub-scores predictable. The last tests go one level
 * down, to the sum and force scores read from a prepared context and to the small numeric helpers.
 * Most comparisons are exact, so even a change in the order of floating-point operations can make
 * them fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

#include "analysis/stats.hpp"
#include "base/event.hpp"
#include "generation/score.hpp"
#include "generation/score_context.hpp"
#include "reference.hpp"
#include "sample_data.hpp"

namespace {

using namespace dezamar;
using dezamar::test_data::sample;
using dezamar::test_data::ymd;

// A neutral configuration for the draw after the last one, with all forces accepted. It reads the
// last event, so the history must not be empty. The date is fixed rather than derived from the
// history.
Configuration future_of(const Stats& stats) {
  Configuration c;
  c.event_number = stats.events.back().event_number + 1;
  c.event_date = ymd(2025, 3, 14);
  c.lunar_phase = "Lua Cheia";
  for (int f = 0; f <= 22; ++f) c.accepted_forces.insert(f);
  return c;
}

// Shuffles 1 to 25 and takes the first 15, which cannot contain duplicates, then sorts them as the
// drawn games are. Each call moves the generator on, so the next game differs. The seed makes runs
// repeatable, but std::shuffle may give other games with another standard library.
Combination random_game(std::mt19937_64& random) {
  std::array<int, HIGHEST_NUMBER> all{};
  std::iota(all.begin(), all.end(), 1);
  std::shuffle(all.begin(), all.end(), random);
  Combination game{};
  std::copy_n(all.begin(), GAME_SIZE, game.begin());
  std::sort(game.begin(), game.end());
  return game;
}

TEST(ScoreGame, MatchesTheReferenceOnTheSampleBase) {
  const Stats& stats = sample();
  // All six start out equal and then differ by one aspect each: the lunar analysis off, only the
  // second step active, few accepted forces, another phase with a negative event number, and
  // everything off. The first stays as it is.
  std::vector<Configuration> configurations(6, future_of(stats));
  configurations[1].lunar_enabled = false;
  configurations[1].lunar_phase = "Desativada";
  configurations[2].active_steps = {false, true, false};
  configurations[3].accepted_forces = {1, 4, 9};
  configurations[4].lunar_phase = "Lua Nova";
  configurations[4].event_number = -40;
  configurations[5].active_steps = {false, false, false};
  configurations[5].lunar_enabled = false;
  std::mt19937_64 random(3);
  for (std::size_t i = 0; i < configurations.size(); ++i) {
    for (int trial = 0; trial < 400; ++trial) {
      const Combination game = random_game(random);
      const ScoreRecord expected = reference::score(game, configurations[i], stats);
      const ScoreRecord actual = score_game(game, configurations[i], stats);
      ASSERT_TRUE(reference::same_bits(actual, expected))
          << "configuration " << i << " game " << signature(game);
    }
  }
  // The last draw itself: nothing exited or entered.
  const Combination last = stats.events.back().numbers;
  const ScoreRecord same = score_game(last, configurations[0], stats);
  EXPECT_TRUE(reference::same_bits(same, reference::score(last, configurations[0], stats)));
  EXPECT_EQ(same.details[0], 0.0);
  EXPECT_EQ(same.details[2], 0.0);
  EXPECT_EQ(same.repeated_quantity, 15);
}

// With one draw there is no pair of successive draws to learn from, so the scores for permanences,
// substitutions and repeat frequency must be 0 instead of dividing by an empty count. The game
// keeps 1 to 10, so 11 to 15 have exited and 16 to 20 have entered.
TEST(ScoreGame, SingleDrawHistory) {
  const Combination drawn = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const auto stats = build_stats({EventRecord{1, ymd(2024, 1, 4), drawn}});
  Configuration c = future_of(*stats);
  const Combination game = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20};
  const ScoreRecord r = score_game(game, c, *stats);
  EXPECT_TRUE(reference::same_bits(r, reference::score(game, c, *stats)));
  EXPECT_EQ(r.details[0], 40.0);  // entry strength
  EXPECT_EQ(r.details[1], 0.0);   // permanences
  EXPECT_EQ(r.details[2], 0.0);   // substitutions
  EXPECT_EQ(r.details[3], 45.0);  // exit pressure
  EXPECT_EQ(r.details[4], 45.0);  // entry delay
  EXPECT_EQ(r.details[5], 0.0);   // repeat frequency
  EXPECT_EQ(r.stayed, (NumberList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(r.exited, (NumberList{11, 12, 13, 14, 15}));
  EXPECT_EQ(r.entered, (NumberList{16, 17, 18, 19, 20}));
}

TEST(ScoreGame, LunarAnalysis) {
  const Combination drawn = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // 2025-03-14 is "Lua Cheia": the only phase of this history.
  const auto stats = build_stats({EventRecord{1, ymd(2025, 3, 14), drawn}});
  const Combination game = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21, 22, 23};

  Configuration on = future_of(*stats);
  on.lunar_phase = "Lua Cheia";
  const ScoreRecord with_phase = score_game(game, on, *stats);
  EXPECT_GT(with_phase.lunar_score, 0.0);
  EXPECT_EQ(with_phase.details[7], with_phase.lunar_score);

  // A phase no draw falls in: no lunar score, same weights, so at most 85.
  on.lunar_phase = "Lua Nova";
  const ScoreRecord empty_phase = score_game(game, on, *stats);
  EXPECT_TRUE(reference::same_bits(empty_phase, reference::score(game, on, *stats)));
  EXPECT_EQ(empty_phase.lunar_score, 0.0);
  EXPECT_EQ(empty_phase.lunar_occurrence, 0.0);
  EXPECT_EQ(empty_phase.phase, "Lua Nova");
  // The weights 0.45, 0.25 and 0.15 add up to 0.85, and the lunar share of 0.15 is not spread over
  // the steps when the phase has no draws. The terms stand in a fixed order because the comparison
  // is exact.
  EXPECT_EQ(empty_phase.final_index,
            clamp(0.45 * empty_phase.first_step + 0.25 * empty_phase.second_step +
                  0.15 * empty_phase.third_step + 0.15 * 0.0));

  // Off: the phase of the future date is reported and the other weights apply.
  Configuration off = on;
  off.lunar_enabled = false;
  off.lunar_phase = "Desativada";
  off.event_date = ymd(2000, 1, 6);
  const ScoreRecord lunar_off = score_game(game, off, *stats);
  EXPECT_EQ(lunar_off.lunar_score, 0.0);
  EXPECT_EQ(lunar_off.lunar_occurrence, 0.0);
  EXPECT_EQ(lunar_off.phase, "Lua Nova");
  // Without the lunar part the weights are 0.55, 0.3 and 0.15, which add up to 1, so the index can
  // reach 100 again.
  EXPECT_EQ(lunar_off.final_index, clamp(0.55 * lunar_off.first_step + 0.3 * lunar_off.second_step +
                                         0.15 * lunar_off.third_step));
  EXPECT_EQ(lunar_off.sidereal_name, "Setor sideral 1");
  EXPECT_EQ(lunar_off.sidereal_hour, 3.949);

  // Every step off as well: the index is 0, the sub-scores are still there.
  off.active_steps = {false, false, false};
  // Switching a step off clears its score and its share of the index, but the details behind it
  // are still calculated.
  const ScoreRecord nothing = score_game(game, off, *stats);
  EXPECT_EQ(nothing.final_index, 0.0);
  EXPECT_EQ(nothing.first_step, 0.0);
  EXPECT_EQ(nothing.second_step, 0.0);
  EXPECT_EQ(nothing.third_step, 0.0);
  EXPECT_EQ(nothing.details[0], 40.0);
  EXPECT_EQ(nothing.details[3], 45.0);
}

TEST(ScoreParts, SumAndForceScores) {
  const Combination drawn = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  Stats stats = *build_stats({EventRecord{1, ymd(2024, 1, 4), drawn}});
  // Only the list of events grows to 100. The other statistics stay those of a single draw, which
  // is enough here because a count then reads directly as a percentage.
  stats.events.resize(100, stats.events.front());  // D = 100
  Configuration c = future_of(stats);
  c.event_number = 3000;
  c.event_date = ymd(2024, 1, 20);

  const struct {
    int sum;
    double score;
  } sums[] = {{195, 100}, {180, 47.5}, {210, 47.5}, {167, 2}, {223, 2}, {166, 0}, {224, 0}};
  // The expected values follow 100 less 3.5 for each unit away from 195, held at 0. The sum 180 is
  // 15 away and gives 47.5, 167 is 28 away and gives 2, and 166 would give -1.5, so 0.
  const ScoreContext context = make_score_context(c, stats);
  for (const auto& s : sums) EXPECT_EQ(sum_scores(context, s.sum).sum_score, s.score) << s.sum;

  // The sum 120 gives force 6 on this date (raw 5172). Its share decides the force score.
  const struct {
    int count;
    double score;
  } shares[] = {{8, 0}, {9, 0}, {12, 50}, {15, 100}, {40, 100}};
  // The score rises from 0 at a share of 9 % to 100 at 15 %: 12 % is halfway and gives 50. The
  // context is built again after each change to the counts or the accepted forces.
  for (const auto& share : shares) {
    stats.global_force_counts = {};
    stats.global_force_counts[6] = share.count;
    const ScoreContext with_share = make_score_context(c, stats);
    const SumScores s = sum_scores(with_share, 120);
    EXPECT_EQ(s.force, 6);
    EXPECT_EQ(s.force_score, share.score) << share.count;
    // Divides and multiplies instead of using the plain count, since rounding can make the two
    // differ: 7 / 100.0 * 100 is not exactly 7.
    EXPECT_EQ(s.force_percentage, share.count / 100.0 * 100) << share.count;
    // A force that is not accepted scores 0 whatever its share. Force 6 is then accepted again, as
    // the next pass needs it.
    c.accepted_forces = {5, 7};
    EXPECT_EQ(sum_scores(make_score_context(c, stats), 120).force_score, 0.0);
    c.accepted_forces = {6};
  }
}

TEST(ScoreParts, Helpers) {
  EXPECT_EQ(clamp(-3), 0.0);
  EXPECT_EQ(clamp(100.5), 100.0);
  EXPECT_EQ(clamp(42.25), 42.25);
  EXPECT_EQ(normalized_occurrence(0.09), 0.0);
  EXPECT_EQ(normalized_occurrence(0.08), 0.0);
  EXPECT_EQ(normalized_occurrence(0.4), 100.0);
  EXPECT_EQ(normalized_occurrence(0.9), 100.0);
  // A range of zero width must not lead to a division by zero: a value on the limit gives 0, and
  // one above it is capped at 100.
  EXPECT_EQ(normalized_occurrence(0.5, 0.5, 0.5), 0.0);
  EXPECT_EQ(normalized_occurrence(0.6, 0.5, 0.5), 100.0);  // divisor held at 1e-06
  // The score is the first argument as a percentage of the second, so 2 of 4 gives 50. A second
  // argument of 0 must still give a finite result within 0 to 100.
  EXPECT_EQ(streak_score(3, 0), 100.0);
  EXPECT_EQ(streak_score(2, 4), 50.0);
  EXPECT_EQ(streak_score(0, 0), 0.0);
}

}  // namespace
