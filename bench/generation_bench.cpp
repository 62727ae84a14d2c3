// The whole generation on the sample base and on a base of a million draws, on 1, 2, 4 and all
// threads, against the floor: a bare loop on one thread that enumerates the candidates of a run
// keeping 9 numbers and counts their odd numbers.
//
// Each benchmark prints the run's counters and a hash of its ranked list beside the timing, so
// an optimisation that changes a result shows at once: the hash is the same for every thread
// count and with the exact path forced.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "analysis/history_defaults.hpp"
#include "analysis/stats.hpp"
#include "base/base_file.hpp"
#include "base/dates.hpp"
#include "base/event.hpp"
#include "generation/configuration.hpp"
#include "generation/live_count.hpp"
#include "generation/run.hpp"

namespace {

using namespace dezamar;

const Stats& sample_stats() {
  static const std::shared_ptr<const Stats> stats = build_stats(load_events(DEZAMAR_SAMPLE_BASE));
  return *stats;
}

// A million draws, drawn at random with a fixed seed, one a day, ending with the sample base's
// last draw so that the runs on both bases examine the same candidates.
const Stats& million_stats() {
  static const std::shared_ptr<const Stats> stats = [] {
    constexpr int DRAWS = 1'000'000;
    std::mt19937 random(20251221);
    std::vector<EventRecord> events(DRAWS);
    const std::chrono::sys_days first = std::chrono::year{1000} / 1 / 1;
    std::array<int, HIGHEST_NUMBER> pool{};
    for (int n = 0; n < HIGHEST_NUMBER; ++n) pool[n] = n + 1;
    for (int i = 0; i < DRAWS; ++i) {
      std::shuffle(pool.begin(), pool.end(), random);
      EventRecord& e = events[i];
      e.event_number = i + 1;
      e.event_date = Date(first + std::chrono::days(i));
      std::copy_n(pool.begin(), GAME_SIZE, e.numbers.begin());
      std::sort(e.numbers.begin(), e.numbers.end());
    }
    events.back().numbers = sample_stats().events.back().numbers;
    return build_stats(std::move(events));
  }();
  return *stats;
}

// The configuration tab at its defaults right after a reload: the future draw is the next one,
// the day after the last, and the forces with a share of at least 9% are ticked.
Configuration default_configuration(int repeated, int quantity, const Stats& stats) {
  const NextEvent next = next_event_suggestion(stats);
  ConfigurationTexts texts;
  texts.future_number = std::to_string(next.number);
  texts.future_date = next.date;
  texts.exact_repeat = std::to_string(repeated);
  texts.result_quantity = std::to_string(quantity);
  texts.ticked_forces = default_ticked_forces(stats);
  return read_configuration(texts);
}

// FNV-1a over every field of the ranked records that a change of result would touch.
std::uint64_t result_hash(const GenerationResult& result) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (const ScoreRecord& r : result.records) {
    mix(r.numbers.data(), sizeof(r.numbers));
    for (double v : {r.final_index, r.lunar_score, r.lunar_occurrence, r.first_step, r.second_step,
                     r.third_step, r.force_percentage})
      mix(&v, sizeof v);
    mix(r.details.data(), sizeof(r.details));
    mix(&r.force, sizeof r.force);
  }
  return hash;
}

void report(benchmark::State& state, const GenerationResult& result) {
  const GenerationMetadata& m = result.metadata;
  state.counters["examined"] = static_cast<double>(m.examined);
  state.counters["approved"] = static_cast<double>(m.approved);
  state.counters["kept"] = static_cast<double>(result.records.size());
  state.SetLabel("history " + std::to_string(m.eliminated_history) + " odd " +
                 std::to_string(m.eliminated_odd) + " quadrants " +
                 std::to_string(m.eliminated_quadrants) + " rule " +
                 std::to_string(m.eliminated_rule) + " force " +
                 std::to_string(m.eliminated_force) + " lunar " +
                 std::to_string(m.eliminated_lunar) + " hash " + [&] {
                   char text[17];
                   std::snprintf(text, sizeof text, "%016llx",
                                 static_cast<unsigned long long>(result_hash(result)));
                   return std::string(text);
                 }());
}

// The run with the sample base's defaults (the same candidates, filters and future draw) on
// the given statistics.
void run_and_report(benchmark::State& state, const Stats& stats, bool exact_only) {
  const Configuration configuration = default_configuration(
      static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), sample_stats());
  RunOptions options;
  options.threads = static_cast<unsigned>(state.range(2));
  options.exact_only = exact_only;
  GenerationResult result;
  for (auto _ : state) {
    result = run_generation(configuration, stats, options);
    benchmark::DoNotOptimize(result.records.data());
  }
  report(state, result);
}

// threads 0: every core.
void BM_generation(benchmark::State& state) {
  run_and_report(state, sample_stats(), false);
}
BENCHMARK(BM_generation)
    ->ArgNames({"repeated", "top", "threads"})
    ->ArgsProduct({{9}, {50, 5000}, {1, 2, 4, 0}})
    ->Args({7, 50, 1})
    ->Args({8, 50, 1})
    ->Args({10, 50, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Every approved game through the exact path: what the fast path saves.
void BM_generation_exact_only(benchmark::State& state) {
  run_and_report(state, sample_stats(), true);
}
BENCHMARK(BM_generation_exact_only)
    ->ArgNames({"repeated", "top", "threads"})
    ->Args({9, 50, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same run, with the same configuration, on a million draws; reading the base and building
// its statistics stay outside.
void BM_generation_million_draws(benchmark::State& state) {
  run_and_report(state, million_stats(), false);
}
BENCHMARK(BM_generation_million_draws)
    ->ArgNames({"repeated", "top", "threads"})
    ->Args({9, 50, 1})
    ->Args({9, 50, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The live count of the configuration tab: the whole run for its counters alone, at the
// sample base's defaults, on one thread and on every core.
void BM_live_count(benchmark::State& state) {
  const Configuration configuration = default_configuration(9, 50, sample_stats());
  std::optional<GenerationMetadata> counted;
  for (auto _ : state) {
    counted = count_approved(configuration, sample_stats(), nullptr,
                             static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(counted);
  }
  state.counters["examined"] = static_cast<double>(counted->examined);
  state.counters["approved"] = static_cast<double>(counted->approved);
}
BENCHMARK(BM_live_count)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor: every candidate of a run keeping 9 numbers enumerated in the run's order, its 15
// numbers held in an array that each step of the enumeration updates, and the odd ones counted.
void BM_floor_enumeration(benchmark::State& state) {
  const Combination last = sample_stats().events.back().numbers;
  std::array<int, HIGHEST_NUMBER - GAME_SIZE> absent{};
  for (int n = 1, at = 0; n <= HIGHEST_NUMBER; ++n)
    if (std::find(last.begin(), last.end(), n) == last.end()) absent[at++] = n;
  constexpr int r = 9;
  constexpr int k = GAME_SIZE - r;
  constexpr int a = HIGHEST_NUMBER - GAME_SIZE;
  std::int64_t candidates = 0;
  for (auto _ : state) {
    std::int64_t odd_total = 0;
    candidates = 0;
    std::array<int, GAME_SIZE> game{};  // kept numbers first, then the absent ones taken in
    std::array<int, r> s{};
    for (int i = 0; i < r; ++i) s[i] = i;
    while (true) {
      for (int i = 0; i < r; ++i) game[i] = last[s[i]];
      std::array<int, k> e{};
      for (int i = 0; i < k; ++i) {
        e[i] = i;
        game[r + i] = absent[i];
      }
      while (true) {
        int odd = 0;
        for (int n : game) odd += n & 1;
        odd_total += odd;
        ++candidates;
        int i = k - 1;
        while (i >= 0 && e[i] == a - k + i) --i;
        if (i < 0) break;
        ++e[i];
        game[r + i] = absent[e[i]];
        for (int j = i + 1; j < k; ++j) {
          e[j] = e[j - 1] + 1;
          game[r + j] = absent[e[j]];
        }
      }
      int i = r - 1;
      while (i >= 0 && s[i] == GAME_SIZE - r + i) --i;
      if (i < 0) break;
      ++s[i];
      for (int j = i + 1; j < r; ++j) s[j] = s[j - 1] + 1;
    }
    benchmark::DoNotOptimize(odd_total);
  }
  state.counters["examined"] = static_cast<double>(candidates);
}
BENCHMARK(BM_floor_enumeration)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
