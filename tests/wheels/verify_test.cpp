#include "wheels/verify.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "wheels/subsets.hpp"

namespace dezamar::wheels {
namespace {

// The plain check: every 15-set of 1–25 that the condition admits, in ascending order of its
// numbers, against every game.
Verification brute_force(const std::vector<Mask>& games, const Guarantee& g) {
  std::vector<Mask> draws;
  for (Mask d : all_subsets(25, 15)) {
    if (std::popcount(d & g.numbers) >= g.condition) draws.push_back(d);
  }
  // Ascending order of the numbers: the first number where two draws differ is in the earlier
  // one, so the earlier draw has the larger mask once its bits are reversed.
  const auto reversed = [](Mask m) {
    Mask r = 0;
    for (int i = 0; i < 25; ++i) r |= ((m >> i) & 1) << (24 - i);
    return r;
  };
  std::sort(draws.begin(), draws.end(), [&](Mask a, Mask b) { return reversed(a) > reversed(b); });
  Verification v;
  v.hits = g.hits;
  for (Mask d : draws) {
    int best = 0;
    for (Mask game : games) best = std::max(best, std::popcount(game & d));
    ++v.draws_checked;
    ++v.best_hits[best];
    if (best < g.hits) {
      ++v.draws_missed;
      if (v.missed_examples.size() < MISSED_EXAMPLES) v.missed_examples.push_back(d);
    }
  }
  return v;
}

Mask random_game(std::mt19937& random, Mask within) {
  std::vector<int> numbers = numbers_of(within);
  std::shuffle(numbers.begin(), numbers.end(), random);
  Mask game = 0;
  for (int i = 0; i < 15; ++i) game |= Mask{1} << (numbers[i] - 1);
  return game;
}

TEST(VerifyGuarantee, AgreesWithThePlainCheckOnSmallCases) {
  std::mt19937 random(7);
  const struct {
    int v, hits, condition, games;
    bool outside;  // games may use numbers outside V
  } cases[] = {
      {16, 14, 15, 1, false},  {17, 14, 15, 8, false},  {18, 13, 15, 5, false},
      {18, 14, 15, 30, false}, {19, 12, 15, 17, false}, {17, 13, 14, 3, true},
      {18, 12, 13, 40, true},  {16, 11, 11, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << "/" << c.hits << " if " << c.condition);
    Mask numbers = 0;
    // A scattered V, so that the order of the walk and of the numbers differ.
    for (int i = 0; i < c.v; ++i) numbers |= Mask{1} << ((i * 7) % 25);
    const Guarantee g{numbers, c.hits, c.condition};
    std::vector<Mask> games;
    for (int i = 0; i < c.games; ++i) {
      games.push_back(random_game(random, c.outside ? (Mask{1} << 25) - 1 : numbers));
    }
    const Verification expected = brute_force(games, g);
    for (unsigned threads : {1u, 4u}) {
      const Verification got = verify_guarantee(games, g, threads);
      EXPECT_EQ(got.draws_checked, expected.draws_checked);
      EXPECT_EQ(got.draws_missed, expected.draws_missed);
      EXPECT_EQ(got.best_hits, expected.best_hits);
      EXPECT_EQ(got.missed_examples, expected.missed_examples);
    }
    EXPECT_EQ(expected.draws_checked, condition_draws(g));
  }
}

TEST(VerifyGuarantee, ManyGamesSpanSeveralLanes) {
  // 100 games: the hits of the last ones sit in the last, partly filled chunk of lanes.
  std::mt19937 random(11);
  const Mask numbers = (Mask{1} << 17) - 1;
  std::vector<Mask> games;
  for (int i = 0; i < 100; ++i) games.push_back(random_game(random, numbers));
  games.back() = (Mask{1} << 15) - 1;
  const Guarantee g{numbers, 14, 15};
  const Verification got = verify_guarantee(games, g, 3);
  const Verification expected = brute_force(games, g);
  EXPECT_EQ(got.best_hits, expected.best_hits);
  EXPECT_EQ(got.draws_missed, expected.draws_missed);
}

TEST(VerifyList, ChecksOnlyTheListedDrawsInTheirOrder) {
  const Mask low = (Mask{1} << 15) - 1;                  // 1–15
  const Mask high = ((Mask{1} << 15) - 1) << 10;         // 11–25
  const Mask near = (low & ~Mask{1}) | (Mask{1} << 15);  // 2–16
  const std::vector<Mask> games = {low};
  const std::vector<Mask> draws = {high, near, low};
  const Verification v = verify_list(games, draws, 14, 2);
  EXPECT_EQ(v.draws_checked, 3u);
  EXPECT_EQ(v.draws_missed, 1u);
  EXPECT_EQ(v.missed_examples, std::vector<Mask>{high});
  EXPECT_EQ(v.best_hits[5], 1u);
  EXPECT_EQ(v.best_hits[14], 1u);
  EXPECT_EQ(v.best_hits[15], 1u);
  // No draw is left with fewer than 5 hits.
  for (int h = 0; h < 5; ++h) EXPECT_EQ(v.best_hits[h], 0u) << h;
  EXPECT_FALSE(v.holds());
}

}  // namespace
}  // namespace dezamar::wheels
