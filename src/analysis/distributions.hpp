#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/stats.hpp"
#include "base/event.hpp"

namespace dezamar {

// C(25, 15): every game there is.
inline constexpr std::int64_t ALL_GAMES = 3'268'760;

// C(n, k) for the small numbers of this game; 0 outside 0 ≤ k ≤ n.
std::int64_t binomial(int n, int k);

// Hypergeometric: the chance that `draws` numbers taken at random from `population` hold exactly
// k of `marked` ones, C(marked, k)·C(population − marked, draws − k) / C(population, draws).
double hypergeometric(int population, int marked, int draws, int k);

// One bar of a distribution: the values low..high, how many draws (or transitions) of the
// history had one of them, and the share a random draw has of them.
struct DistributionBin {
  int low = 0;
  int high = 0;
  std::int64_t observed = 0;
  double chance = 0;
};

// A figure of the history beside its exact chance distribution. Only values a draw can have get
// a bin, so the chance shares add up to 1.
struct Distribution {
  std::vector<DistributionBin> bins;
  std::int64_t total = 0;  // the draws or transitions counted
};

// The share of the history in a bin, observed ÷ total (0 for an empty history).
double observed_share(const Distribution& d, const DistributionBin& bin);
// "7", or "120–129" for a bin of several values.
std::string bin_label(const DistributionBin& bin);

// How many odd numbers each draw has (3 to 13): 13 of the 25 numbers are odd.
Distribution odd_distribution(std::span<const EventRecord> events);
// How many numbers of the previous draw each draw keeps (5 to 15), over the transitions.
Distribution repeat_distribution(std::span<const EventRecord> events);
// The sum of each draw's numbers (120 to 270), in bins of `width` values from 120; the last bin
// takes what is left up to 270.
Distribution sum_distribution(std::span<const EventRecord> events, int width = 10);

// How many games of all have each sum of their 15 numbers, indexed by the sum (0..270).
const std::vector<std::int64_t>& games_by_sum();

// How many draws hold each number (index 1..25).
NumberMap<int> number_frequency(std::span<const EventRecord> events);
// The last `count` draws of the history (all of them when there are fewer).
std::span<const EventRecord> last_draws(std::span<const EventRecord> events, std::size_t count);

}  // namespace dezamar
