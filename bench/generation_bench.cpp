// The whole generation on the sample base and on a base of a million draws, on 1, 2, 4 and all
// threads, against the floor: a bare loop on one thread that makes the candidates of a run as bit
// masks and counts their odd numbers with a popcount (BM_floor_masks), and the same over the
// whole game (BM_floor_whole_space).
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
#include <vector>

#include "analysis/history_defaults.hpp"
#include "analysis/stats.hpp"
#include "base/base_file.hpp"
#include "base/dates.hpp"
#include "base/event.hpp"
#include "generation/configuration.hpp"
#include "generation/configuration_form.hpp"
#include "generation/live_count.hpp"
#include "generation/run.hpp"
#include "generation/score_context.hpp"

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
  ConfigurationForm texts;
  texts.future_number = std::to_string(next.number);
  texts.future_date = next.date;
  texts.exact_repeat = std::to_string(repeated);
  texts.result_quantity = std::to_string(quantity);
  texts.ticked_forces = default_ticked_forces(stats);
  return texts.read();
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
    ->ArgsProduct({{7, 8, 10}, {50}, {1, 2, 0}})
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

// The live count of one configuration on the benchmark's thread count, with its counters.
void measure_live_count(benchmark::State& state, const Configuration& configuration) {
  std::optional<GenerationMetadata> counted;
  for (auto _ : state) {
    counted = count_approved(configuration, sample_stats(), nullptr,
                             static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(counted);
  }
  state.counters["examined"] = static_cast<double>(counted->examined);
  state.counters["approved"] = static_cast<double>(counted->approved);
}

// The live count of the configuration tab: the whole run for its counters alone, at the
// sample base's defaults, on one thread and on every core.
void BM_live_count(benchmark::State& state) {
  measure_live_count(state, default_configuration(9, 50, sample_stats()));
}
BENCHMARK(BM_live_count)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// "Repetidas: Livre": the run over the whole game, with the odd count at its default 7 (odd 0)
// or free too (odd 1), beside BM_floor_whole_space.
Configuration whole_game_configuration(bool odd_free, int quantity) {
  const NextEvent next = next_event_suggestion(sample_stats());
  ConfigurationForm texts;
  texts.future_number = std::to_string(next.number);
  texts.future_date = next.date;
  texts.exact_repeat = "Livre";
  if (odd_free) texts.exact_odd = "Livre";
  texts.result_quantity = std::to_string(quantity);
  texts.ticked_forces = default_ticked_forces(sample_stats());
  return texts.read();
}

void BM_generation_whole_game(benchmark::State& state) {
  const Configuration configuration =
      whole_game_configuration(state.range(0) != 0, static_cast<int>(state.range(1)));
  RunOptions options;
  options.threads = static_cast<unsigned>(state.range(2));
  GenerationResult result;
  for (auto _ : state) {
    result = run_generation(configuration, sample_stats(), options);
    benchmark::DoNotOptimize(result.records.data());
  }
  report(state, result);
}
BENCHMARK(BM_generation_whole_game)
    ->ArgNames({"odd_free", "top", "threads"})
    ->ArgsProduct({{0, 1}, {50}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The live count over the whole game ("Repetidas: Livre" and "Ímpares: Livre").
void BM_live_count_whole_game(benchmark::State& state) {
  measure_live_count(state, whole_game_configuration(true, 50));
}
BENCHMARK(BM_live_count_whole_game)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Every k-subset of items[0..n) as a number mask (bit x - 1 for the number x), lexicographic.
void mask_combinations(const int* items, int n, int k, std::vector<std::uint32_t>& out) {
  out.clear();
  if (k < 0 || k > n) return;
  std::array<int, HIGHEST_NUMBER> index{};
  for (int i = 0; i < k; ++i) index[i] = i;
  while (true) {
    std::uint32_t mask = 0;
    for (int i = 0; i < k; ++i) mask |= 1u << (items[index[i]] - 1);
    out.push_back(mask);
    int i = k - 1;
    while (i >= 0 && index[i] == n - k + i) --i;
    if (i < 0) return;
    ++index[i];
    for (int j = i + 1; j < k; ++j) index[j] = index[j - 1] + 1;
  }
}

// What a floor counts: the games it made and those with 7 odd numbers.
struct FloorCount {
  std::int64_t games = 0;
  std::int64_t odd7 = 0;
};

// The floor of a run: every candidate that keeps r numbers of the last draw as a bit mask (each
// set of r kept numbers OR-ed with each set of 15 - r absent ones), its odd numbers counted with
// a popcount; the sets themselves are made inside. Out of line, so that an instruction count
// (bench/instructions.sh) finds it by name.
[[gnu::always_inline]] inline FloorCount count_floor_masks(const Combination& last, int r) {
  std::array<int, HIGHEST_NUMBER - GAME_SIZE> absent{};
  for (int n = 1, at = 0; n <= HIGHEST_NUMBER; ++n)
    if (std::find(last.begin(), last.end(), n) == last.end()) absent[at++] = n;
  std::vector<std::uint32_t> kept, taken;
  mask_combinations(last.data(), GAME_SIZE, r, kept);
  mask_combinations(absent.data(), HIGHEST_NUMBER - GAME_SIZE, GAME_SIZE - r, taken);
  FloorCount count;
  for (std::uint32_t s : kept)
    for (std::uint32_t e : taken) {
      ++count.games;
      count.odd7 += std::popcount((s | e) & ODD_MASK) == 7;
    }
  return count;
}
[[gnu::noinline]] FloorCount floor_masks(const Combination& last, int r) {
  return count_floor_masks(last, r);
}
#if defined(__x86_64__)
// The same loop with the processor's POPCNT instruction, which the engine's flags leave out (the
// baseline x86-64 calls the library's count) but its scoring loop takes where the processor has
// it: the floor of the engine's dispatched path.
[[gnu::noinline, gnu::target("popcnt")]] FloorCount floor_masks_popcnt(const Combination& last,
                                                                       int r) {
  return count_floor_masks(last, r);
}
#endif

// The floor of a run over the whole game: the 3,268,760 games of 15 numbers as bit masks (every
// k numbers of 1..13 joined with every 15 - k of 14..25), those with 7 odd numbers counted.
[[gnu::noinline]] FloorCount floor_whole_space() {
  std::array<int, 13> low{};
  std::array<int, 12> high{};
  for (int i = 0; i < 13; ++i) low[i] = i + 1;
  for (int i = 0; i < 12; ++i) high[i] = i + 14;
  std::vector<std::uint32_t> lows, highs;
  FloorCount count;
  for (int k = GAME_SIZE - 12; k <= 13; ++k) {
    mask_combinations(low.data(), 13, k, lows);
    mask_combinations(high.data(), 12, GAME_SIZE - k, highs);
    for (std::uint32_t s : lows)
      for (std::uint32_t e : highs) {
        ++count.games;
        count.odd7 += std::popcount((s | e) & ODD_MASK) == 7;
      }
  }
  return count;
}

void report_floor(benchmark::State& state, const FloorCount& count) {
  state.counters["examined"] = static_cast<double>(count.games);
  state.counters["odd7"] = static_cast<double>(count.odd7);
}

// One of the floors of a run keeping R numbers, timed.
void time_floor_masks(benchmark::State& state, FloorCount (*floor)(const Combination&, int)) {
  const Combination last = sample_stats().events.back().numbers;
  FloorCount count;
  for (auto _ : state) {
    count = floor(last, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(count);
  }
  report_floor(state, count);
}

// Read every run with repeated:R against the floor with the same R.
void BM_floor_masks(benchmark::State& state) {
  time_floor_masks(state, floor_masks);
}
BENCHMARK(BM_floor_masks)
    ->ArgNames({"repeated"})
    ->DenseRange(7, 10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

#if defined(__x86_64__)
void BM_floor_masks_popcnt(benchmark::State& state) {
  if (__builtin_cpu_supports("popcnt")) {
    time_floor_masks(state, floor_masks_popcnt);
  } else {
    state.SkipWithError("this processor has no POPCNT instruction");
  }
}
BENCHMARK(BM_floor_masks_popcnt)
    ->ArgNames({"repeated"})
    ->DenseRange(7, 10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

void BM_floor_whole_space(benchmark::State& state) {
  FloorCount count;
  for (auto _ : state) {
    count = floor_whole_space();
    benchmark::DoNotOptimize(count);
  }
  report_floor(state, count);
}
BENCHMARK(BM_floor_whole_space)->UseRealTime()->Unit(benchmark::kMillisecond);

// The older floor, about three times slower than BM_floor_masks: every candidate of a run keeping
// 9 numbers enumerated in the run's order, its 15 numbers held in an array that each step of the
// enumeration updates, and the odd ones counted.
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
