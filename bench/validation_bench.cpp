// The walk over the history on the sample base, and the statistics of each shorter history grown
// one draw at a time against rebuilding them from scratch at each step.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/stats.hpp"
#include "analysis/stats_builder.hpp"
#include "base/base_file.hpp"
#include "base/event.hpp"
#include "validation/walk.hpp"

namespace {

using namespace dezamar;

const std::vector<EventRecord>& sample_history() {
  static const std::vector<EventRecord> history = load_events(DEZAMAR_SAMPLE_BASE);
  return history;
}

constexpr std::size_t STEPS = 500;

// The statistics before each of the last 500 draws, each built from scratch.
void BM_prefix_stats_rebuild(benchmark::State& state) {
  const std::vector<EventRecord>& history = sample_history();
  const std::size_t first = history.size() - STEPS;
  for (auto _ : state) {
    for (std::size_t t = first; t < history.size(); ++t) {
      const auto stats = build_stats({history.begin(), history.begin() + t});
      benchmark::DoNotOptimize(stats.get());
    }
  }
  state.counters["steps"] = STEPS;
}
BENCHMARK(BM_prefix_stats_rebuild)->Unit(benchmark::kMillisecond);

// The same statistics grown one draw at a time from the history before the first of them (the
// copy of that starting point is timed too).
void BM_prefix_stats_incremental(benchmark::State& state) {
  const std::vector<EventRecord>& history = sample_history();
  const std::size_t first = history.size() - STEPS;
  const StatsBuilder start{std::span<const EventRecord>(history).first(first), history.size()};
  for (auto _ : state) {
    StatsBuilder builder = start;
    for (std::size_t t = first; t < history.size(); ++t) {
      benchmark::DoNotOptimize(&builder.stats());
      builder.add(history[t]);
    }
  }
  state.counters["steps"] = STEPS;
}
BENCHMARK(BM_prefix_stats_incremental)->Unit(benchmark::kMillisecond);

// The whole walk with the configuration tab's defaults and the default forces of each shorter
// history, on every core: the last 500 draws (arg 500) or the whole history (arg 0). Beside the
// time: how many draws passed and a sum of their ranks, so that a change of result shows.
void BM_walk(benchmark::State& state) {
  WalkRange range;
  if (state.range(0) > 0)
    range.last = state.range(0);
  else
    range.from = sample_history().front().event_number;
  WalkControl control;
  control.threads = static_cast<int>(state.range(1));
  std::optional<WalkResult> result;
  for (auto _ : state) {
    result = walk_history(sample_history(), range, WalkSettings{}, control);
    benchmark::DoNotOptimize(result->draws.data());
  }
  std::int64_t rank_sum = 0;
  for (const DrawOutcome& d : result->draws) rank_sum += d.rank.value_or(0);
  state.counters["draws"] = static_cast<double>(result->summary.draws);
  state.counters["passed"] = static_cast<double>(result->summary.passed);
  state.SetLabel("rank sum " + std::to_string(rank_sum));
}
BENCHMARK(BM_walk)
    ->ArgNames({"last", "threads"})
    ->Args({500, 0})
    ->Args({0, 0})
    ->Args({500, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
