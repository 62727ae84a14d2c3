#pragma once

#include <array>
#include <cstdint>

#include "analysis/distributions.hpp"
#include "validation/walk.hpp"

namespace dezamar {

// How many of all games have k hits against a fixed draw: C(15, k)·C(10, 15 − k).
std::int64_t hit_ways(int hits);

// The chance that a random game has k hits against a fixed draw, hypergeometric:
// C(15, k)·C(10, 15 − k) / C(25, 15).
double hit_probability(int hits);

// The expected number of N random games in each prize tier (11 to 15 hits).
std::array<double, TIERS> expected_tiers(std::int64_t games);

// The share of all games that pass the filters: a random draw passes exactly when it is one of
// the approved games, since every game that does not keep the chosen number of the last draw
// already fails the repeated-count test.
double pass_share(std::int64_t approved);

// The percentile of a random passing draw, the chance line of every percentile.
inline constexpr double CHANCE_PERCENTILE = 50.0;

}  // namespace dezamar
