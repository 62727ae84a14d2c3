// Checking bets of 15 to 20 numbers: one bet against the whole history, and a games file of
// bets against the last draws. A bet's tiers come by formula; BM_CheckBetExpanded goes through
// the bet's games one by one, the way the formula spares.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>

#include "analysis/bets.hpp"
#include "base/base_file.hpp"
#include "base/format.hpp"
#include "checking/check.hpp"
#include "checking/games_check.hpp"

namespace dezamar {
namespace {

Bet random_bet(std::mt19937& random, int size) {
  std::array<int, HIGHEST_NUMBER> all{};
  std::iota(all.begin(), all.end(), 1);
  std::shuffle(all.begin(), all.end(), random);
  Bet bet;
  std::copy(all.begin(), all.begin() + size, bet.values.begin());
  std::sort(bet.values.begin(), bet.values.begin() + size);
  bet.size = size;
  return bet;
}

const std::vector<EventRecord>& history() {
  static const std::vector<EventRecord> events = load_events(DEZAMAR_SAMPLE_BASE);
  return events;
}

// One bet of `size` numbers against every draw of the sample base, with the table's texts.
void BM_CheckBet(benchmark::State& state) {
  const std::vector<EventRecord>& events = history();
  std::mt19937 random(3);
  const Bet bet = random_bet(random, static_cast<int>(state.range(0)));
  std::int64_t games_11 = 0;
  for (auto _ : state) {
    const CheckResult result = check_bet(bet, events, events.back().event_number);
    games_11 = result.games[0];
    benchmark::DoNotOptimize(result);
  }
  state.counters["draws"] = static_cast<double>(events.size());
  state.counters["games_11"] = static_cast<double>(games_11);
}
BENCHMARK(BM_CheckBet)->DenseRange(15, 20)->Unit(benchmark::kMicrosecond);

// The same counts for a 20-number bet, its 15,504 games against every draw.
void BM_CheckBetExpanded(benchmark::State& state) {
  const std::vector<EventRecord>& events = history();
  std::mt19937 random(3);
  const Bet bet = random_bet(random, 20);
  std::vector<std::uint32_t> draws;
  for (const EventRecord& e : events) draws.push_back(number_mask(e.numbers));
  std::int64_t games_11 = 0;
  for (auto _ : state) {
    TierCounts games{};
    for (const Combination& game : expand_bet(bet)) {
      const std::uint32_t mask = number_mask(game);
      for (std::uint32_t draw : draws) {
        const int hits = std::popcount(mask & draw);
        if (hits >= LOWEST_TIER) ++games[hits - LOWEST_TIER];
      }
    }
    games_11 = games[0];
    benchmark::DoNotOptimize(games);
  }
  state.counters["games_11"] = static_cast<double>(games_11);
}
BENCHMARK(BM_CheckBetExpanded)->Unit(benchmark::kMillisecond);

// A games file of `range(0)` bets of `range(1)` numbers, read from its text, against the last
// 100 draws of the sample base.
void BM_CheckBetsFile(benchmark::State& state) {
  const std::vector<EventRecord>& events = history();
  std::mt19937 random(11);
  std::string text;
  for (int b = 0; b < state.range(0); ++b) {
    text += numbers_text(random_bet(random, static_cast<int>(state.range(1))).numbers()) + "\n";
  }
  const DrawSelection last_100{events[events.size() - 100].event_number,
                               events.back().event_number};
  std::int64_t games_15 = 0;
  for (auto _ : state) {
    const GamesCheck check = check_games(parse_games_text(text), select_draws(events, last_100));
    games_15 = check.totals[4];
    benchmark::DoNotOptimize(check);
  }
  state.counters["games_15"] = static_cast<double>(games_15);
}
BENCHMARK(BM_CheckBetsFile)->Args({5000, 15})->Args({5000, 18})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dezamar

BENCHMARK_MAIN();
