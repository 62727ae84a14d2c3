#include "validation/walk.hpp"

#include <algorithm>
#include <bit>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/history_defaults.hpp"
#include "analysis/stats_builder.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "generation/run.hpp"
#include "generation/score.hpp"
#include "validation/chance.hpp"

namespace dezamar {

namespace {

// Where the real draw stands in the run: whether it would have been approved, the first test
// that drops it, and how many approved games rank above it.
struct Probe {
  bool passed = false;
  std::optional<Elimination> eliminated_by;
  std::int64_t ranked_above = 0;
};

// Temporary rank source until the engine reports the draw itself: the run's tests replayed on
// the draw, and its place among the kept games. A passing draw beyond the kept set gets the
// kept count as the number of games above it, a lower bound.
Probe probe_draw(const Combination& draw, const Configuration& c, const Stats& before,
                 const GenerationResult& run) {
  Probe probe;
  const std::uint32_t mask = number_mask(draw);
  const std::uint32_t last = number_mask(before.events.back().numbers);
  const int odd =
      static_cast<int>(std::count_if(draw.begin(), draw.end(), [](int n) { return n % 2 == 1; }));
  auto drop = [&](Elimination e) {
    probe.eliminated_by = e;
    return probe;
  };
  if (std::popcount(mask & last) != c.exact_repeated) return drop(Elimination::repeated);
  if (odd != c.exact_odd) return drop(Elimination::odd);
  if (!quadrant_matches(draw, c.quadrants)) return drop(Elimination::quadrants);
  if (!rule_11_22_matches(draw, c.rule_11_22)) return drop(Elimination::rule);
  if (before.was_drawn(mask)) return drop(Elimination::history);
  const ScoreRecord score = score_game(draw, c, before);
  if (!c.accepted_forces.contains(score.force)) return drop(Elimination::force);
  if (c.lunar_enabled && c.lunar_mode == LUNAR_FILTER && score.lunar_score < c.lunar_minimum)
    return drop(Elimination::lunar);
  probe.passed = true;
  const auto at = std::find_if(run.records.begin(), run.records.end(),
                               [&](const ScoreRecord& r) { return r.numbers == draw; });
  probe.ranked_above = at - run.records.begin();
  return probe;
}

// The user's filters for draw t: its number and date, and the forces.
Configuration configuration_for(const WalkSettings& settings, const EventRecord& draw,
                                const Stats& before) {
  ConfigurationTexts texts = settings.texts;
  texts.future_number = std::to_string(draw.event_number);
  texts.future_date = iso_text(draw.event_date);
  texts.ticked_forces = settings.forces ? *settings.forces : default_ticked_forces(before);
  return read_configuration(texts);
}

DrawOutcome walk_draw(const EventRecord& draw, const Stats& before, const WalkSettings& settings) {
  const Configuration c = configuration_for(settings, draw, before);
  const GenerationResult run = run_generation(c, before);
  const Probe probe = probe_draw(draw.numbers, c, before, run);

  DrawOutcome o;
  o.event = draw;
  o.passed = probe.passed;
  o.eliminated_by = probe.eliminated_by;
  o.approved = run.metadata.approved;
  if (probe.passed) {
    o.rank = probe.ranked_above + 1;
    o.percentile = static_cast<double>(*o.rank) / static_cast<double>(o.approved) * 100;
  }
  o.kept = static_cast<std::int64_t>(run.records.size());
  const std::uint32_t mask = number_mask(draw.numbers);
  for (const ScoreRecord& r : run.records) {
    const int hits = std::popcount(mask & number_mask(r.numbers));
    o.best_hits = std::max(o.best_hits, hits);
    if (hits >= LOWEST_TIER) o.top_hits[hits - LOWEST_TIER] += 1;
  }
  o.pass_share = pass_share(o.approved);
  return o;
}

int thread_count(int wanted, std::size_t steps) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = wanted > 0 ? wanted : cores;
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), steps));
}

}  // namespace

WalkSpan walk_span(const std::vector<EventRecord>& history, const WalkRange& range) {
  if (history.size() <= FIRST_WALKABLE)
    throw Error("A validação precisa de pelo menos três concursos na base.");
  WalkSpan span{FIRST_WALKABLE, history.size()};
  if (range.from || range.to) {
    if (range.last) throw Error("Escolha os últimos K concursos ou um intervalo, não os dois.");
    const std::int64_t from = range.from.value_or(history.front().event_number);
    const std::int64_t to = range.to.value_or(history.back().event_number);
    if (from > to) throw Error("O concurso inicial deve ser menor ou igual ao concurso final.");
    const auto by_number = [](const EventRecord& e, std::int64_t n) { return e.event_number < n; };
    const auto first = std::lower_bound(history.begin(), history.end(), from, by_number);
    const auto end = std::lower_bound(history.begin(), history.end(), to + 1, by_number);
    span.first = std::max<std::size_t>(FIRST_WALKABLE, first - history.begin());
    span.end = static_cast<std::size_t>(end - history.begin());
    if (span.first >= span.end)
      throw Error("Nenhum concurso entre " + std::to_string(from) + " e " + std::to_string(to) +
                  " tem dois concursos antes dele na base.");
    return span;
  }
  const std::int64_t last = range.last.value_or(DEFAULT_WALK_LENGTH);
  if (last < 1) throw Error("A quantidade de concursos a validar deve ser maior que zero.");
  const std::size_t walkable = history.size() - FIRST_WALKABLE;
  span.first = history.size() - std::min<std::size_t>(walkable, static_cast<std::size_t>(last));
  return span;
}

std::optional<WalkResult> walk_history(const std::vector<EventRecord>& history,
                                       const WalkRange& range, const WalkSettings& settings,
                                       const WalkControl& control) {
  const WalkSpan span = walk_span(history, range);
  const std::size_t total = span.end - span.first;
  auto cancelled = [&] { return control.cancel && control.cancel->load(); };

  // The filters are read once before any thread starts, so that a bad field is reported as the
  // run would report it.
  configuration_for(settings, history[span.first],
                    *build_stats({history.begin(), history.begin() + span.first}));

  // Each thread takes the next block of draws and grows its own statistics up to it: blocks are
  // handed out in ascending order, so a thread's statistics only ever move forward.
  const int threads = thread_count(control.threads, total);
  const std::size_t block =
      std::max<std::size_t>(1, total / (static_cast<std::size_t>(threads) * 8));
  std::vector<DrawOutcome> outcomes(total);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex report;
  std::exception_ptr error;
  std::size_t done = 0;
  auto work = [&] {
    std::optional<StatsBuilder> builder;  // started at the thread's first draw
    for (;;) {
      const std::size_t begin = next.fetch_add(block);
      if (begin >= total) return;
      for (std::size_t i = begin; i < std::min(begin + block, total); ++i) {
        if (failed.load() || cancelled()) return;
        const std::size_t t = span.first + i;
        if (!builder) builder.emplace(std::span(history).first(t), span.end);
        while (builder->size() < t) builder->add(history[builder->size()]);
        try {
          outcomes[i] = walk_draw(history[t], builder->stats(), settings);
        } catch (...) {
          const std::lock_guard lock(report);
          if (!error) error = std::current_exception();
          failed = true;
          return;
        }
        if (control.progress) {
          const std::lock_guard lock(report);
          control.progress(++done, total);
        }
      }
    }
  };
  {
    std::vector<std::jthread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
  }
  if (error) std::rethrow_exception(error);
  if (cancelled()) return std::nullopt;

  WalkResult result;
  result.draws = std::move(outcomes);
  result.summary = summarize(result.draws);
  return result;
}

WalkSummary summarize(const std::vector<DrawOutcome>& draws) {
  WalkSummary s;
  s.draws = static_cast<std::int64_t>(draws.size());
  std::vector<double> percentiles;
  for (const DrawOutcome& d : draws) {
    s.expected_passed += d.pass_share;
    s.kept += d.kept;
    for (int t = 0; t < TIERS; ++t) s.top_hits[t] += d.top_hits[t];
    s.best_hits = std::max(s.best_hits, d.best_hits);
    if (!d.passed) continue;
    s.passed += 1;
    if (d.percentile) percentiles.push_back(*d.percentile);
  }
  s.expected_top_hits = expected_tiers(s.kept);
  if (!percentiles.empty()) {
    s.mean_percentile = exact_mean(percentiles);
    const std::size_t n = percentiles.size();
    std::sort(percentiles.begin(), percentiles.end());
    s.median_percentile =
        n % 2 == 1 ? percentiles[n / 2] : (percentiles[n / 2 - 1] + percentiles[n / 2]) / 2;
  }
  return s;
}

}  // namespace dezamar
