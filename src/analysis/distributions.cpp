/*
 * Sorts figures of the draw history into bins and sets beside each bin the exact chance a random
 * draw has of falling there. Odd numbers and repeats are reduced to one value per draw or
 * transition, then counted by per_value with hypergeometric chances. Sums follow no such formula,
 * so their chances come from games_by_sum, a table of all games by sum that is built once and then
 * shared.
 */
#include "analysis/distributions.hpp"

#include <algorithm>
#include <bit>

namespace dezamar {

namespace {

constexpr int LOWEST_SUM = GAME_SIZE * (GAME_SIZE + 1) / 2;  // 1 + … + 15
// 325 − 55 = 270: the sum of 1 to 25 less that of the ten lowest numbers, 1 to 10.
constexpr int HIGHEST_SUM = HIGHEST_NUMBER * (HIGHEST_NUMBER + 1) / 2 -
                            (HIGHEST_NUMBER - GAME_SIZE) * (HIGHEST_NUMBER - GAME_SIZE + 1) / 2;
constexpr int ODD_NUMBERS = (HIGHEST_NUMBER + 1) / 2;

// One bin per value from low to high, counted from `values`, with the chance of each value.
template <typename Chance>
Distribution per_value(const std::vector<int>& values, int low, int high, Chance chance) {
  Distribution d;
  for (int v = low; v <= high; ++v) d.bins.push_back({v, v, 0, chance(v)});
  // The index is not checked, so low and high must span each value the events can give.
  for (int v : values) d.bins[v - low].observed += 1;
  d.total = static_cast<std::int64_t>(values.size());
  return d;
}

int odd_count(const EventRecord& event) {
  return static_cast<int>(
      std::count_if(event.numbers.begin(), event.numbers.end(), [](int n) { return n % 2 == 1; }));
}

int sum_of(const EventRecord& event) {
  int sum = 0;
  for (int n : event.numbers) sum += n;
  return sum;
}

}  // namespace

std::int64_t binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  std::int64_t value = 1;
  // After step i the value is C(n − k + i, i), a whole number, as long as the product comes before
  // the division: C(5, 2) goes 1, 4, 4 · 5 / 2 = 10.
  for (int i = 1; i <= k; ++i) value = value * (n - k + i) / i;  // exact at every step
  return value;
}

double hypergeometric(int population, int marked, int draws, int k) {
  return static_cast<double>(binomial(marked, k) * binomial(population - marked, draws - k)) /
         static_cast<double>(binomial(population, draws));
}

double observed_share(const Distribution& d, const DistributionBin& bin) {
  return d.total == 0 ? 0.0 : static_cast<double>(bin.observed) / static_cast<double>(d.total);
}

std::string bin_label(const DistributionBin& bin) {
  if (bin.low == bin.high) return std::to_string(bin.low);
  return std::to_string(bin.low) + "–" + std::to_string(bin.high);
}

Distribution odd_distribution(std::span<const EventRecord> events) {
  std::vector<int> values;
  for (const EventRecord& e : events) values.push_back(odd_count(e));
  const int even = HIGHEST_NUMBER - ODD_NUMBERS;
  // Only 12 numbers are even, so a draw of 15 holds at least 3 odd ones.
  return per_value(values, GAME_SIZE - even, ODD_NUMBERS,
                   [](int k) { return hypergeometric(HIGHEST_NUMBER, ODD_NUMBERS, GAME_SIZE, k); });
}

Distribution repeat_distribution(std::span<const EventRecord> events) {
  std::vector<int> values;
  // Starts at the second event, so n draws give n − 1 values, and the events must be in draw
  // order.
  for (std::size_t i = 1; i < events.size(); ++i) {
    values.push_back(
        std::popcount(number_mask(events[i - 1].numbers) & number_mask(events[i].numbers)));
  }
  // A draw keeps k of the previous draw's 15 numbers as a random game hits k of a fixed draw.
  return per_value(values, 2 * GAME_SIZE - HIGHEST_NUMBER, GAME_SIZE,
                   [](int k) { return hypergeometric(HIGHEST_NUMBER, GAME_SIZE, GAME_SIZE, k); });
}

const std::vector<std::int64_t>& games_by_sum() {
  static const std::vector<std::int64_t> ways = [] {
    // ways[k][s]: the sets of k numbers of those seen so far with sum s, one number at a time.
    std::vector<std::vector<std::int64_t>> by_size(GAME_SIZE + 1,
                                                   std::vector<std::int64_t>(HIGHEST_SUM + 1, 0));
    by_size[0][0] = 1;
    for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
      // k runs downwards so that row k − 1 does not hold n yet. Upwards, n = 2 would first enter
      // by_size[1][2] and then be added again into by_size[2][4], as the set {2, 2}.
      for (int k = std::min(n, GAME_SIZE); k >= 1; --k) {
        for (int s = HIGHEST_SUM; s >= n; --s) by_size[k][s] += by_size[k - 1][s - n];
      }
    }
    return by_size[GAME_SIZE];
  }();
  return ways;
}

Distribution sum_distribution(std::span<const EventRecord> events, int width) {
  width = std::max(1, width);
  const std::vector<std::int64_t>& ways = games_by_sum();
  Distribution d;
  // With width 10 the bins run 120–129, 130–139 and so on to 250–259; at 260 only 11 values are
  // left, fewer than two full bins, so the last one is 260–270.
  for (int low = LOWEST_SUM; low <= HIGHEST_SUM; low += width) {
    // A last bin narrower than the others joins the one before it.
    const int high = HIGHEST_SUM - low < 2 * width - 1 ? HIGHEST_SUM : low + width - 1;
    std::int64_t games = 0;
    for (int s = low; s <= high; ++s) games += ways[s];
    d.bins.push_back({low, high, 0, static_cast<double>(games) / static_cast<double>(ALL_GAMES)});
    // Without this, low would go from 260 to 270 and open a second bin for the sum 270, counting
    // it twice.
    if (high == HIGHEST_SUM) break;
  }
  for (const EventRecord& e : events) {
    const int sum = sum_of(e);
    for (DistributionBin& bin : d.bins) {
      if (sum >= bin.low && sum <= bin.high) bin.observed += 1;
    }
  }
  d.total = static_cast<std::int64_t>(events.size());
  return d;
}

NumberMap<int> number_frequency(std::span<const EventRecord> events) {
  NumberMap<int> counts{};
  for (const EventRecord& e : events) {
    for (int n : e.numbers) counts[n] += 1;
  }
  return counts;
}

std::span<const EventRecord> last_draws(std::span<const EventRecord> events, std::size_t count) {
  // span::last is undefined for more elements than the span has, hence the min.
  return events.last(std::min(count, events.size()));
}

}  // namespace dezamar
