#include "generation/run.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/error.hpp"
#include "base/worker_pool.hpp"
#include "generation/cheap_tests.hpp"
#include "generation/choice_groups.hpp"
#include "generation/exact_mean.hpp"
#include "generation/kept_set.hpp"
#include "generation/quick_scores.hpp"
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
constexpr std::size_t CACHE_LINE = 64;
constexpr std::size_t RECORDS_PER_THREAD = 256;
constexpr std::size_t PENDING_RESERVE = std::size_t{1} << 14;  // games, before the first cut
// At most this many pending games of a thread before their estimates go to the shared pool.
constexpr std::size_t PUBLISH_BATCH = 1024;
constexpr int MOST_ABSENT_CHOICES = 252;  // C(10, 5)
// Above this many games the floor stays low for long and a block of choices is seldom passed
// over: bounding each block costs more than it saves.
constexpr std::int64_t BLOCK_BOUNDS_MAX_QUANTITY = 1000;
// How long a thread watches for a stage's setup that another builds before it sleeps.
constexpr std::chrono::microseconds STAGE_WATCH{500};

// Calls work(i) for every i below `threads`, side by side on the process's workers and this
// thread.
template <typename Work>
void on_threads(unsigned threads, Work work, const std::atomic<bool>* cancel = nullptr) {
  WorkerPool::shared().run(threads, work, cancel);
}

class BoundTables;

// A value made where it is placed: emplace_back(MadeBy{f}) makes the element itself from f's
// result, with no move of a finished value in between.
template <typename Make>
struct MadeBy {
  Make make;
  operator std::invoke_result_t<Make&>() { return make(); }
};
template <typename Make>
MadeBy(Make) -> MadeBy<Make>;

// What every thread of a run reads, built before the loop.
struct RunSetup {
  const Configuration& configuration;
  const Stats& stats;
  ScoreContext context;
  DrawParts parts;
  RunTables tables;
  const BoundTables& bounds;  // the same for every stage
  AbsentChoices choices;
  ChoiceGroups groups;                           // the choices by odd count
  const std::vector<std::uint32_t>& kept_parts;  // positions in the last draw
  CountRange odd_counts;                         // the odd counts a game may have
  std::optional<RankingKey> probe_key;
  std::size_t quantity = 0;  // how many games the run keeps
  bool lunar_filter = false;
  // Every step off and no lunar score: every index, lunar score, lunar occurrence and first
  // step is 0, and the numbers alone rank the games, with no score to compute.
  bool numbers_alone_rank = false;
  double margin = FAST_PATH_MARGIN;  // infinite when every game takes the exact path
  // Only the kept set decides which approved games matter, on their estimated index: a group of
  // candidates whose highest index cannot beat the floor may be passed over...
  bool bound_groups = false;
  bool bound_blocks = false;  // the groups' blocks of choices bounded one by one
  // ... and counted from its sums, when no quadrant, 11–22 or number filter can drop one of its
  // candidates: only the history and force tests can.
  bool count_by_sums = false;
};

// A stage of the run: its bound, known before anything else of it, and its setup, built by the
// first thread that scans it (a stage counted whole needs none).
struct Stage {
  enum : int { NOT_BUILT, BUILDING, BUILT, FAILED };
  double bound = std::numeric_limits<double>::infinity();
  std::atomic<int> state{NOT_BUILT};
  std::unique_ptr<const RunSetup> setup;
  std::exception_ptr failure;  // why its build failed
  // For the threads that sleep until it is built (std::atomic's own wait can miss its wake-up
  // on Windows with GCC 12's library).
  std::mutex mutex;
  std::condition_variable settled;
};
using Stages = std::array<Stage, LAST_DRAW_SIZE + 1>;

// An approved game known by its estimated index, its stage and its two parts.
struct PendingGame {
  double quick_index = 0;
  std::uint16_t kept_part = 0;
  std::uint16_t absent_choice = 0;
  std::uint8_t stage = 0;  // the count of the last draw's numbers it keeps
};

// What a thread works out for the candidates of one kept part, by candidate of the odd group:
// those that pass the cheap tests, and the estimated index and lunar score of every one. Padded
// to whole blocks.
struct GroupScratch {
  explicit GroupScratch(int choices) {
    const std::size_t size = static_cast<std::size_t>(choices) + CANDIDATE_BLOCK;
    final_index.assign(size, 0.0);
    lunar_score.assign(size, 0.0);
    survivors.assign(size, 0);
    selected.assign(size, 0);
    passed_bits.assign(size / CANDIDATE_BLOCK + 1, 0);
  }
  std::vector<double> final_index, lunar_score;
  std::vector<int> survivors;  // the candidates that passed the cheap tests
  std::vector<int> selected;   // those of them whose estimate reaches the kept set's floor
  std::vector<std::uint8_t> passed_bits;  // by block, bit j for its candidate j: passed
};

// How often one kind of a thread's bounds has passed a run of candidates over. A bound costs
// about as much as scanning a few candidates, and where the floor stays below most of them (a
// long list kept, or games whose estimates lie close together) it seldom passes anything over:
// the thread then bounds only one time in RETRY_EVERY, which also sees the floor rise. Which
// runs are bounded changes only the work, never what the run finds or counts.
class BoundRecord {
 public:
  // Bounding pays while at least one bound in `worth_one_in` passes something over.
  explicit BoundRecord(std::uint32_t worth_one_in) : worth_one_in_(worth_one_in) {}

  bool worth_trying() {
    if (tried_ < WARM_UP || passed_ * worth_one_in_ >= tried_) return true;
    if (++skipped_ < RETRY_EVERY) return false;
    skipped_ = 0;
    return true;
  }
  void note(bool passed_over) {
    ++tried_;
    passed_ += passed_over ? 1 : 0;
    if (tried_ == FORGET_AT) {  // the recent bounds weigh more, as the floor rises
      tried_ /= 2;
      passed_ /= 2;
    }
  }

 private:
  static constexpr std::uint32_t WARM_UP = 64;
  static constexpr std::uint32_t RETRY_EVERY = 16;
  static constexpr std::uint32_t FORGET_AT = 1024;
  std::uint32_t worth_one_in_;
  std::uint32_t tried_ = 0;
  std::uint32_t passed_ = 0;
  std::uint32_t skipped_ = 0;
};

// One thread's share of a run: its counters and its kept set, merged at the end. Each on lines
// of its own, so that one thread's counting never takes a line from another.
struct alignas(CACHE_LINE) ThreadShare {
  explicit ThreadShare(std::size_t quantity) : scratch(MOST_ABSENT_CHOICES), kept(quantity) {}
  GenerationMetadata counters;
  std::array<std::int64_t, CANDIDATE_TESTS> failed{};  // by the test that dropped the candidate
  GroupScratch scratch;
  KeptSet kept;
  // Approved games whose estimate beat the floor, not yet scored exactly: only those still
  // above the floor at the end take the exact path. The estimates of the first `published`
  // of them are in the shared pool.
  std::vector<PendingGame> pending;
  std::size_t published = 0;
  std::int64_t probe_above = 0;
  std::exception_ptr failure;
  // A whole part or group passed over saves the scan of tens of candidates, a block of 16
  // fewer.
  BoundRecord part_bounds{8};
  BoundRecord group_bounds{8};
  BoundRecord block_bounds{4};
};

// The estimates of every thread's pending games, counted by bins of 1/64 of a point. When the
// bins from L up hold `quantity` estimates, that many games have an exact index above
// L - margin, so a game whose estimate is below L - 2 margin is not among the best, whichever
// thread holds it: the threads share this one bound, and together they score about `quantity`
// games exactly, not that many each.
class EstimatePool {
 public:
  explicit EstimatePool(std::size_t quantity)
      : quantity_(static_cast<std::int64_t>(quantity)), counts_(BINS, 0) {}

  std::mutex mutex;  // held while adding

  void add(double estimate) {
    // Scaled by a power of two, the estimate's bin b holds it exactly: b / 64 <= estimate.
    const int bin = std::clamp(static_cast<int>(estimate * BINS_PER_POINT), 0, BINS - 1);
    ++counts_[static_cast<std::size_t>(bin)];
    from_lowest_ += bin >= lowest_ ? 1 : 0;
    while (lowest_ + 1 < BINS &&
           from_lowest_ - counts_[static_cast<std::size_t>(lowest_)] >= quantity_) {
      from_lowest_ -= counts_[static_cast<std::size_t>(lowest_)];
      ++lowest_;
    }
  }
  // L - margin, once the bins from L > 0 hold `quantity` estimates (no game falls below the
  // lowest bin's edge, 0, so that bin sets no floor).
  double floor(double margin) const {
    return lowest_ > 0 ? lowest_ / BINS_PER_POINT - margin
                       : -std::numeric_limits<double>::infinity();
  }

 private:
  static constexpr double BINS_PER_POINT = 64;
  static constexpr int BINS = 100 * 64 + 1;  // an estimate lies in 0..100
  std::int64_t quantity_;
  std::vector<std::int64_t> counts_;
  int lowest_ = 0;                // the lowest bin of those that hold the best `quantity`
  std::int64_t from_lowest_ = 0;  // the estimates in that bin and above
};

// Where the threads meet: the next chunk of kept parts, the pool of the pending games'
// estimates, and the highest floor of any thread's kept set or of the pool (a game below it is
// not among the best, whichever thread meets it).
struct SharedState {
  SharedState(const Stages& stages, std::size_t quantity) : stages(stages), pool(quantity) {}
  const Stages& stages;
  // By stage (the count of the last draw's numbers kept): the next chunk of its kept parts.
  alignas(CACHE_LINE) std::array<std::atomic<std::size_t>, LAST_DRAW_SIZE + 1> next_chunk{};
  EstimatePool pool;
  // Read at every bound, written seldom: apart from the chunks' counters, taken at every chunk.
  alignas(CACHE_LINE) std::atomic<double> floor_index{-std::numeric_limits<double>::infinity()};
  std::atomic<bool> cancelled{false};

  void raise_floor(double index) {
    double seen = floor_index.load(std::memory_order_relaxed);
    while (seen < index &&
           !floor_index.compare_exchange_weak(seen, index, std::memory_order_relaxed)) {
    }
  }
};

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
GameScores exact_scores(const RunSetup& run, const KeptChoice& s, const KeptExact& sx, int choice,
                        int code, int category, const SumScores& sum) {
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
        sx.moon_number + x.moon_number, sx.moon_number_terms, kept, x.moon_number_terms);
    const double transition_component = exact_mean_of_parts(
        sx.moon_stay + x.moon_entry, sx.moon_stay_terms, kept, x.moon_entry_terms);
    // The odd component of the game's own odd count: a range of odd counts scores each game
    // with its own.
    const double odd_component = c.moon_odd_component[std::popcount((s.mask | e.mask) & ODD_MASK)];
    g.lunar_score =
        lunar_score_of(number_component, transition_component, t.moon_repeat, odd_component,
                       t.moon_quadrant[code], c.moon_rule_component[category]);
    const std::array<double, 4> occurrence = {t.moon_repeat, odd_component, t.moon_quadrant[code],
                                              c.moon_rule_component[category]};
    // Four terms: their fixed-point sum in place, divided by a constant.
    const FixedSum occurrence_sum = fixed_of(occurrence[0]) + fixed_of(occurrence[1]) +
                                    fixed_of(occurrence[2]) + fixed_of(occurrence[3]);
    g.lunar_occurrence = clamp(exact_mean(occurrence_sum, occurrence));
  }
  finish_scores(c, g);
  return g;
}

RankingKey key_of(const GameScores& g, std::uint32_t mask) {
  return {g.final_index, g.lunar_score, g.lunar_occurrence, g.first_step, mask};
}

// A kept part's figures for both paths, worked out again for the games of it that reach the
// exact path.
struct KeptPart {
  KeptPart(const RunSetup& run, std::size_t part)
      : positions(run.kept_parts[part]),
        quick(make_kept_choice(run.context, run.tables, run.parts, positions)),
        exact(make_kept_exact(run.context, run.tables, run.parts, positions)) {}
  std::uint32_t positions;
  KeptChoice quick;
  KeptExact exact;
};

// The index an approved game must reach to be offered to the thread's kept set: the highest
// floor of any kept set or of the pending games' estimates, and the thread's own kept set's.
double floor_of(const ThreadShare& share, const SharedState& shared) {
  return std::max(
      shared.floor_index.load(std::memory_order_relaxed),
      share.kept.has_floor() ? share.kept.floor_index() : -std::numeric_limits<double>::infinity());
}

// The pending games still above the floor scored exactly and offered to the thread's kept set,
// part by part.
void settle_pending(ThreadShare& share, SharedState& shared) {
  const double floor = floor_of(share, shared);
  std::optional<KeptPart> part;
  int part_stage = -1;
  for (const PendingGame& game : share.pending) {
    const RunSetup& run = *shared.stages[game.stage].setup;
    if (game.quick_index + run.margin < floor) continue;
    if (!part || part_stage != game.stage || part->positions != run.kept_parts[game.kept_part]) {
      part.emplace(run, game.kept_part);
      part_stage = game.stage;
    }
    const KeptChoice& s = part->quick;
    const AbsentChoice& e = run.choices[game.absent_choice];
    const std::uint32_t mask = s.mask | e.mask;
    const int code = s.code + e.code;
    const int category = category_index(mask);
    const SumScores& sum = run.tables.by_sum[s.sum + e.sum];
    auto scores = [&] {
      return exact_scores(run, s, part->exact, game.absent_choice, code, category, sum);
    };
    // Where the numbers alone rank, the key needs no score: only a kept game is scored.
    std::optional<GameScores> exact;
    if (!run.numbers_alone_rank) exact = scores();
    const RankingKey key = exact ? key_of(*exact, mask) : RankingKey{0, 0, 0, 0, mask};
    if (!share.kept.could_keep(key)) continue;
    if (!exact) exact = scores();
    const bool had_floor = share.kept.has_floor();
    const double old_floor = share.kept.floor_index();
    share.kept.offer({key, exact->substitution_strength, s.permanence_strength, s.exit_pressure,
                      game.kept_part, game.absent_choice});
    if (share.kept.has_floor() && (!had_floor || share.kept.floor_index() != old_floor))
      shared.raise_floor(share.kept.floor_index());
  }
  share.pending.clear();
  share.published = 0;
}

// The estimates of the thread's newest pending games put into the shared pool. When the
// thread holds twice `quantity` games, those below the pool's floor leave; where estimates so
// close that they cannot be told apart keep the buffer full, its games are settled now.
void publish_pending(const RunSetup& run, ThreadShare& share, SharedState& shared) {
  std::vector<PendingGame>& pending = share.pending;
  double floor = 0;
  {
    EstimatePool& pool = shared.pool;
    const std::lock_guard lock(pool.mutex);
    floor = pool.floor(run.margin);
    for (std::size_t i = share.published; i < pending.size(); ++i)
      if (!(pending[i].quick_index + run.margin < floor)) pool.add(pending[i].quick_index);
    floor = pool.floor(run.margin);
  }
  shared.raise_floor(floor);
  if (pending.size() >= 2 * run.quantity) {
    // The buffer keeps the order of the scan, so that each kept part's games stay together for
    // the exact path.
    std::size_t kept = 0;
    for (const PendingGame& game : pending) {
      pending[kept] = game;
      kept += game.quick_index + run.margin < floor ? 0 : 1;
    }
    pending.resize(kept);
    share.published = kept;
    if (kept > run.quantity + run.quantity / 2) settle_pending(share, shared);
  }
  share.published = pending.size();
}

void scan_odd_group(const RunSetup& run, std::size_t part, const KeptChoice& s, int begin, int end,
                    ThreadShare& share, SharedState& shared);

// What the bounds read of the run's tables, the same for every stage: the highest second step
// over a range of sums, each quadrant's highest occurrence and lunar term over the counts a run
// of choices may add to a kept part's, the highest lunar 11–22 component over the bits of 11
// and 22 it may add, and the highest of each table.
class BoundTables {
 public:
  BoundTables(const ScoreContext& c, const RunTables& t, const CountRange& odd_counts) {
    for (int odd = std::max(0, odd_counts.low); odd <= std::min(GAME_SIZE, odd_counts.high); ++odd)
      highest_odd_component =
          std::max(highest_odd_component, c.moon_odd_component[static_cast<std::size_t>(odd)]);
    for (int i = 0; i < 271; ++i) second_[0][static_cast<std::size_t>(i)] = t.second_step[i];
    for (std::size_t level = 1; level < second_.size(); ++level)
      for (std::size_t i = 0; i < 271; ++i) {
        const std::size_t half = i + (std::size_t{1} << (level - 1));
        second_[level][i] =
            std::max(second_[level - 1][i], half < 271 ? second_[level - 1][half] : 0.0);
      }
    for (std::size_t q = 0; q < 5; ++q)
      for (std::size_t kept = 0; kept <= 5; ++kept)
        for (std::uint32_t added = 1; added < 64; ++added) {
          double occurrence = 0;
          double moon = 0;
          for (std::size_t count = 0; count + kept <= 5; ++count)
            if ((added >> count) & 1u) {
              occurrence = std::max(occurrence, c.quadrant_occurrence[q][kept + count]);
              moon = std::max(moon, c.moon_quadrant_term[q][kept + count]);
            }
          quadrant_[q][kept][added] = occurrence;
          moon_quadrant_[q][kept][added] = moon;
        }
    for (std::uint32_t kept = 0; kept < 4; ++kept)
      for (std::uint32_t added = 1; added < 16; ++added)
        for (std::uint32_t bits = 0; bits < 4; ++bits)
          if ((added >> bits) & 1u) {
            const std::uint32_t game = kept | bits;
            moon_rule_[kept][added] = std::max(
                moon_rule_[kept][added],
                c.moon_rule_component[category_index((game & 1u) << 10 | (game & 2u) << 20)]);
          }
    highest_second_step = *std::max_element(t.second_step.begin(), t.second_step.end());
    highest_quadrant_score = *std::max_element(t.quadrant_score.begin(), t.quadrant_score.end());
    highest_moon_quadrant = *std::max_element(t.moon_quadrant.begin(), t.moon_quadrant.end());
  }

  // The highest second step of the sums low..high.
  double second_step(int low, int high) const {
    const int level = std::bit_width(static_cast<unsigned>(high - low + 1)) - 1;
    return std::max(second_[static_cast<std::size_t>(level)][static_cast<std::size_t>(low)],
                    second_[static_cast<std::size_t>(level)]
                           [static_cast<std::size_t>(high + 1 - (1 << level))]);
  }
  // Above the quadrant score and the lunar quadrant component of every game that adds, to a
  // part with these quadrant counts, counts among `added` (bit c for a count of c, by quadrant).
  // The mean of the highest terms, rounded up past any rounding of the exact means.
  std::pair<double, double> quadrant(const std::array<int, 5>& kept,
                                     const std::array<std::uint8_t, 5>& added) const {
    double occurrence = 0;
    double moon = 0;
    for (std::size_t q = 0; q < 5; ++q) {
      occurrence += quadrant_[q][static_cast<std::size_t>(kept[q])][added[q]];
      moon += moon_quadrant_[q][static_cast<std::size_t>(kept[q])][added[q]];
    }
    return {occurrence / 5 + QUADRANT_SLACK, moon / 5 + QUADRANT_SLACK};
  }
  // The highest lunar 11–22 component of a game whose part holds `kept` (bit 0 for 11, bit 1
  // for 22) and whose choice one of the `added` bits (bit b for the bits b).
  double moon_rule(std::uint32_t kept, std::uint32_t added) const {
    return moon_rule_[kept][added];
  }

  double highest_odd_component = 0;  // over the odd counts a game may have
  double highest_second_step = 0;
  double highest_quadrant_score = 0;
  double highest_moon_quadrant = 0;

 private:
  // Five terms below 128 add up and divide with an error far below this.
  static constexpr double QUADRANT_SLACK = 1e-9;
  std::array<std::array<double, 271>, 8> second_{};  // level l: the highest of [i, i + 2^l)
  std::array<std::array<std::array<double, 64>, 6>, 5> quadrant_{};
  std::array<std::array<std::array<double, 64>, 6>, 5> moon_quadrant_{};
  std::array<std::array<double, 16>, 4> moon_rule_{};
};

// What the bounds of a kept part's candidates read of it.
struct KeptBounds {
  explicit KeptBounds(const KeptChoice& s)
      : rule_bits(((s.mask >> 10) & 1u) | ((s.mask >> 20) & 2u)) {
    for (int q = 0, rest = s.code; q < 5; ++q, rest /= 6)
      quadrants[static_cast<std::size_t>(q)] = rest % 6;
  }
  std::array<int, 5> quadrants{};
  std::uint32_t rule_bits = 0;
};

// The highest estimated index of a candidate that joins the kept part with a choice of the
// run of choices: the fast path's formulas, in its order, over the highest figures of the
// choices. Each step of them is a rounded sum or product with a positive weight, or a clamp,
// which never falls when an operand grows, so no candidate's estimate lies above it.
// `odd_component`: the highest lunar odd component of the candidates. The quadrant scores and
// the second step are bounded over the choices' own codes and sums when `tight`, else (in a few
// loads) over every code their quadrant counts could make and every sum between their lowest
// and highest.
double index_bound(const RunSetup& run, const KeptChoice& s, const KeptBounds& k,
                   const ChoiceSummary& g, double odd_component, bool tight) {
  constexpr double PER_NUMBER = 1.0 / GAME_SIZE;
  const RunTables& t = run.tables;
  const ScoreContext& c = run.context;
  const ActiveSteps& steps = run.configuration.active_steps;
  double substitution = 0;
  for (int i = 0; i < s.exited_count; ++i) substitution += g.best_substitution[s.exited[i]];
  double quadrant = 0;
  double moon_quadrant = 0;
  double second = 0;
  if (tight) {
    for (int code : g.codes) {
      quadrant = std::max(quadrant, t.quadrant_score[s.code + code]);
      moon_quadrant = std::max(moon_quadrant, t.moon_quadrant[s.code + code]);
    }
    for (int sum : g.sums) second = std::max(second, t.second_step[s.sum + sum]);
  } else {
    std::tie(quadrant, moon_quadrant) = run.bounds.quadrant(k.quadrants, g.quadrant_counts);
    second = run.bounds.second_step(s.sum + g.sums.front(), s.sum + g.sums.back());
  }
  if (!steps.second) second = 0;
  const double first = steps.first ? first_step_of(g.entry_strength, s.permanence_strength,
                                                   substitution * s.exited_inverse)
                                   : 0.0;
  const double third =
      steps.third ? third_step_of(s.exit_pressure, g.entry_delay, t.repeat_score, quadrant) : 0.0;
  double lunar = 0;
  if (c.lunar_active)
    lunar = lunar_score_of((s.moon_number + g.moon_number) * PER_NUMBER,
                           (s.moon_stay + g.moon_entry) * PER_NUMBER, t.moon_repeat, odd_component,
                           moon_quadrant, run.bounds.moon_rule(k.rule_bits, g.rule_bits));
  return historical_index(c.lunar_enabled, first, second, third, lunar);
}

// The mean and the sum of the `count` highest terms: no mean or sum of `count` of them is higher.
double highest_mean(std::vector<double> terms, int count) {
  if (count == 0) return 0.0;
  std::sort(terms.begin(), terms.end(), std::greater<>());
  return exact_mean(std::span<const double>(terms.data(), static_cast<std::size_t>(count)));
}
double highest_sum(std::vector<double> terms, int count) {
  std::sort(terms.begin(), terms.end(), std::greater<>());
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += terms[static_cast<std::size_t>(i)];
  return sum;
}

// What the estimates of a stage's candidates can reach at most: the fast path's formulas over
// the highest figures any kept part of that size and any choice of the rest can have. The sums
// of the highest terms may round otherwise than the sums of a part's own terms, by far less than
// STAGE_BOUND_SLACK, which the bound adds.
constexpr double STAGE_BOUND_SLACK = 1e-9;
// The terms of the numbers.
template <std::size_t N>
std::vector<double> terms_of(const std::array<int, N>& numbers, const NumberMap<double>& term) {
  std::vector<double> terms;
  for (int n : numbers) terms.push_back(term[n]);
  return terms;
}

double stage_index_bound(const ScoreContext& c, const BoundTables& highs, const DrawParts& parts,
                         int kept) {
  const double repeat_score = c.repeat_score[static_cast<std::size_t>(kept)];
  const double moon_repeat = c.moon_repeat_component[static_cast<std::size_t>(kept)];
  constexpr double PER_NUMBER = 1.0 / GAME_SIZE;
  const int exited = LAST_DRAW_SIZE - kept;
  const int taken = GAME_SIZE - kept;
  const ActiveSteps& steps = c.configuration->active_steps;
  // A choice of `taken` absent numbers: its means and sums are at most those of the highest
  // terms, and its best substitution of each number of L at most the best of any absent one.
  std::vector<double> substitution;
  for (int x : parts.last) {
    double best = 0;
    if (taken > 0)
      for (int n : parts.absent) best = std::max(best, c.substitution_term[x][n]);
    substitution.push_back(best);
  }
  const double exited_inverse = exited > 0 ? 1.0 / exited : 0.0;
  const double first =
      steps.first ? first_step_of(highest_mean(terms_of(parts.absent, c.entry_term), taken),
                                  highest_mean(terms_of(parts.last, c.permanence_term), kept),
                                  highest_sum(substitution, exited) * exited_inverse)
                  : 0.0;
  const double second = steps.second ? highs.highest_second_step : 0.0;
  const double third =
      steps.third ? third_step_of(highest_mean(terms_of(parts.last, c.exit_term), exited),
                                  highest_mean(terms_of(parts.absent, c.delay_term), taken),
                                  repeat_score, highs.highest_quadrant_score)
                  : 0.0;
  double lunar = 0;
  if (c.lunar_active) {
    lunar = lunar_score_of(
        (highest_sum(terms_of(parts.last, c.moon_number_term), kept) +
         highest_sum(terms_of(parts.absent, c.moon_number_term), taken)) *
            PER_NUMBER,
        (highest_sum(terms_of(parts.last, c.moon_stay_term), kept) +
         highest_sum(terms_of(parts.absent, c.moon_entry_term), taken)) *
            PER_NUMBER,
        moon_repeat, highs.highest_odd_component, highs.highest_moon_quadrant,
        *std::max_element(c.moon_rule_component.begin(), c.moon_rule_component.end()));
  }
  return historical_index(c.lunar_enabled, first, second, third, lunar) + STAGE_BOUND_SLACK;
}

// The past draws by the count of the last draw's numbers they keep: those with an odd count in
// the run's range, and how many of them have a sum whose force the run does not accept.
struct DrawnByStage {
  DrawnByStage(const Stats& stats, const std::array<char, 271>& accepted,
               const CountRange& odd_counts) {
    const std::uint32_t last = number_mask(stats.events.back().numbers);
    for (std::uint32_t mask : stats.drawn_masks) {
      if (!odd_counts.contains(std::popcount(mask & ODD_MASK))) continue;
      const auto kept = static_cast<std::size_t>(std::popcount(mask & last));
      ++in_odd_range[kept];
      int sum = 0;
      for (std::uint32_t rest = mask; rest; rest &= rest - 1) sum += std::countr_zero(rest) + 1;
      rejected[kept] += accepted[static_cast<std::size_t>(sum)] ? 0 : 1;
    }
  }
  std::array<std::int64_t, LAST_DRAW_SIZE + 1> in_odd_range{};
  std::array<std::int64_t, LAST_DRAW_SIZE + 1> rejected{};
};

// Every candidate of a stage counted as the cheap tests would count them when only the odd
// count, the history and the force can drop one: by the odd counts and sums of the kept parts
// and of the choices, then the past draws of the stage.
void count_stage(const RunTables& t, const DrawParts& draw, const DrawnByStage& drawn,
                 const CountRange& odd_counts, int kept, ThreadShare& share) {
  const char* const accepted = t.force_accepted.data();
  const std::vector<std::uint32_t>& kept_parts_of_stage = kept_parts(kept);
  // How many kept parts have each odd count and sum, and how many choices of the rest.
  std::array<std::array<std::int64_t, 271>, GAME_SIZE + 1> parts{};
  for (std::uint32_t positions : kept_parts_of_stage) {
    int sum = 0;
    int odd = 0;
    for (int group = 0; group < KEPT_GROUPS; ++group) {
      const KeptGroup& g = t.kept_groups[group][(positions >> (5 * group)) & 31u];
      sum += g.sum;
      odd += g.odd;
    }
    ++parts[static_cast<std::size_t>(odd)][static_cast<std::size_t>(sum)];
  }
  const int taken = GAME_SIZE - kept;
  std::array<std::vector<std::pair<int, std::int64_t>>, ABSENT_SIZE + 1> choices;  // (sum, count)
  std::int64_t choice_count = 0;
  {
    std::array<std::array<std::int64_t, 271>, ABSENT_SIZE + 1> by_sum{};
    for (std::uint32_t set = 0; set < (1u << ABSENT_SIZE); ++set) {
      if (std::popcount(set) != taken) continue;
      int sum = 0;
      int odd = 0;
      for (std::uint32_t rest = set; rest; rest &= rest - 1) {
        const int n = draw.absent[static_cast<std::size_t>(std::countr_zero(rest))];
        sum += n;
        odd += n & 1;
      }
      ++by_sum[static_cast<std::size_t>(odd)][static_cast<std::size_t>(sum)];
      ++choice_count;
    }
    for (std::size_t odd = 0; odd <= ABSENT_SIZE; ++odd)
      for (int sum = 0; sum < 271; ++sum)
        if (by_sum[odd][static_cast<std::size_t>(sum)] > 0)
          choices[odd].emplace_back(sum, by_sum[odd][static_cast<std::size_t>(sum)]);
  }
  std::int64_t in_range = 0;
  std::int64_t failed_force = 0;
  for (int kept_odd = 0; kept_odd <= kept; ++kept_odd)
    for (int kept_sum = 0; kept_sum < 271; ++kept_sum) {
      const std::int64_t count =
          parts[static_cast<std::size_t>(kept_odd)][static_cast<std::size_t>(kept_sum)];
      if (count == 0) continue;
      for (int odd = std::max(0, odd_counts.low - kept_odd);
           odd <= std::min(taken, odd_counts.high - kept_odd); ++odd)
        for (const auto& [sum, choices_with] : choices[static_cast<std::size_t>(odd)]) {
          in_range += count * choices_with;
          failed_force += accepted[kept_sum + sum] ? 0 : count * choices_with;
        }
    }
  const std::int64_t failed_history = drawn.in_odd_range[static_cast<std::size_t>(kept)];
  failed_force -= drawn.rejected[static_cast<std::size_t>(kept)];
  const std::int64_t examined =
      static_cast<std::int64_t>(kept_parts_of_stage.size()) * choice_count;
  share.counters.examined += examined;
  share.counters.eliminated_odd += examined - in_range;
  share.failed[FAILED_HISTORY] += failed_history;
  share.failed[FAILED_FORCE] += failed_force;
  share.failed[PASSED] += in_range - failed_history - failed_force;
  share.counters.approved += in_range - failed_history - failed_force;
}

// The candidates of a group passed over, counted as the cheap tests would count them when only
// the history and force tests can drop one: those drawn before fail the history test, the
// others whose sum's force is not accepted the force test, and the rest are approved.
void count_group(const RunSetup& run, const KeptChoice& s, const ChoiceSummary& g,
                 const std::uint64_t* drawn, ThreadShare& share) {
  const char* const accepted = run.tables.force_accepted.data();
  std::int64_t failed_force = g.rejected_by_kept_sum[static_cast<std::size_t>(s.sum)];
  std::int64_t failed_history = 0;
  const std::int32_t* const sums = run.choices.columns().sum.data();
  for (std::size_t word = 0; word < DrawnIndex::WORDS; ++word)
    for (std::uint64_t bits = drawn[word]; bits; bits &= bits - 1) {
      const int choice =
          run.groups.choice_of_rank(static_cast<int>(word * 64) + std::countr_zero(bits));
      if (choice < g.begin || choice >= g.end) continue;
      ++failed_history;
      if (!accepted[s.sum + sums[choice]]) --failed_force;
    }
  const std::int64_t size = g.end - g.begin;
  share.failed[FAILED_HISTORY] += failed_history;
  share.failed[FAILED_FORCE] += failed_force;
  share.failed[PASSED] += size - failed_history - failed_force;
  share.counters.approved += size - failed_history - failed_force;
}

// Every candidate that keeps the given part of the last draw, through the tests in their order:
// odd count, quadrants, 11–22 rule, the filters of the game's numbers, already drawn, force,
// lunar minimum; the approved ones are counted against the probe and offered to the thread's
// kept set.
void scan_kept_part(const RunSetup& run, std::size_t part, ThreadShare& share,
                    SharedState& shared) {
  GenerationMetadata& m = share.counters;
  const KeptChoice s = make_kept_choice(run.context, run.tables, run.parts, run.kept_parts[part]);

  const std::int64_t choice_count = run.choices.count();
  m.examined += choice_count;
  // Step 1. The odd count, for the whole part at once: only the choices whose odd count
  // completes one in the range pass. The choices are grouped by their odd count, and each
  // group is scanned on its own, since the lunar score reads the game's odd count.
  const int size = GAME_SIZE - std::popcount(run.kept_parts[part]);
  const int lowest = std::max(0, run.odd_counts.low - s.odd);
  const int highest = std::min(size, run.odd_counts.high - s.odd);
  // On a long history the index of past draws lies far in memory: the next part's bits are
  // fetched ahead, while this one is scanned.
  if (part + 1 < run.kept_parts.size())
    __builtin_prefetch(run.stats.drawn_index.kept(run.kept_parts[part + 1]));
  const KeptBounds k(s);
  const std::uint64_t* drawn = run.stats.drawn_index.kept(run.kept_parts[part]);
  // Whether a run of candidates cannot beat the floor, noted in the record of its kind of bound.
  const auto below_floor = [&](BoundRecord& record, const ChoiceSummary& g, double odd_component,
                               bool tight) {
    const bool below =
        index_bound(run, s, k, g, odd_component, tight) + run.margin < floor_of(share, shared);
    record.note(below);
    return below;
  };
  // The whole part passed over when none of its candidates can beat the floor.
  if (const ChoiceSummary& every = run.groups.for_kept_odd(s.odd);
      run.bound_groups && run.count_by_sums && every.begin < every.end &&
      share.part_bounds.worth_trying() &&
      below_floor(share.part_bounds, every, run.bounds.highest_odd_component, false)) {
    count_group(run, s, every, drawn, share);
    m.eliminated_odd += choice_count - (every.end - every.begin);
    return;
  }
  std::int64_t in_range = 0;
  for (int odd = lowest; odd <= highest; ++odd) {
    const ChoiceGroup& g = run.groups[odd];
    in_range += g.end - g.begin;
    if (g.begin == g.end) continue;
    if (!run.bound_groups || !run.count_by_sums) {
      scan_odd_group(run, part, s, g.begin, g.end, share, shared);
      continue;
    }
    // The group passed over whole when it cannot beat the floor, else block by block.
    const double odd_component =
        run.context.moon_odd_component[static_cast<std::size_t>(s.odd + odd)];
    if (share.group_bounds.worth_trying() &&
        below_floor(share.group_bounds, g, odd_component, false)) {
      count_group(run, s, g, drawn, share);
      continue;
    }
    if (!run.bound_blocks || !share.block_bounds.worth_trying()) {
      scan_odd_group(run, part, s, g.begin, g.end, share, shared);
      continue;
    }
    for (const ChoiceSummary& block : g.blocks) {
      if (below_floor(share.block_bounds, block, odd_component, true))
        count_group(run, s, block, drawn, share);
      else
        scan_odd_group(run, part, s, block.begin, block.end, share, shared);
    }
  }
  m.eliminated_odd += choice_count - in_range;
}

// The candidates of a kept part whose absent choices are [begin, end), all with one odd count.
void scan_odd_group(const RunSetup& run, std::size_t part, const KeptChoice& s, int begin, int end,
                    ThreadShare& share, SharedState& shared) {
  const Configuration& configuration = run.configuration;
  const RunTables& t = run.tables;
  const AbsentColumns& e = run.choices.columns();
  GenerationMetadata& m = share.counters;
  GroupScratch& w = share.scratch;
  const std::uint32_t positions = run.kept_parts[part];

  // The past draws that keep exactly this part, by the rank of what they take of the absent
  // numbers.
  const std::uint64_t* drawn = run.stats.drawn_index.kept(positions);

  // Step 2. The cheap tests of every candidate of the group, block by block: the quadrants,
  // the 11–22 rule, the filters of the game's numbers, already drawn and force, the first
  // that fails counted against the candidate.
  CheapInputs tested;
  tested.mask = e.mask.data() + begin;
  tested.sum = e.sum.data() + begin;
  tested.drawn_rank = e.drawn_rank.data() + begin;
  for (int word = 0; word < COUNT_WORDS; ++word)
    tested.counts[word] = e.counts[word].data() + begin;
  tested.count = end - begin;
  tested.kept_mask = s.mask;
  tested.kept_sum = s.sum;
  tested.kept_counts = s.counts;
  tested.drawn = drawn;
  const int* const listed = w.survivors.data();
  const int survivors = run_cheap_tests(t.cheap, tested, share.failed.data(), w.passed_bits.data(),
                                        w.survivors.data());
  if (survivors == 0) return;

  // Step 3. The fast path's estimates of every candidate of the group, field by field.
  if (!run.numbers_alone_rank) {
    QuickInputs in;
    in.mask = e.mask.data() + begin;
    in.sum = e.sum.data() + begin;
    in.code = e.code.data() + begin;
    in.entry_strength = e.entry_strength.data() + begin;
    in.entry_delay = e.entry_delay.data() + begin;
    in.moon_number_sum = e.moon_number.data() + begin;
    in.moon_entry_sum = e.moon_entry.data() + begin;
    in.exited_count = s.exited_count;
    for (int i = 0; i < s.exited_count; ++i)
      in.substitution[i] = e.best_substitution[s.exited[i]].data() + begin;
    in.second_step = t.second_step.data();
    in.quadrant_score = t.quadrant_score.data();
    in.moon_quadrant = t.moon_quadrant.data();
    for (std::uint32_t bits = 0; bits < 4; ++bits)
      in.moon_rule_by_bits[bits] =
          run.context.moon_rule_component[category_index((bits & 1u) << 10 | (bits & 2u) << 20)];
    in.kept_mask = s.mask;
    in.kept_sum = s.sum;
    in.kept_code = s.code;
    in.permanence_strength = s.permanence_strength;
    in.exit_pressure = s.exit_pressure;
    in.exited_inverse = s.exited_inverse;
    in.moon_number_kept = s.moon_number;
    in.moon_stay_kept = s.moon_stay;
    in.repeat_score = t.repeat_score;
    in.moon_repeat = t.moon_repeat;
    in.odd_component = run.context.moon_odd_component[static_cast<std::size_t>(
        s.odd + std::popcount(e.mask[begin] & ODD_MASK))];
    in.steps = configuration.active_steps;
    in.lunar_active = run.context.lunar_active;
    in.lunar_enabled = run.context.lunar_enabled;
    const int blocks = (end - begin + CANDIDATE_BLOCK - 1) / CANDIDATE_BLOCK;
    quick_scores_of_blocks(in, blocks, w.final_index.data(), w.lunar_score.data());
  }

  // Step 4. The candidates that passed: the lunar minimum, the probe and the kept set, on the
  // estimates, and on the exact scores only where a decision is within the margin (or where
  // the numbers alone rank, none at all).
  const double floor_index = floor_of(share, shared);
  const double margin = run.margin;
  const double* const quick_of = w.final_index.data();
  const std::size_t batch = std::clamp<std::size_t>(run.quantity, 64, PUBLISH_BATCH);
  const auto stage = static_cast<std::uint8_t>(LAST_DRAW_SIZE - s.exited_count);
  auto offer_pending = [&](int choice, double quick_index) {
    if (share.pending.empty())
      share.pending.reserve(std::min<std::size_t>(2 * run.quantity, PENDING_RESERVE));
    share.pending.push_back(
        {quick_index, static_cast<std::uint16_t>(part), static_cast<std::uint16_t>(choice), stage});
    if (share.pending.size() - share.published >= batch) publish_pending(run, share, shared);
  };
  std::int64_t below_lunar = 0;
  if (!run.lunar_filter && !run.probe_key) {
    // Only the kept set to offer them to: the estimates alone against its floor.
    if (run.quantity > 0 && run.numbers_alone_rank) {
      if (!(0.0 + margin < floor_index))
        for (int n = 0; n < survivors; ++n) offer_pending(begin + listed[n], 0.0);
    } else if (run.quantity > 0) {
      const int selected = select_above_floor(quick_of, w.passed_bits.data(), end - begin, margin,
                                              floor_index, w.selected.data());
      for (int n = 0; n < selected; ++n) {
        const int at = w.selected[n];
        offer_pending(begin + at, quick_of[at]);
      }
    }
  } else {
    std::optional<KeptExact> kept_exact;  // only once a game of the part needs it
    for (int n = 0; n < survivors; ++n) {
      const int at = listed[n];
      const int choice = begin + at;
      const double quick_index = run.numbers_alone_rank ? 0.0 : quick_of[at];
      std::optional<GameScores> exact;
      const std::uint32_t mask = s.mask | e.mask[choice];
      auto exact_key = [&] {
        if (run.numbers_alone_rank) return RankingKey{0, 0, 0, 0, mask};
        if (!kept_exact)
          kept_exact = make_kept_exact(run.context, run.tables, run.parts, positions);
        if (!exact)
          exact = exact_scores(run, s, *kept_exact, choice, s.code + e.code[choice],
                               category_index(mask), t.by_sum[s.sum + e.sum[choice]]);
        return key_of(*exact, mask);
      };
      if (run.lunar_filter) {
        const double minimum = configuration.lunar_minimum;
        const double quick_lunar = run.numbers_alone_rank ? 0.0 : w.lunar_score[at];
        const bool below = quick_lunar < minimum - margin ||
                           (quick_lunar < minimum + margin && exact_key().lunar_score < minimum);
        if (below) {
          ++below_lunar;
          continue;
        }
      }
      if (run.probe_key) {
        const double probe_index = run.probe_key->final_index;
        if (quick_index > probe_index + margin ||
            (quick_index >= probe_index - margin && key_above(exact_key(), *run.probe_key)))
          ++share.probe_above;
      }
      if (run.quantity == 0 || quick_index + margin < floor_index) continue;
      offer_pending(choice, quick_index);
    }
  }
  m.eliminated_lunar += below_lunar;
  m.approved += survivors - below_lunar;
}

// What the threads share of the stages: the tables every stage reads, and how a stage's setup is
// built.
struct StagePlan {
  const RunTables& tables;
  const DrawParts& parts;
  const Stats& stats;
  CountRange odd_counts;
  bool count_whole = false;  // a stage below the floor may be counted whole
  double margin = FAST_PATH_MARGIN;
  std::function<std::unique_ptr<const RunSetup>(int)> build;

  // The past draws by stage, worked out by the first stage counted whole.
  const DrawnByStage& drawn() const {
    std::call_once(drawn_made,
                   [&] { drawn_by_stage.emplace(stats, tables.force_accepted, odd_counts); });
    return *drawn_by_stage;
  }
  mutable std::once_flag drawn_made{};
  mutable std::optional<DrawnByStage> drawn_by_stage{};
};

// The stage's setup, built by the first thread that asks for it. The others watch for it a while
// before they sleep: a build takes about as long as waking a sleeping thread.
const RunSetup& setup_of(Stage& stage, int r, const StagePlan& plan) {
  int state = Stage::NOT_BUILT;
  if (stage.state.compare_exchange_strong(state, Stage::BUILDING, std::memory_order_acquire)) {
    try {
      stage.setup = plan.build(r);
      state = Stage::BUILT;
    } catch (...) {
      stage.failure = std::current_exception();
      state = Stage::FAILED;
    }
    {
      const std::lock_guard lock(stage.mutex);
      stage.state.store(state, std::memory_order_release);
    }
    stage.settled.notify_all();
  } else {
    const auto built = [&] {
      return (state = stage.state.load(std::memory_order_acquire)) != Stage::BUILDING;
    };
    if (!watch_for(built, STAGE_WATCH)) {
      std::unique_lock lock(stage.mutex);
      stage.settled.wait(lock, built);
    }
  }
  if (state == Stage::FAILED) std::rethrow_exception(stage.failure);
  return *stage.setup;
}

// A thread's work: chunks of kept parts, stage by stage, until none is left or the run is
// cancelled; then its pending games still above the floor of every thread's estimates are
// scored exactly. No thread waits for another.
void run_share(Stages& stages, const std::vector<int>& order, const StagePlan& plan,
               const RunOptions& options, ThreadShare& share, SharedState& shared) {
  try {
    const RunSetup* last_scanned = nullptr;  // games are pending only once a stage is scanned
    for (const int r : order) {
      Stage& stage = stages[static_cast<std::size_t>(r)];
      std::atomic<std::size_t>& next_chunk = shared.next_chunk[static_cast<std::size_t>(r)];
      const std::size_t parts = kept_parts(r).size();
      // A stage whose every candidate lies below the floor is counted whole, by the one thread
      // that takes all its chunks at once before any other has taken one.
      if (plan.count_whole && stage.bound + plan.margin < floor_of(share, shared)) {
        std::size_t untaken = 0;
        if (next_chunk.compare_exchange_strong(untaken,
                                               (parts + PARTS_PER_CHUNK - 1) / PARTS_PER_CHUNK))
          count_stage(plan.tables, plan.parts, plan.drawn(), plan.odd_counts, r, share);
      }
      std::size_t first = next_chunk.fetch_add(1) * PARTS_PER_CHUNK;
      if (first >= parts) continue;
      const RunSetup& run = setup_of(stage, r, plan);
      for (; first < parts; first = next_chunk.fetch_add(1) * PARTS_PER_CHUNK) {
        for (std::size_t part = first; part < std::min(parts, first + PARTS_PER_CHUNK); ++part)
          scan_kept_part(run, part, share, shared);
        if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
          shared.cancelled = true;
          return;
        }
      }
      last_scanned = &run;
    }
    if (!share.pending.empty()) {
      publish_pending(*last_scanned, share, shared);
      settle_pending(share, shared);
    }
  } catch (...) {
    share.failure = std::current_exception();
  }
}

// The scores of a kept game again, from what the kept set holds and the two parts' figures.
GameScores kept_game_scores(const RunSetup& run, const KeptGame& game) {
  const AbsentChoice& e = run.choices[game.absent_choice];
  const std::uint32_t mask = game.key.mask;
  int group_sum = 0;
  for (std::uint32_t rest = mask; rest; rest &= rest - 1) group_sum += std::countr_zero(rest) + 1;
  GameScores g;
  g.sum = run.tables.by_sum[group_sum];
  g.entry_strength = e.entry_strength;
  g.permanence_strength = game.permanence_strength;
  g.substitution_strength = game.substitution_strength;
  g.first_step = first_step_of(g.entry_strength, g.permanence_strength, g.substitution_strength);
  g.second_step = g.sum.second_step;
  g.exit_pressure = game.exit_pressure;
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
  const auto fails = [&](Elimination test) {
    outcome.eliminated_by = test;
    return std::optional<RankingKey>();
  };
  if (!repeated_counts(configuration).contains(std::popcount(mask & last)))
    return fails(Elimination::repeated);
  if (!odd_counts(configuration).contains(std::popcount(mask & ODD_MASK)))
    return fails(Elimination::odd);
  if (!quadrant_matches(game, configuration.quadrants)) return fails(Elimination::quadrants);
  if (!rule_11_22_matches(game, configuration.rule_11_22)) return fails(Elimination::rule);
  const GamePredicate predicate(configuration.filters);
  if (const auto failed = predicate.first_failure(mask, game_value(GameFilter::sum, mask)))
    return fails(elimination_of(*failed));
  if (stats.was_drawn(mask)) return fails(Elimination::history);
  const ScoreRecord record = score_game(game, configuration, stats);
  if (!configuration.accepted_forces.contains(record.force)) return fails(Elimination::force);
  if (configuration.lunar_enabled && configuration.lunar_mode == LUNAR_FILTER &&
      record.lunar_score < configuration.lunar_minimum)
    return fails(Elimination::lunar);
  outcome.passed = true;
  return ranking_key(record);
}

unsigned thread_count(unsigned wanted, std::size_t parts) {
  const unsigned width = WorkerPool::shared().width();
  const std::size_t chunks = (parts + PARTS_PER_CHUNK - 1) / PARTS_PER_CHUNK;
  return static_cast<unsigned>(std::max<std::size_t>(
      1, std::min<std::size_t>({wanted == 0 ? width : std::min(wanted, width), chunks})));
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

  // The last draw L, the absent numbers A, and how many of each a candidate takes: one stage
  // of the run for each count of L in the chosen range that a game can keep.
  ScoreContext context = make_score_context(configuration, stats);
  const DrawParts parts = split_at_last_draw(context.last_mask);
  const CountRange repeated = repeated_counts(configuration);
  const ActiveSteps& steps = configuration.active_steps;
  std::vector<int> order;  // the stages, by the count of L their games keep
  std::size_t most_parts = 0;
  for (int r = std::max(repeated.low, LAST_DRAW_SIZE - ABSENT_SIZE);
       r <= std::min(repeated.high, LAST_DRAW_SIZE); ++r) {
    order.push_back(r);
    most_parts = std::max(most_parts, kept_parts(r).size());
  }
  if (order.empty()) return result;  // no game keeps that many numbers of the last draw
  const unsigned threads = thread_count(options.threads, most_parts);

  // What the stages share, and each stage's bound; a stage's choices of absent numbers are
  // built only when a thread first scans it.
  const RunTables tables = make_run_tables(context, order.front());
  const bool lunar_filter = configuration.lunar_enabled && configuration.lunar_mode == LUNAR_FILTER;
  const bool numbers_alone_rank =
      !options.exact_only && !steps.first && !steps.second && !steps.third && !context.lunar_active;
  const bool bound_groups = !lunar_filter && !probe_key && !numbers_alone_rank;
  const bool count_by_sums =
      !tables.cheap.filtered && !tables.cheap.rule && !tables.cheap.quadrants;
  const double margin =
      options.exact_only ? std::numeric_limits<double>::infinity() : FAST_PATH_MARGIN;
  const BoundTables bounds(context, tables, odd_counts(configuration));
  Stages stages;
  for (const int r : order)
    stages[static_cast<std::size_t>(r)].bound = stage_index_bound(context, bounds, parts, r);
  const StagePlan plan{
      .tables = tables,
      .parts = parts,
      .stats = stats,
      .odd_counts = odd_counts(configuration),
      .count_whole = bound_groups && count_by_sums,
      .margin = margin,
      .build =
          [&](int r) {
            AbsentChoices choices(context, parts, GAME_SIZE - r);
            ChoiceGroups groups(choices, tables.force_accepted, odd_counts(configuration), r);
            return std::make_unique<const RunSetup>(RunSetup{
                .configuration = configuration,
                .stats = stats,
                .context = context,
                .parts = parts,
                .tables = with_repeated(tables, context, r),
                .bounds = bounds,
                .choices = std::move(choices),
                .groups = std::move(groups),
                .kept_parts = kept_parts(r),
                .odd_counts = odd_counts(configuration),
                .probe_key = probe_key,
                .quantity = static_cast<std::size_t>(
                    std::max<std::int64_t>(0, configuration.result_quantity)),
                .lunar_filter = lunar_filter,
                .numbers_alone_rank = numbers_alone_rank,
                .margin = margin,
                .bound_groups = bound_groups,
                .bound_blocks = configuration.result_quantity <= BLOCK_BOUNDS_MAX_QUANTITY,
                .count_by_sums = count_by_sums,
            });
          },
  };
  // The stages in the order of their highest estimate, so that the floor rises early and the
  // stages far below it can be counted whole.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return stages[static_cast<std::size_t>(a)].bound > stages[static_cast<std::size_t>(b)].bound;
  });

  // Every kept part of L, stage by stage, in chunks over the threads; each thread keeps its own
  // counters and kept set across the stages, and they all share the highest floor of the kept
  // sets.
  SharedState shared(
      stages, static_cast<std::size_t>(std::max<std::int64_t>(0, configuration.result_quantity)));
  // Each thread makes its own share, side by side with the others and in its own cache.
  std::vector<std::optional<ThreadShare>> made(threads);
  on_threads(
      threads,
      [&](unsigned i) {
        run_share(stages, order, plan, options,
                  made[i].emplace(static_cast<std::size_t>(
                      std::max<std::int64_t>(0, configuration.result_quantity))),
                  shared);
      },
      options.cancel);
  std::vector<ThreadShare*> shares;
  for (std::optional<ThreadShare>& share : made)
    if (share) shares.push_back(&*share);
  for (const ThreadShare* share : shares)
    if (share->failure) std::rethrow_exception(share->failure);
  // A share the pool skipped once the flag was up leaves no mark of its own.
  if (shared.cancelled || (options.cancel && options.cancel->load()) || shares.empty()) {
    GenerationResult stopped;
    stopped.cancelled = true;
    return stopped;
  }

  // The shares merged: the counters added, the kept sets joined into the one with the highest
  // floor and cut to the best.
  GenerationMetadata& m = result.metadata;
  ThreadShare& base =
      **std::max_element(shares.begin(), shares.end(), [](const auto* a, const auto* b) {
        return a->kept.has_floor() < b->kept.has_floor() ||
               (a->kept.has_floor() == b->kept.has_floor() &&
                a->kept.floor_index() < b->kept.floor_index());
      });
  for (ThreadShare* each : shares) {
    ThreadShare& share = *each;
    const GenerationMetadata& c = share.counters;
    m.examined += c.examined;
    m.eliminated_quadrants += share.failed[FAILED_QUADRANTS];
    m.eliminated_rule += share.failed[FAILED_RULE];
    m.eliminated_history += share.failed[FAILED_HISTORY];
    m.eliminated_force += share.failed[FAILED_FORCE];
    for (int f = 0; f < GAME_FILTER_COUNT; ++f)
      m.eliminated_by_filter[f] += share.failed[FAILED_FILTER + f];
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
  m.filters_on = filters_on(configuration.filters);
  const std::vector<KeptGame> best = base.kept.take_best();

  // Only now the full records, best first, built on the threads in slices (on one, each
  // record made in its place).
  const auto record_of = [&](const KeptGame& game) {
    // The stage of a kept game is the count of the last draw's numbers it keeps.
    const RunSetup& run = *stages[std::popcount(game.key.mask & context.last_mask)].setup;
    return make_record(context, game.key.mask, kept_game_scores(run, game));
  };
  const unsigned builders =
      std::min<unsigned>(threads, static_cast<unsigned>(best.size() / RECORDS_PER_THREAD + 1));
  if (builders == 1) {
    result.records.reserve(best.size());
    for (const KeptGame& game : best)
      result.records.emplace_back(MadeBy{[&] { return record_of(game); }});
    return result;
  }
  result.records.resize(best.size());
  std::vector<std::exception_ptr> failures(builders);
  on_threads(builders, [&](unsigned i) {
    try {
      for (std::size_t at = best.size() * i / builders; at < best.size() * (i + 1) / builders; ++at)
        result.records[at] = record_of(best[at]);
    } catch (...) {
      failures[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace dezamar
