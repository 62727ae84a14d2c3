/*
 * Replays past draws as if each were still to come: the generation runs on statistics of the
 * earlier draws alone, with the real draw as its probe. walk_span turns the request into
 * positions, walk_history shares those positions out among pool threads, walk_draw turns one run
 * into an outcome, and summarize folds the outcomes into totals. The threads share an atomic
 * counter for the next block, a failure flag, and a mutex that guards the first error and the
 * progress count. The history must be in ascending order of event number.
 */
#include "validation/walk.hpp"

#include <algorithm>
#include <bit>
#include <exception>
#include <mutex>
#include <string>

#include "analysis/history_defaults.hpp"
#include "analysis/stats_builder.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "base/worker_pool.hpp"
#include "generation/run.hpp"
#include "validation/chance.hpp"

namespace dezamar {

namespace {

// The ticked forces for draw t: the user's, or the default ticks of the history before it.
std::vector<int> forces_for(const WalkSettings& settings, const Stats& before) {
  return settings.forces ? *settings.forces : default_ticked_forces(before);
}

// The run for draw t on the history before it, with t as the probe; nullopt when cancelled.
std::optional<DrawOutcome> walk_draw(const EventRecord& draw, const Stats& before,
                                     const WalkSettings& settings, Configuration c,
                                     RunOptions options) {
  // The configuration and the options come by value, so what is set for this draw does not reach
  // another draw or thread.
  set_future_event(c, draw.event_number, draw.event_date);
  // Default ticks depend on the history before the draw and are worked out anew each time; the
  // user's own forces are the same for every draw and were put in the form before it was read.
  if (!settings.forces) set_accepted_forces(c, forces_for(settings, before));
  options.probe = draw.numbers;
  const GenerationResult run = run_generation(c, before, options);
  if (run.cancelled) return std::nullopt;
  const ProbeOutcome& probe = *run.probe;

  DrawOutcome o;
  o.event = draw;
  o.passed = probe.passed;
  o.eliminated_by = probe.eliminated_by;
  o.approved = run.metadata.approved;
  if (probe.passed) {
    // With 49 approved games above the draw and 200 approved, the rank is 50 and the percentile
    // 25; a lower percentile is a better place.
    o.rank = probe.ranked_above + 1;
    o.percentile = static_cast<double>(*o.rank) / static_cast<double>(o.approved) * 100;
  }
  o.kept = static_cast<std::int64_t>(run.records.size());
  const std::uint32_t mask = number_mask(draw.numbers);
  for (const ScoreRecord& r : run.records) {
    // Each mask stands for a set of numbers, so the bits left after the AND are the numbers that
    // both games share.
    const int hits = std::popcount(mask & number_mask(r.numbers));
    o.best_hits = std::max(o.best_hits, hits);
    // Slot 0 holds the lowest tier: 11 hits go to slot 0 and 15 to slot 4, while fewer hits count
    // only towards best_hits.
    if (hits >= LOWEST_TIER) o.top_hits[hits - LOWEST_TIER] += 1;
  }
  o.pass_share = pass_share(o.approved);
  return o;
}

int core_count() {
  return static_cast<int>(WorkerPool::shared().width());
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
    // Neither end has to be in the base. With events 1 to 10 and the interval 4 to 6, the searches
    // for 4 and 7 give the positions [3, 6), three draws.
    const auto first = std::lower_bound(history.begin(), history.end(), from, by_number);
    const auto end = std::lower_bound(history.begin(), history.end(), to + 1, by_number);
    // An interval that starts too early is cut to the first walkable draw. Events 1 to 2 of a base
    // that starts at 1 give first = 2 and end = 2, an empty span that is refused below.
    span.first = std::max<std::size_t>(FIRST_WALKABLE, first - history.begin());
    span.end = static_cast<std::size_t>(end - history.begin());
    if (span.first >= span.end)
      throw Error("Nenhum concurso entre " + std::to_string(from) + " e " + std::to_string(to) +
                  " tem dois concursos antes dele na base.");
    return span;
  }
  const std::int64_t last = range.last.value_or(DEFAULT_WALK_LENGTH);
  // This must come before the cast to an unsigned type, where a negative count would turn into a
  // huge one.
  if (last < 1) throw Error("A quantidade de concursos a validar deve ser maior que zero.");
  const std::size_t walkable = history.size() - FIRST_WALKABLE;
  // Asking for more than there is takes all that can be walked: the last 100 of 250 draws start at
  // position 150, the last 100 of 50 at position 2.
  span.first = history.size() - std::min<std::size_t>(walkable, static_cast<std::size_t>(last));
  return span;
}

std::optional<WalkResult> walk_history(const std::vector<EventRecord>& history,
                                       const WalkRange& range, const WalkSettings& settings,
                                       const WalkControl& control) {
  const WalkSpan span = walk_span(history, range);
  const std::size_t total = span.end - span.first;
  // Without a cancel flag the walk simply runs to its end.
  auto cancelled = [&] { return control.cancel && control.cancel->load(); };

  // The filters are read once, before any thread starts, so that a bad field is reported as the
  // run would report it; each draw then changes only its own event and default forces.
  ConfigurationForm form = settings.form;
  form.ticked_forces =
      forces_for(settings, *build_stats({history.begin(), history.begin() + span.first}));
  const EventRecord& first = history[span.first];
  const Configuration configuration = form.read_for(first.event_number, first.event_date);

  // Each thread takes the next block of draws and grows its own statistics up to it: blocks are
  // handed out in ascending order, so a thread's statistics only ever move forward.
  // The draws share the threads; with fewer draws than threads, each run takes its share.
  const int wanted = control.threads > 0 ? control.threads : core_count();
  // walk_span throws on an empty span, so total is at least 1 and so is threads, which the
  // divisions below rely on.
  const int threads = static_cast<int>(std::min<std::size_t>(wanted, total));
  RunOptions options;
  // With 8 threads wanted and 3 draws, 3 walk threads run and each generation gets 2.
  options.threads = static_cast<unsigned>(std::max(1, wanted / threads));
  options.cancel = control.cancel;
  // About eight blocks for each thread even out draws of unequal cost: 100 draws on 4 threads go
  // out in blocks of 3. The minimum of 1 matters, since a block of 0 would never move the counter
  // on.
  const std::size_t block =
      std::max<std::size_t>(1, total / (static_cast<std::size_t>(threads) * 8));
  // The full size is set up front and each thread writes only the indexes it claimed, so no lock
  // is needed and the result is in history order however the threads finish.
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
          std::optional<DrawOutcome> outcome =
              walk_draw(history[t], builder->stats(), settings, configuration, options);
          if (!outcome) return;  // cancelled inside the run
          outcomes[i] = *outcome;
        } catch (...) {
          const std::lock_guard lock(report);
          // Only the first exception is kept; the calling thread rethrows it after the pool's run.
          // The flag set next makes the other threads stop before their next draw.
          if (!error) error = std::current_exception();
          failed = true;
          return;
        }
        if (control.progress) {
          // Counting and reporting under one lock keeps done rising from call to call, but a slow
          // callback holds up the other threads.
          const std::lock_guard lock(report);
          control.progress(++done, total);
        }
      }
    }
  };
  WorkerPool::shared().run(
      static_cast<unsigned>(threads), [&](unsigned) { work(); }, control.cancel);
  // A failure is reported even if the walk was also cancelled. After a cancel some outcomes may
  // still be empty, so the whole list is dropped.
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
    // Summed over all draws, passed or not, because it is the number of passes that chance would
    // give on the same filters.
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
    // An even count takes the mean of the middle two: 10, 20, 40, 90 give 30. With no passed draw
    // both the mean and the median stay empty.
    s.median_percentile =
        n % 2 == 1 ? percentiles[n / 2] : (percentiles[n / 2 - 1] + percentiles[n / 2]) / 2;
  }
  return s;
}

}  // namespace dezamar
