/*
 * Checks how draws spread over odd counts, sums and numbers kept from the draw before, and how
 * often each number came. A distribution carries two separate things in its bins: the theoretical
 * chance, the same with an empty history, and the count observed in the draws given. The chances
 * are checked against combinatorial counts out of 3,268,760 games, the observed side against three
 * small draws worked out by hand.
 */
#include "analysis/distributions.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

namespace dezamar {
namespace {

using namespace std::chrono;

// 1 to 15 (8 odd, sum 120), then 1–10 and 16–20 (7 odd, sum 145), then 1–5 and 11–20 (8 odd,
// sum 170); both transitions keep 10 numbers.
const std::vector<EventRecord> THREE_DRAWS = {
    {1, 2025y / March / 17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {2, 2025y / March / 18, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20}},
    {3, 2025y / March / 19, {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
};

// Both ends of a bin belong to it. The reference points into `d`, which must outlive it, and a
// value outside the bins throws so that the test fails instead of reading a wrong bin.
const DistributionBin& bin_of(const Distribution& d, int value) {
  for (const DistributionBin& bin : d.bins) {
    if (value >= bin.low && value <= bin.high) return bin;
  }
  throw std::out_of_range("no bin");
}

double chance_total(const Distribution& d) {
  double total = 0;
  for (const DistributionBin& bin : d.bins) total += bin.chance;
  return total;
}

TEST(Distributions, ChanceSharesWorkedByHand) {
  // Games out of C(25, 15) = 3,268,760: odd counts C(13, k)·C(12, 15 − k), kept numbers
  // C(15, k)·C(10, 15 − k).
  struct Case {
    const char* what;
    // Built from an empty history, since the chances depend only on the possible games.
    Distribution d;
    int value;
    std::int64_t games;
  };
  const Case cases[] = {
      {"3 odd: every even number", odd_distribution({}), 3, 286},
      {"13 odd: every odd number", odd_distribution({}), 13, 66},
      {"7 odd", odd_distribution({}), 7, 1716 * 495},
      {"8 odd", odd_distribution({}), 8, 1287 * 792},
      {"5 kept", repeat_distribution({}), 5, 3003},
      {"9 kept: the candidates of a run", repeat_distribution({}), 9, 1'051'050},
      {"15 kept", repeat_distribution({}), 15, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bin_of(c.d, c.value).chance,
              static_cast<double>(c.games) / static_cast<double>(ALL_GAMES));
  }
  // There are only 12 even numbers, so 15 numbers include at least 3 odd ones; 13 is the number of
  // odd values up to 25.
  EXPECT_EQ(odd_distribution({}).bins.front().low, 3);
  EXPECT_EQ(odd_distribution({}).bins.back().high, 13);
  // Only 10 numbers were absent from the previous draw, so at least 5 of the 15 must be kept.
  EXPECT_EQ(repeat_distribution({}).bins.front().low, 5);
  // Adding rounded fractions can miss 1 by a few last digits, hence the tolerance.
  EXPECT_NEAR(chance_total(odd_distribution({})), 1.0, 1e-12);
  EXPECT_NEAR(chance_total(repeat_distribution({})), 1.0, 1e-12);
}

TEST(Distributions, GamesBySum) {
  // A sum of 120 + d is a partition of d into at most 15 parts of at most 10 (how far each
  // number moved up from 1…15): 1, 1, 2, 3, 5 for d = 0…4; symmetric about 195.
  const std::vector<std::int64_t>& ways = games_by_sum();
  // The index is the sum itself, from 0 up to 270, the sum of 11 to 25.
  ASSERT_EQ(ways.size(), 271u);
  EXPECT_EQ(ways[119], 0);
  const std::int64_t low_end[] = {1, 1, 2, 3, 5};
  for (int d = 0; d < 5; ++d) {
    EXPECT_EQ(ways[120 + d], low_end[d]) << d;
    // Replacing each n by 26 - n turns a sum s into 390 - s, so 270 - d has as many games as 120 +
    // d.
    EXPECT_EQ(ways[270 - d], low_end[d]) << d;
  }
  for (int d = 0; d <= 75; ++d) EXPECT_EQ(ways[195 - d], ways[195 + d]) << d;
  EXPECT_EQ(std::accumulate(ways.begin(), ways.end(), std::int64_t{0}), ALL_GAMES);

  // Bins of ten: 120–129 … 250–259, and 260–270 takes the last eleven sums.
  const Distribution sums = sum_distribution({});
  // The 151 sums from 120 to 270 make 14 bins of ten and a last one of eleven, with no short bin
  // of one sum at the end.
  ASSERT_EQ(sums.bins.size(), 15u);
  EXPECT_EQ(bin_label(sums.bins.front()), "120–129");
  EXPECT_EQ(bin_label(sums.bins.back()), "260–270");
  // Partitions of 0…9: 1+1+2+3+5+7+11+15+22+30 = 97; of 10 besides: 42.
  EXPECT_EQ(sums.bins.front().chance, 97.0 / static_cast<double>(ALL_GAMES));
  // By the same symmetry, 260 to 270 matches the partitions of 0 to 10: 97 + 42 = 139.
  EXPECT_EQ(sums.bins.back().chance, 139.0 / static_cast<double>(ALL_GAMES));
  EXPECT_NEAR(chance_total(sums), 1.0, 1e-12);
  // The second argument is the width of a bin; 151 covers the whole range at once.
  EXPECT_EQ(sum_distribution({}, 151).bins.size(), 1u);
  // A bin of width 1 is labelled with its one sum, not as a range.
  EXPECT_EQ(bin_label(sum_distribution({}, 1).bins[5]), "125");
}

TEST(Distributions, TheHistoryCounted) {
  const Distribution odd = odd_distribution(THREE_DRAWS);
  EXPECT_EQ(odd.total, 3);
  EXPECT_EQ(bin_of(odd, 7).observed, 1);
  EXPECT_EQ(bin_of(odd, 8).observed, 2);
  EXPECT_EQ(bin_of(odd, 9).observed, 0);
  EXPECT_EQ(observed_share(odd, bin_of(odd, 8)), 2.0 / 3.0);

  // Two transitions for three draws.
  const Distribution repeat = repeat_distribution(THREE_DRAWS);
  EXPECT_EQ(repeat.total, 2);
  EXPECT_EQ(bin_of(repeat, 10).observed, 2);
  // The first draw has none before it to compare with, so one draw gives no transition.
  EXPECT_EQ(repeat_distribution(std::span(THREE_DRAWS).first(1)).total, 0);

  const Distribution sums = sum_distribution(THREE_DRAWS);
  EXPECT_EQ(sums.total, 3);
  EXPECT_EQ(bin_of(sums, 120).observed, 1);
  EXPECT_EQ(bin_of(sums, 145).observed, 1);
  EXPECT_EQ(bin_of(sums, 170).observed, 1);
  EXPECT_EQ(bin_of(sums, 195).observed, 0);

  // With no draws the share is 0 and not 0 divided by 0.
  EXPECT_EQ(observed_share(odd_distribution({}), odd_distribution({}).bins[0]), 0.0);
}

TEST(Distributions, NumberFrequencyOverTheLastDraws) {
  const NumberMap<int> all = number_frequency(THREE_DRAWS);
  const NumberMap<int> last_two = number_frequency(last_draws(THREE_DRAWS, 2));
  for (int n = 1; n <= 25; ++n) {
    SCOPED_TRACE(n);
    // 1 to 5 are in the three draws, each number from 6 to 20 misses exactly one of them, and 21
    // to 25 never come.
    EXPECT_EQ(all[n], n <= 5 ? 3 : n <= 20 ? 2 : 0);
    // The last two draws share 1 to 5 and 16 to 20, while 6 to 15 are split between them.
    EXPECT_EQ(last_two[n], n <= 5 || (n >= 16 && n <= 20) ? 2 : n <= 15 ? 1 : 0);
  }
  // Asking for more draws than there are gives the whole history.
  EXPECT_EQ(last_draws(THREE_DRAWS, 10).size(), 3u);
  EXPECT_EQ(last_draws(THREE_DRAWS, 0).size(), 0u);
}

}  // namespace
}  // namespace dezamar
