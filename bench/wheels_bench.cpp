// The exhaustive check of a design: every draw against every game, and the search on the cells
// whose size is known.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "wheels/design.hpp"
#include "wheels/verify.hpp"

namespace {

using namespace dezamar::wheels;

std::vector<Mask> random_games(int count, Mask within, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> numbers = numbers_of(within);
  std::vector<Mask> games;
  for (int i = 0; i < count; ++i) {
    std::shuffle(numbers.begin(), numbers.end(), random);
    Mask game = 0;
    for (int k = 0; k < 15; ++k) game |= Mask{1} << (numbers[k] - 1);
    games.push_back(game);
  }
  return games;
}

// 5,000 games against every draw inside V (state.range(0) numbers), on every core or one.
void BM_Verify5000(benchmark::State& state) {
  const int v = static_cast<int>(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  const Mask numbers = (Mask{1} << v) - 1;
  const std::vector<Mask> games = random_games(5000, numbers, 1);
  const Guarantee g{numbers, 14, 15};
  std::uint64_t missed = 0;
  for (auto _ : state) {
    const Verification result = verify_guarantee(games, g, threads);
    missed = result.draws_missed;
    benchmark::DoNotOptimize(missed);
  }
  state.counters["draws"] = static_cast<double>(condition_draws(g));
  state.counters["missed"] = static_cast<double>(missed);
}
BENCHMARK(BM_Verify5000)
    ->Args({22, 0})
    ->Args({25, 0})
    ->Args({25, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
