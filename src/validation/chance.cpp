/*
 * Computes what chance alone would give, as exact counts of games that become doubles only for the
 * division by ALL_GAMES.
 */
#include "validation/chance.hpp"

namespace dezamar {

// For 11 hits: C(15,11) = 1365 ways to hit times C(10,4) = 210 ways to miss, 286650 games.
std::int64_t hit_ways(int hits) {
  return binomial(GAME_SIZE, hits) * binomial(HIGHEST_NUMBER - GAME_SIZE, GAME_SIZE - hits);
}

double hit_probability(int hits) {
  return static_cast<double>(hit_ways(hits)) / static_cast<double>(ALL_GAMES);
}

std::array<double, TIERS> expected_tiers(std::int64_t games) {
  std::array<double, TIERS> expected{};
  for (int t = 0; t < TIERS; ++t) {
    // N × C(15,k)·C(10,15−k) / C(25,15), the product exact before the one division.
    expected[t] =
        static_cast<double>(games * hit_ways(LOWEST_TIER + t)) / static_cast<double>(ALL_GAMES);
  }
  return expected;
}

double pass_share(std::int64_t approved) {
  return static_cast<double>(approved) / static_cast<double>(ALL_GAMES);
}

}  // namespace dezamar
