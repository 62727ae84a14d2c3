/*
 * Checks that the mean of a list of doubles is the exact mean rounded once to the nearest double,
 * ties to even. Hand-worked cases run through exact_mean, exact_mean_general and the reference,
 * and random lists then compare the first two with the reference bit by bit. The last tests cover
 * the fixed-point sums: partial sums can be added and divided once, and a value the format cannot
 * hold must be marked as not exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "generation/exact_mean.hpp"
#include "generation/score.hpp"
#include "reference.hpp"

namespace {

using dezamar::exact_mean;
using dezamar::exact_mean_general;

// Doubles near zero are whole multiples of this step, so a mean that is a fraction of it has to
// round to a multiple.
constexpr double TINY = std::numeric_limits<double>::denorm_min();  // 2^-1074

struct MeanCase {
  const char* name;
  std::vector<double> values;
  double mean;
};

TEST(ExactMean, WorkedCases) {
  // Adding 0.1, 0.2 and 0.3 in plain doubles and dividing gives 0.20000000000000004, not 0.2. In
  // "tie to even, up" the exact mean is 0.5 + 2^-53 + 2^-54, halfway between two doubles, and the
  // even one is the upper. In "huge" the plain sum, 3e308, would overflow to infinity. An empty
  // list gives 0 and no division by zero.
  const MeanCase cases[] = {
      {"no values", {}, 0.0},
      {"one tenth steps", {0.1, 0.2, 0.3}, 0.2},
      {"negative tenths", {-0.1, -0.2, -0.3}, -0.2},
      {"cancelling", {-1.0, 1.0}, 0.0},
      {"below half an ulp", {1.0, std::ldexp(1.0, -60)}, 0.5},
      {"exact sixteenths", {1.0, std::ldexp(1.0, -52)}, 0.5 + std::ldexp(1.0, -53)},
      {"tie to even, down", {1.0, std::ldexp(1.0, -53)}, 0.5},
      {"tie to even, up",
       {1.0 + std::ldexp(1.0, -52), std::ldexp(1.0, -53)},
       0.5 + std::ldexp(1.0, -52)},
      {"thirds", {1.0, 0.0, 0.0}, 1.0 / 3.0},
      {"huge", {1e308, 1e308, 1e308}, 1e308},
      {"largest",
       {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
       std::numeric_limits<double>::max()},
      {"subnormal tie to zero", {TINY, 0.0}, 0.0},
      {"subnormal rounds up", {TINY, TINY, TINY, 0.0}, TINY},
      {"subnormal three halves", {3 * TINY, 0.0}, 2 * TINY},
      {"above the fixed point", {200.0, 100.0}, 150.0},
  };
  for (const MeanCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exact_mean(c.values), c.mean);
    EXPECT_EQ(exact_mean_general(c.values), c.mean);
    // The reference has to pass the worked cases too, since the random test takes its answers as
    // the truth.
    EXPECT_EQ(reference::exact_mean(c.values), c.mean);
  }
}

// Scores: non-negative, at most 100, products and quotients of the kind the scoring makes.
std::vector<double> score_like(std::mt19937_64& random, std::size_t count) {
  std::uniform_int_distribution<int> draws(1, 4000);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) {
    switch (random() % 4) {
      case 0:
        // The cast makes this a real division, and draws starts at 1, so the divisor is not zero.
        values.push_back(static_cast<double>(random() % 400) / draws(random) * 100);
        break;
      case 1:
        values.push_back(0.6 * unit(random) * 100 + 0.4 * (unit(random) * 100));
        break;
      case 2:
        // Scaling by as little as 2^-79 leaves bits finer than 2^-116, which the fixed point
        // cannot hold, so such lists reach the other path as well.
        values.push_back(std::ldexp(unit(random), -static_cast<int>(random() % 80)));
        break;
      default:
        values.push_back(0.0);
    }
  }
  return values;
}

// Anything finite: both signs, every magnitude, subnormals.
std::vector<double> anything(std::mt19937_64& random, std::size_t count) {
  std::vector<double> values;
  while (values.size() < count) {
    // Random bits spread the values over the exponents instead of crowding them near the largest.
    // Infinities and NaN are dropped, hence a loop on the size and not on a counter.
    const double v = std::bit_cast<double>(random());
    if (std::isfinite(v)) values.push_back(v);
  }
  // The first two values cancel, so rounding errors in a careless sum would dominate what is left.
  // The count is tested first because values[1] must exist.
  if (count > 1 && random() % 2 == 0) values[1] = -values[0];  // heavy cancellation
  return values;
}

TEST(ExactMean, AgreesWithTheReferenceInAnyOrder) {
  std::mt19937_64 random(20240120);
  for (int trial = 0; trial < 3000; ++trial) {
    const std::size_t count = 1 + random() % 40;
    std::vector<double> values =
        trial % 3 == 2 ? anything(random, count) : score_like(random, count);
    const double expected = reference::exact_mean(values);
    SCOPED_TRACE(trial);
    // Comparing bits also tells 0.0 from -0.0, which == treats as equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(exact_mean(values)),
              std::bit_cast<std::uint64_t>(expected));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(exact_mean_general(values)),
              std::bit_cast<std::uint64_t>(expected));
    // The exact sum does not depend on order, so the result computed before the shuffle must still
    // match to the last bit.
    std::shuffle(values.begin(), values.end(), random);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(exact_mean(values)),
              std::bit_cast<std::uint64_t>(expected));
  }
}

TEST(ExactMean, FixedPartialSumsAddUpToTheMean) {
  // The generation adds the fixed sums of the two parts of a game and divides once.
  std::mt19937_64 random(7);
  for (int trial = 0; trial < 2000; ++trial) {
    const std::vector<double> values = score_like(random, 15);
    dezamar::FixedSum kept, taken;
    for (std::size_t i = 0; i < values.size(); ++i)
      (i < 9 ? kept : taken) += dezamar::fixed_of(values[i]);
    // The sum is exact only if its parts were, so one test of the flag covers the fifteen values.
    const dezamar::FixedSum sum = kept + taken;
    if (!sum.exact)
      continue;  // a value too fine for the fixed point: the generation takes the general path
    ASSERT_EQ(dezamar::fixed_mean(sum.units, 15), reference::exact_mean(values)) << trial;
  }
}

// The accepted values are non-negative, below 128 and multiples of 2^-116: 2^-116 passes and
// 2^-117 does not. Fifteen such values stay below 2^127 units, as each is below 2^123.
TEST(ExactMean, FixedPointRefusesWhatItCannotHoldExactly) {
  EXPECT_FALSE(dezamar::fixed_of(-1.0).exact);
  EXPECT_FALSE(dezamar::fixed_of(128.0).exact);
  EXPECT_FALSE(dezamar::fixed_of(std::ldexp(1.0, -117)).exact);
  EXPECT_FALSE(dezamar::fixed_of(TINY).exact);
  EXPECT_FALSE(dezamar::fixed_of(std::nan("")).exact);
  EXPECT_TRUE(dezamar::fixed_of(std::ldexp(1.0, -116)).exact);
  EXPECT_TRUE(dezamar::fixed_of(100.0).exact);
  EXPECT_TRUE(dezamar::fixed_of(0.0).exact);
}

}  // namespace
