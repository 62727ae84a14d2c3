#include "generation/run.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "base/error.hpp"
#include "generation/exact_mean.hpp"
#include "generation/kept_set.hpp"
#include "generation/run_tables.hpp"
#include "generation/score_context.hpp"

namespace dezamar {

namespace {

// The fast path scores a game with plain-double means. Each mean runs over at most 15 values
// below 128, so its rounding errors stay below 1e-12, and the weighted sums and clamps that
// follow do not widen them: a plain index more than this margin below a bound puts the exact
// index below it too. Only the games within the margin of a bound take the exact path.
constexpr double FAST_PATH_MARGIN = 1e-9;
constexpr std::size_t PARTS_PER_CHUNK = 8;
constexpr std::size_t RECORDS_PER_THREAD = 256;
constexpr std::size_t PENDING_RESERVE = std::size_t{1} << 14;  // games, before the first cut

// Calls work(i) for every i below `threads`, each on a thread of its own (0 on this one).
template <typename Work>
void on_threads(unsigned threads, Work work) {
  std::vector<std::jthread> helpers;
  for (unsigned i = 1; i < threads; ++i) helpers.emplace_back([&work, i] { work(i); });
  work(0);
}

// What every thread of a run reads, built before the loop.
struct RunSetup {
  const Configuration& configuration;
  const Stats& stats;
  ScoreContext context;
  DrawParts parts;
  RunTables tables;
  AbsentChoices choices;
  std::vector<std::uint32_t> kept_parts;  // positions in the last draw
  std::optional<RankingKey> probe_key;
  std::size_t quantity = 0;  // how many games the run keeps
  bool lunar_filter = false;
  // Every step off and no lunar score: every index, lunar score, lunar occurrence and first
  // step is 0, and the numbers alone rank the games, with no score to compute.
  bool numbers_alone_rank = false;
  double margin = FAST_PATH_MARGIN;  // infinite when every game takes the exact path
};

// An approved game known by its estimated index and its two parts.
struct PendingGame {
  double quick_index = 0;
  std::uint16_t kept_part = 0;
  std::uint16_t absent_choice = 0;
};

// One thread's share of a run: its counters and its kept set, merged at the end.
struct ThreadShare {
  explicit ThreadShare(const RunSetup& run) : kept(run.quantity) {}
  GenerationMetadata counters;
  KeptSet kept;
  // Approved games whose estimate beat the floor, not yet scored exactly: only those still
  // among the best when the buffer is cut, or at the end, take the exact path.
  std::vector<PendingGame> pending;
  // A bound below the exact index of `quantity` of the games seen, from their estimates.
  double pending_floor = -std::numeric_limits<double>::infinity();
  std::int64_t probe_above = 0;
  std::exception_ptr failure;
};

// What depends on each kept part alone, by part index: written by the thread that scans the
// part, read when its games are scored exactly and when the records are built.
using KeptChoices = std::vector<KeptChoice>;

// Where the threads meet: the next chunk of kept parts, and the highest floor of any thread's
// kept set (a game below it is not among the best, whichever thread meets it).
struct SharedState {
  std::atomic<std::size_t> next_chunk{0};
  std::atomic<double> floor_index{-std::numeric_limits<double>::infinity()};
  std::atomic<bool> cancelled{false};

  void raise_floor(double index) {
    double seen = floor_index.load(std::memory_order_relaxed);
    while (seen < index &&
           !floor_index.compare_exchange_weak(seen, index, std::memory_order_relaxed)) {
    }
  }
};

// The fast path's estimates of a game's index and lunar score.
struct QuickScores {
  double final_index = 0;
  double lunar_score = 0;
};

QuickScores quick_scores(const RunSetup& run, const KeptChoice& s, const AbsentChoice& e, int code,
                         int category, const SumScores& sum) {
  const ScoreContext& c = run.context;
  const RunTables& t = run.tables;
  const ActiveSteps& steps = run.configuration.active_steps;
  double substitution = 0;
  for (int i = 0; i < s.exited_count; ++i) substitution += e.best_substitution[s.exited[i]];
  substitution *= s.exited_inverse;
  QuickScores q;
  const double first =
      steps.first ? first_step_of(e.entry_strength, s.permanence_strength, substitution) : 0.0;
  const double second = steps.second ? sum.second_step : 0.0;
  const double third = steps.third ? third_step_of(s.exit_pressure, e.entry_delay, t.repeat_score,
                                                   t.quadrant_score[code])
                                   : 0.0;
  if (c.lunar_active) {
    constexpr double PER_NUMBER = 1.0 / GAME_SIZE;
    q.lunar_score = lunar_score_of(
        (s.moon_number + e.moon_number) * PER_NUMBER, (s.moon_stay + e.moon_entry) * PER_NUMBER,
        t.moon_repeat, t.odd_component, t.moon_quadrant[code], c.moon_rule_component[category]);
  }
  q.final_index = historical_index(c.lunar_enabled, first, second, third, q.lunar_score);
  return q;
}

// The mean of the terms of S followed by those of E: the fixed-point sum when both parts fit
// it, the general exact mean otherwise.
double exact_mean_of_parts(const FixedSum& sum, const std::array<double, GAME_SIZE>& kept_terms,
                           int kept_count, const std::array<double, GAME_SIZE>& absent_terms) {
  if (sum.exact) return fixed_mean(sum.units, GAME_SIZE);
  std::array<double, GAME_SIZE> terms;
  std::copy_n(kept_terms.begin(), kept_count, terms.begin());
  std::copy_n(absent_terms.begin(), GAME_SIZE - kept_count, terms.begin() + kept_count);
  return exact_mean(terms);
}

// The exact path: every mean exactly rounded, the same bits as the single-game scorer.
GameScores exact_scores(const RunSetup& run, const KeptChoice& s, int choice, int code,
                        int category, const SumScores& sum) {
  const ScoreContext& c = run.context;
  const RunTables& t = run.tables;
  const AbsentChoice& e = run.choices[choice];
  const AbsentExact& x = run.choices.exact(choice);
  GameScores g;
  g.sum = sum;
  g.entry_strength = e.entry_strength;
  g.permanence_strength = s.permanence_strength;
  if (s.exited_count > 0) {
    FixedSum substitution;
    for (int i = 0; i < s.exited_count; ++i) substitution += x.best_substitution[s.exited[i]];
    if (substitution.exact) {
      g.substitution_strength = fixed_mean(substitution.units, s.exited_count);
    } else {
      std::array<double, ABSENT_SIZE> terms;
      for (int i = 0; i < s.exited_count; ++i) terms[i] = e.best_substitution[s.exited[i]];
      g.substitution_strength = exact_mean(std::span<const double>(terms.data(), s.exited_count));
    }
  }
  g.first_step = first_step_of(g.entry_strength, g.permanence_strength, g.substitution_strength);
  g.second_step = sum.second_step;
  g.exit_pressure = s.exit_pressure;
  g.entry_delay = e.entry_delay;
  g.repeat_score = t.repeat_score;
  g.quadrant_score = t.quadrant_score[code];
  g.third_step = third_step_of(g.exit_pressure, g.entry_delay, g.repeat_score, g.quadrant_score);
  if (c.lunar_active) {
    const int kept = GAME_SIZE - s.exited_count;
    const double number_component = exact_mean_of_parts(
        s.moon_number_fixed + x.moon_number, s.moon_number_terms, kept, x.moon_number_terms);
    const double transition_component = exact_mean_of_parts(
        s.moon_stay_fixed + x.moon_entry, s.moon_stay_terms, kept, x.moon_entry_terms);
    g.lunar_score =
        lunar_score_of(number_component, transition_component, t.moon_repeat, t.odd_component,
                       t.moon_quadrant[code], c.moon_rule_component[category]);
    g.lunar_occurrence = t.lunar_occurrence[code * 4 + category];
  }
  finish_scores(c, g);
  return g;
}

RankingKey key_of(const GameScores& g, std::uint32_t mask) {
  return {g.final_index, g.lunar_score, g.lunar_occurrence, g.first_step, mask};
}

// The pending games scored exactly and offered to the thread's kept set.
void settle_pending(const RunSetup& run, ThreadShare& share, SharedState& shared,
                    const KeptChoices& kept_choices) {
  for (const PendingGame& game : share.pending) {
    const KeptChoice& s = kept_choices[game.kept_part];
    const AbsentChoice& e = run.choices[game.absent_choice];
    const std::uint32_t mask = s.mask | e.mask;
    const int code = s.code + e.code;
    const int category = category_index(mask);
    const SumScores& sum = run.tables.by_sum[s.sum + e.sum];
    auto scores = [&] { return exact_scores(run, s, game.absent_choice, code, category, sum); };
    // Where the numbers alone rank, the key needs no score: only a kept game is scored.
    std::optional<GameScores> exact;
    if (!run.numbers_alone_rank) exact = scores();
    const RankingKey key = exact ? key_of(*exact, mask) : RankingKey{0, 0, 0, 0, mask};
    if (!share.kept.could_keep(key)) continue;
    if (!exact) exact = scores();
    const bool had_floor = share.kept.has_floor();
    const double old_floor = share.kept.floor_index();
    share.kept.offer({key, exact->substitution_strength, game.kept_part, game.absent_choice});
    if (share.kept.has_floor() && (!had_floor || share.kept.floor_index() != old_floor))
      shared.raise_floor(share.kept.floor_index());
  }
  share.pending.clear();
}

// The pending buffer cut back by the estimates. The quantity-th best estimate Q puts that many
// games above Q - margin exactly, so a game whose estimate is below Q - 2 margin is not among the
// best; the rest stay pending, unless estimates so close that they cannot be told apart keep
// the buffer full: those are settled now.
void cut_pending(const RunSetup& run, ThreadShare& share, SharedState& shared,
                 const KeptChoices& kept_choices) {
  std::vector<PendingGame>& pending = share.pending;
  const auto nth = pending.begin() + static_cast<std::ptrdiff_t>(run.quantity - 1);
  std::nth_element(
      pending.begin(), nth, pending.end(),
      [](const PendingGame& a, const PendingGame& b) { return a.quick_index > b.quick_index; });
  share.pending_floor = std::max(share.pending_floor, nth->quick_index - run.margin);
  shared.raise_floor(share.pending_floor);
  std::erase_if(pending, [&](const PendingGame& game) {
    return game.quick_index + run.margin < share.pending_floor;
  });
  if (pending.size() > run.quantity + run.quantity / 2)
    settle_pending(run, share, shared, kept_choices);
}

// Every candidate that keeps the given part of the last draw, through the tests in their order:
// odd count, quadrants, 11–22 rule, already drawn, force, lunar minimum; the approved ones are
// counted against the probe and offered to the thread's kept set.
void scan_kept_part(const RunSetup& run, std::size_t part, ThreadShare& share, SharedState& shared,
                    KeptChoices& kept_choices) {
  const Configuration& configuration = run.configuration;
  const RunTables& t = run.tables;
  GenerationMetadata& m = share.counters;
  const std::uint32_t positions = run.kept_parts[part];
  kept_choices[part] = make_kept_choice(run.context, run.parts, positions);
  const KeptChoice& s = kept_choices[part];

  const std::int64_t choice_count = run.choices.count();
  m.examined += choice_count;
  // The odd count, for the whole part at once: only the choices with the missing odd count pass.
  const std::int64_t wanted_odd = configuration.exact_odd - s.odd;
  if (wanted_odd < 0 || wanted_odd > GAME_SIZE) {
    m.eliminated_odd += choice_count;
    return;
  }
  const int begin = run.choices.group_begin(static_cast<int>(wanted_odd));
  const int end = run.choices.group_begin(static_cast<int>(wanted_odd) + 1);
  m.eliminated_odd += choice_count - (end - begin);

  // The past draws that keep exactly this part, by the rank of what they take of the absent
  // numbers. On a long history the index lies far in memory: the next part's bits are fetched
  // ahead, while this one is scanned.
  const std::uint64_t* drawn = run.stats.drawn_index.kept(positions);
  if (part + 1 < run.kept_parts.size())
    __builtin_prefetch(run.stats.drawn_index.kept(run.kept_parts[part + 1]));

  const double floor_index =
      std::max({shared.floor_index.load(std::memory_order_relaxed), share.pending_floor,
                share.kept.has_floor() ? share.kept.floor_index()
                                       : -std::numeric_limits<double>::infinity()});
  for (int choice = begin; choice < end; ++choice) {
    const AbsentChoice& e = run.choices[choice];
    const std::uint32_t mask = s.mask | e.mask;
    const int code = s.code + e.code;
    if (!t.quadrant_ok[code]) {
      ++m.eliminated_quadrants;
      continue;
    }
    const int category = category_index(mask);
    if (!t.rule_ok[category]) {
      ++m.eliminated_rule;
      continue;
    }
    if (DrawnIndex::taken(drawn, e.drawn_rank)) {
      ++m.eliminated_history;
      continue;
    }
    // The sum alone decides the force, so its test comes before the rest of the score.
    const SumScores& sum = t.by_sum[s.sum + e.sum];
    if (!sum.force_accepted) {
      ++m.eliminated_force;
      continue;
    }

    // The scores: the fast path's estimates first, the exact ones only where a decision is
    // within the margin (or where the numbers alone rank, none at all).
    std::optional<GameScores> exact;
    auto exact_key = [&] {
      if (run.numbers_alone_rank) return RankingKey{0, 0, 0, 0, mask};
      if (!exact) exact = exact_scores(run, s, choice, code, category, sum);
      return key_of(*exact, mask);
    };
    const QuickScores quick =
        run.numbers_alone_rank ? QuickScores{} : quick_scores(run, s, e, code, category, sum);

    if (run.lunar_filter) {
      const double minimum = configuration.lunar_minimum;
      const bool below =
          quick.lunar_score < minimum - run.margin ||
          (quick.lunar_score < minimum + run.margin && exact_key().lunar_score < minimum);
      if (below) {
        ++m.eliminated_lunar;
        continue;
      }
    }
    ++m.approved;

    if (run.probe_key) {
      const double probe_index = run.probe_key->final_index;
      if (quick.final_index > probe_index + run.margin ||
          (quick.final_index >= probe_index - run.margin && key_above(exact_key(), *run.probe_key)))
        ++share.probe_above;
    }

    if (run.quantity == 0 || quick.final_index + run.margin < floor_index) continue;
    if (share.pending.empty())
      share.pending.reserve(std::min<std::size_t>(2 * run.quantity, PENDING_RESERVE));
    share.pending.push_back(
        {quick.final_index, static_cast<std::uint16_t>(part), static_cast<std::uint16_t>(choice)});
    if (share.pending.size() >= 2 * run.quantity) cut_pending(run, share, shared, kept_choices);
  }
}

// A thread's work: chunks of kept parts until none is left or the run is cancelled.
void run_share(const RunSetup& run, const RunOptions& options, ThreadShare& share,
               SharedState& shared, KeptChoices& kept_choices) {
  try {
    const std::size_t parts = run.kept_parts.size();
    while (true) {
      if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
        shared.cancelled = true;
        return;
      }
      const std::size_t first = shared.next_chunk.fetch_add(1) * PARTS_PER_CHUNK;
      if (first >= parts) {
        settle_pending(run, share, shared, kept_choices);
        return;
      }
      for (std::size_t part = first; part < std::min(parts, first + PARTS_PER_CHUNK); ++part)
        scan_kept_part(run, part, share, shared, kept_choices);
    }
  } catch (...) {
    share.failure = std::current_exception();
  }
}

// The scores of a kept game again, from what the kept set holds and the two parts' figures.
GameScores kept_game_scores(const RunSetup& run, const KeptGame& game,
                            const KeptChoices& kept_choices) {
  const AbsentChoice& e = run.choices[game.absent_choice];
  const std::uint32_t mask = game.key.mask;
  int group_sum = 0;
  for (std::uint32_t rest = mask; rest; rest &= rest - 1) group_sum += std::countr_zero(rest) + 1;
  GameScores g;
  g.sum = run.tables.by_sum[group_sum];
  g.entry_strength = e.entry_strength;
  g.permanence_strength = kept_choices[game.kept_part].permanence_strength;
  g.substitution_strength = game.substitution_strength;
  g.first_step = first_step_of(g.entry_strength, g.permanence_strength, g.substitution_strength);
  g.second_step = g.sum.second_step;
  g.exit_pressure = kept_choices[game.kept_part].exit_pressure;
  g.entry_delay = e.entry_delay;
  g.repeat_score = run.tables.repeat_score;
  g.quadrant_score = run.tables.quadrant_score[quadrant_code(mask)];
  g.third_step = third_step_of(g.exit_pressure, g.entry_delay, g.repeat_score, g.quadrant_score);
  g.lunar_score = game.key.lunar_score;
  g.lunar_occurrence = game.key.lunar_occurrence;
  finish_scores(run.context, g);
  return g;
}

// The probe game put through the run's tests in their order; its key when it passes them all.
std::optional<RankingKey> judge_probe(const Combination& game, const Configuration& configuration,
                                      const Stats& stats, ProbeOutcome& outcome) {
  const bool in_range =
      std::all_of(game.begin(), game.end(), [](int n) { return n >= 1 && n <= HIGHEST_NUMBER; });
  const std::uint32_t mask = in_range ? number_mask(game) : 0;
  if (std::popcount(mask) != GAME_SIZE)
    throw Error("O jogo sondado deve ter 15 dezenas distintas de 1 a 25.");
  const std::uint32_t last = number_mask(stats.events.back().numbers);
  const auto fails = [&](std::string_view test) {
    outcome.eliminated_by = test;
    return std::optional<RankingKey>();
  };
  if (!repeated_counts(configuration).contains(std::popcount(mask & last)))
    return fails("repeated");
  if (!odd_counts(configuration).contains(std::popcount(mask & ODD_MASK))) return fails("odd");
  if (!quadrant_matches(game, configuration.quadrants)) return fails("quadrants");
  if (!rule_11_22_matches(game, configuration.rule_11_22)) return fails("rule_11_22");
  const GamePredicate predicate(configuration.filters);
  if (const auto failed = predicate.first_failure(mask, game_value(GameFilter::sum, mask)))
    return fails(info_of(*failed).key);
  if (stats.was_drawn(mask)) return fails("history");
  const ScoreRecord record = score_game(game, configuration, stats);
  if (!configuration.accepted_forces.contains(record.force)) return fails("force");
  if (configuration.lunar_enabled && configuration.lunar_mode == LUNAR_FILTER &&
      record.lunar_score < configuration.lunar_minimum)
    return fails("lunar");
  outcome.passed = true;
  return ranking_key(record);
}

unsigned thread_count(unsigned wanted, std::size_t parts) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t chunks = (parts + PARTS_PER_CHUNK - 1) / PARTS_PER_CHUNK;
  return static_cast<unsigned>(
      std::max<std::size_t>(1, std::min<std::size_t>(wanted == 0 ? cores : wanted, chunks)));
}

}  // namespace

RankingKey ranking_key(const ScoreRecord& record) {
  return {record.final_index, record.lunar_score, record.lunar_occurrence, record.first_step,
          number_mask(record.numbers)};
}

bool ranks_above(const ScoreRecord& a, const ScoreRecord& b) {
  return key_above(ranking_key(a), ranking_key(b));
}

GenerationResult run_generation(const Configuration& configuration, const Stats& stats,
                                const RunOptions& options) {
  if (stats.events.empty()) throw Error("A base não tem eventos.");
  GenerationResult result;
  std::optional<RankingKey> probe_key;
  if (options.probe) {
    result.probe = ProbeOutcome{};
    probe_key = judge_probe(*options.probe, configuration, stats, *result.probe);
  }

  // The last draw L, the absent numbers A, and how many of each a candidate takes.
  ScoreContext context = make_score_context(configuration, stats);
  const DrawParts parts = split_at_last_draw(context.last_mask);
  const std::int64_t repeated = configuration.exact_repeated;
  if (repeated < 0 || repeated > LAST_DRAW_SIZE || LAST_DRAW_SIZE - repeated > ABSENT_SIZE)
    return result;  // no game keeps that many numbers of the last draw
  const int r = static_cast<int>(repeated);

  const ActiveSteps& steps = configuration.active_steps;
  const RunSetup run{
      .configuration = configuration,
      .stats = stats,
      .context = context,
      .parts = parts,
      .tables = make_run_tables(context, r),
      .choices = AbsentChoices(context, parts, GAME_SIZE - r),
      .kept_parts = kept_parts(r),
      .probe_key = probe_key,
      .quantity =
          static_cast<std::size_t>(std::max<std::int64_t>(0, configuration.result_quantity)),
      .lunar_filter = configuration.lunar_enabled && configuration.lunar_mode == LUNAR_FILTER,
      .numbers_alone_rank = !options.exact_only && !steps.first && !steps.second && !steps.third &&
                            !context.lunar_active,
      .margin = options.exact_only ? std::numeric_limits<double>::infinity() : FAST_PATH_MARGIN,
  };

  // Every kept part of L, in chunks over the threads; each thread keeps its own counters and
  // kept set, and they all share the highest floor of the kept sets.
  const std::size_t part_count = run.kept_parts.size();
  KeptChoices kept_choices(part_count);
  SharedState shared;
  std::vector<ThreadShare> shares;
  const unsigned threads = thread_count(options.threads, part_count);
  shares.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) shares.emplace_back(run);
  on_threads(threads,
             [&](unsigned i) { run_share(run, options, shares[i], shared, kept_choices); });
  for (const ThreadShare& share : shares)
    if (share.failure) std::rethrow_exception(share.failure);
  if (shared.cancelled) {
    GenerationResult stopped;
    stopped.cancelled = true;
    return stopped;
  }

  // The shares merged: the counters added, the kept sets joined into the one with the highest
  // floor and cut to the best.
  GenerationMetadata& m = result.metadata;
  ThreadShare& base =
      *std::max_element(shares.begin(), shares.end(), [](const auto& a, const auto& b) {
        return a.kept.has_floor() < b.kept.has_floor() ||
               (a.kept.has_floor() == b.kept.has_floor() &&
                a.kept.floor_index() < b.kept.floor_index());
      });
  for (ThreadShare& share : shares) {
    const GenerationMetadata& c = share.counters;
    m.examined += c.examined;
    m.eliminated_history += c.eliminated_history;
    m.eliminated_odd += c.eliminated_odd;
    m.eliminated_quadrants += c.eliminated_quadrants;
    m.eliminated_rule += c.eliminated_rule;
    m.eliminated_force += c.eliminated_force;
    m.eliminated_lunar += c.eliminated_lunar;
    m.approved += c.approved;
    if (result.probe) result.probe->ranked_above += share.probe_above;
    if (&share != &base) base.kept.merge(std::move(share.kept));
  }
  const std::vector<KeptGame> best = base.kept.take_best();

  // Only now the full records, best first, built on the threads in slices.
  result.records.resize(best.size());
  const unsigned builders =
      std::min<unsigned>(threads, static_cast<unsigned>(best.size() / RECORDS_PER_THREAD + 1));
  std::vector<std::exception_ptr> failures(builders);
  on_threads(builders, [&](unsigned i) {
    try {
      for (std::size_t at = best.size() * i / builders; at < best.size() * (i + 1) / builders; ++at)
        result.records[at] =
            make_record(context, best[at].key.mask, kept_game_scores(run, best[at], kept_choices));
    } catch (...) {
      failures[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace dezamar
