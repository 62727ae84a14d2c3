#include "generation/run.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "base/error.hpp"
#include "generation/exact_mean.hpp"
#include "generation/filters.hpp"
#include "generation/score_context.hpp"

namespace dezamar {

namespace {

constexpr std::uint32_t BIT_11 = 1u << 10;
constexpr std::uint32_t BIT_22 = 1u << 21;
constexpr int QUADRANT_CODES = 6 * 6 * 6 * 6 * 6;  // five base-6 digits, one per quadrant
constexpr std::array<int, 5> QUADRANT_WEIGHT = {1, 6, 36, 216, 1296};
constexpr int LAST_DRAW_SIZE = GAME_SIZE;
constexpr int ABSENT_SIZE = HIGHEST_NUMBER - GAME_SIZE;

int category_index(std::uint32_t mask) {
  const bool has_11 = (mask & BIT_11) != 0;
  const bool has_22 = (mask & BIT_22) != 0;
  if (has_11 && has_22) return static_cast<int>(Category::both);
  if (has_11) return static_cast<int>(Category::only_11);
  if (has_22) return static_cast<int>(Category::only_22);
  return static_cast<int>(Category::neither);
}

int quadrant_code(std::uint32_t mask) {
  int code = 0;
  for (int n = 1; n <= HIGHEST_NUMBER; ++n)
    if ((mask >> (n - 1)) & 1u) code += QUADRANT_WEIGHT[quadrant_of(n)];
  return code;
}

// Calls visit(indices) for every `size`-subset of 0..count-1, in lexicographic order.
template <typename Visit>
void for_each_subset(int count, int size, Visit visit) {
  std::array<int, GAME_SIZE> index{};
  for (int i = 0; i < size; ++i) index[i] = i;
  while (true) {
    visit(std::span<const int>(index.data(), size));
    int i = size - 1;
    while (i >= 0 && index[i] == count - size + i) --i;
    if (i < 0) return;
    ++index[i];
    for (int j = i + 1; j < size; ++j) index[j] = index[j - 1] + 1;
  }
}

// What depends only on the choice E of absent numbers: worked out once per run.
struct AbsentChoice {
  std::uint32_t mask = 0;
  int sum = 0;
  int odd = 0;
  int code = 0;
  double entry_strength = 0;
  double entry_delay = 0;
  FixedSum moon_number;
  FixedSum moon_entry;
  std::array<double, GAME_SIZE> moon_number_terms{};  // for the general path only
  std::array<double, GAME_SIZE> moon_entry_terms{};
  // By position i in the last draw: the best substitution score of L[i] towards E (step 4).
  std::array<double, LAST_DRAW_SIZE> best_substitution{};
  std::array<FixedSum, LAST_DRAW_SIZE> best_substitution_fixed{};
};

// What depends only on the kept part S of the last draw: worked out once per outer choice.
struct KeptChoice {
  std::uint32_t mask = 0;
  int sum = 0;
  int odd = 0;
  int code = 0;
  double permanence_strength = 0;
  double exit_pressure = 0;
  FixedSum moon_number;
  FixedSum moon_stay;
  std::array<double, GAME_SIZE> moon_number_terms{};
  std::array<double, GAME_SIZE> moon_stay_terms{};
  std::array<int, ABSENT_SIZE> exited{};  // positions in the last draw
  int exited_count = 0;
};

// One pair of the kept set: the key, and where the game's scores wait for the end of the run.
struct Kept {
  RankingKey key;
  std::uint32_t slot;
};

struct KeptAbove {
  bool operator()(const Kept& a, const Kept& b) const { return key_above(a.key, b.key); }
};

template <std::size_t N>
FixedSum fixed_sum_of(const std::array<double, N>& values, int count) {
  FixedSum sum;
  for (int i = 0; i < count; ++i) sum += fixed_of(values[i]);
  return sum;
}

// The probe game put through the run's tests in their order; its key when it passes them all.
std::optional<RankingKey> judge_probe(const Combination& game, const Configuration& configuration,
                                      const Stats& stats, ProbeOutcome& outcome) {
  const std::uint32_t mask = number_mask(game);
  if (std::popcount(mask) != GAME_SIZE ||
      std::any_of(game.begin(), game.end(), [](int n) { return n < 1 || n > HIGHEST_NUMBER; }))
    throw Error("O jogo sondado deve ter 15 dezenas distintas de 1 a 25.");
  const std::uint32_t last = number_mask(stats.events.back().numbers);
  const auto fails = [&](const char* test) {
    outcome.eliminated_by = test;
    return std::optional<RankingKey>();
  };
  if (std::popcount(mask & last) != configuration.exact_repeated) return fails("repeated");
  if (std::popcount(mask & ODD_MASK) != configuration.exact_odd) return fails("odd");
  if (!quadrant_matches(game, configuration.quadrants)) return fails("quadrants");
  if (!rule_11_22_matches(game, configuration.rule_11_22)) return fails("rule_11_22");
  if (stats.was_drawn(mask)) return fails("history");
  const ScoreRecord record = score_game(game, configuration, stats);
  if (!configuration.accepted_forces.contains(record.force)) return fails("force");
  if (configuration.lunar_enabled && configuration.lunar_mode == LUNAR_FILTER &&
      record.lunar_score < configuration.lunar_minimum)
    return fails("lunar");
  outcome.passed = true;
  return ranking_key(record);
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
  GenerationMetadata& m = result.metadata;
  std::optional<RankingKey> probe_key;
  if (options.probe) {
    result.probe = ProbeOutcome{};
    probe_key = judge_probe(*options.probe, configuration, stats, *result.probe);
  }

  // Step 1: the last draw L, the absent numbers A, and the sizes of the two parts.
  const ScoreContext context = make_score_context(configuration, stats);
  std::array<int, LAST_DRAW_SIZE> last{};
  std::array<int, ABSENT_SIZE> absent{};
  {
    int in_last = 0;
    int in_absent = 0;
    for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
      if ((context.last_mask >> (n - 1)) & 1u) {
        if (in_last < LAST_DRAW_SIZE) last[in_last] = n;
        ++in_last;
      } else if (in_absent < ABSENT_SIZE) {
        absent[in_absent++] = n;
      }
    }
    if (in_last != LAST_DRAW_SIZE)
      throw Error("O último evento da base não tem 15 dezenas distintas.");
  }
  const std::int64_t repeated = configuration.exact_repeated;
  if (repeated < 0 || repeated > LAST_DRAW_SIZE || LAST_DRAW_SIZE - repeated > ABSENT_SIZE)
    return result;  // no game keeps that many numbers of the last draw
  const int r = static_cast<int>(repeated);
  const int k = GAME_SIZE - r;

  // Once per run: the tables of everything that depends on a few small counts.
  std::vector<char> quadrant_valid(QUADRANT_CODES, 0);
  std::vector<char> quadrant_ok(QUADRANT_CODES, 0);
  std::vector<double> quadrant_score(QUADRANT_CODES, 0.0);
  std::vector<double> moon_quadrant(QUADRANT_CODES, 0.0);
  for (int code = 0; code < QUADRANT_CODES; ++code) {
    std::array<int, 5> counts{};
    int total = 0;
    for (int q = 0, rest = code; q < 5; ++q, rest /= 6) {
      counts[q] = rest % 6;
      total += counts[q];
    }
    if (total != GAME_SIZE) continue;
    quadrant_valid[code] = 1;
    quadrant_ok[code] = quadrant_counts_match(counts, configuration.quadrants);
    std::array<double, 5> occurrences{};
    std::array<double, 5> moon_terms{};
    for (int q = 0; q < 5; ++q) {
      occurrences[q] = context.quadrant_occurrence[q][counts[q]];
      moon_terms[q] = context.moon_quadrant_term[q][counts[q]];
    }
    quadrant_score[code] = exact_mean(occurrences);
    moon_quadrant[code] = exact_mean(moon_terms);
  }
  std::array<bool, 4> rule_ok{};
  for (int category = 0; category < 4; ++category)
    rule_ok[category] = category_matches(static_cast<Category>(category), configuration.rule_11_22);
  std::array<SumScores, 326> by_sum{};  // 15 numbers of 1..25 sum to 120..270
  for (int sum = 120; sum <= 270; ++sum) by_sum[sum] = sum_scores(context, sum);
  const double repeat_score = context.repeat_score[r];
  const double moon_repeat = context.moon_repeat_component[r];
  // Test 1 leaves only games with exact_odd odd numbers, so the lunar occurrence depends on the
  // quadrant counts and the category alone.
  const int odd_count = configuration.exact_odd >= 0 && configuration.exact_odd <= GAME_SIZE
                            ? static_cast<int>(configuration.exact_odd)
                            : 0;
  const double odd_component = context.moon_odd_component[odd_count];
  std::vector<double> lunar_occurrence(QUADRANT_CODES * 4, 0.0);
  if (context.lunar_active)
    for (int code = 0; code < QUADRANT_CODES; ++code)
      if (quadrant_valid[code])
        for (int category = 0; category < 4; ++category) {
          const std::array<double, 4> terms = {moon_repeat, odd_component, moon_quadrant[code],
                                               context.moon_rule_component[category]};
          lunar_occurrence[code * 4 + category] = clamp(exact_mean(terms));
        }
  const bool lunar_filter = configuration.lunar_enabled && configuration.lunar_mode == LUNAR_FILTER;

  // Once per run: every choice E of k absent numbers, lexicographic, grouped by odd count.
  std::vector<AbsentChoice> choices;
  for_each_subset(ABSENT_SIZE, k, [&](std::span<const int> index) {
    AbsentChoice e;
    std::array<double, ABSENT_SIZE> entry{}, delay{};
    for (int i = 0; i < k; ++i) {
      const int n = absent[index[i]];
      e.mask |= 1u << (n - 1);
      e.sum += n;
      e.odd += n & 1;
      entry[i] = context.entry_term[n];
      delay[i] = context.delay_term[n];
      e.moon_number_terms[i] = context.moon_number_term[n];
      e.moon_entry_terms[i] = context.moon_entry_term[n];
    }
    e.code = quadrant_code(e.mask);
    e.entry_strength = exact_mean(std::span<const double>(entry.data(), k));
    e.entry_delay = exact_mean(std::span<const double>(delay.data(), k));
    e.moon_number = fixed_sum_of(e.moon_number_terms, k);
    e.moon_entry = fixed_sum_of(e.moon_entry_terms, k);
    for (int i = 0; i < LAST_DRAW_SIZE; ++i) {
      double best = 0.0;
      for (int j = 0; j < k; ++j) {
        const double term = context.substitution_term[last[i]][absent[index[j]]];
        best = j == 0 ? term : std::max(best, term);
      }
      e.best_substitution[i] = best;
      e.best_substitution_fixed[i] = fixed_of(best);
    }
    choices.push_back(e);
  });
  std::array<std::vector<int>, GAME_SIZE + 1> choices_by_odd;
  for (int i = 0; i < static_cast<int>(choices.size()); ++i)
    choices_by_odd[choices[i].odd].push_back(i);
  const auto choice_count = static_cast<std::int64_t>(choices.size());

  // The past draws that keep exactly r numbers of L, keyed by their kept part: only those can
  // equal a candidate. Same answers as the signatures of the history.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> drawn;
  for (std::uint32_t mask : stats.drawn_masks)
    if (std::popcount(mask & context.last_mask) == r && std::popcount(mask) == GAME_SIZE)
      drawn.emplace_back(mask & context.last_mask, mask & ~context.last_mask);
  std::sort(drawn.begin(), drawn.end());

  // Step 2: the kept set, a min-heap with the smallest key on top.
  const std::size_t quantity = configuration.result_quantity > 0
                                   ? static_cast<std::size_t>(configuration.result_quantity)
                                   : 0;
  std::vector<Kept> heap;
  std::vector<GameScores> slots;
  heap.reserve(std::min<std::size_t>(quantity, 1u << 16));
  slots.reserve(heap.capacity());
  const KeptAbove kept_above;

  // Step 3: every S of L, then every E of A.
  for_each_subset(LAST_DRAW_SIZE, r, [&](std::span<const int> index) {
    if (result.cancelled || (options.cancel && options.cancel->load(std::memory_order_relaxed))) {
      result.cancelled = true;
      return;
    }
    KeptChoice s;
    std::array<double, GAME_SIZE> permanence{};
    std::array<double, ABSENT_SIZE> exit{};
    for (int i = 0, at = 0; i < LAST_DRAW_SIZE; ++i) {
      const int n = last[i];
      if (at < r && index[at] == i) {
        s.mask |= 1u << (n - 1);
        s.sum += n;
        s.odd += n & 1;
        permanence[at] = context.permanence_term[n];
        s.moon_number_terms[at] = context.moon_number_term[n];
        s.moon_stay_terms[at] = context.moon_stay_term[n];
        ++at;
      } else {
        exit[s.exited_count] = context.exit_term[n];
        s.exited[s.exited_count++] = i;
      }
    }
    s.code = quadrant_code(s.mask);
    s.permanence_strength = exact_mean(std::span<const double>(permanence.data(), r));
    s.exit_pressure = exact_mean(std::span<const double>(exit.data(), k));
    s.moon_number = fixed_sum_of(s.moon_number_terms, r);
    s.moon_stay = fixed_sum_of(s.moon_stay_terms, r);
    const auto drawn_range = std::equal_range(
        drawn.begin(), drawn.end(), std::pair<std::uint32_t, std::uint32_t>{s.mask, 0},
        [](const auto& a, const auto& b) { return a.first < b.first; });

    m.examined += choice_count;
    // Test 1, for the whole group at once: only the E with the missing odd count pass.
    const std::int64_t wanted_odd = configuration.exact_odd - s.odd;
    if (wanted_odd < 0 || wanted_odd > GAME_SIZE) {
      m.eliminated_odd += choice_count;
      return;
    }
    const std::vector<int>& group = choices_by_odd[wanted_odd];
    m.eliminated_odd += choice_count - static_cast<std::int64_t>(group.size());

    for (int choice_index : group) {
      const AbsentChoice& e = choices[choice_index];
      const std::uint32_t mask = s.mask | e.mask;
      // Tests 2 to 4.
      const int code = s.code + e.code;
      if (!quadrant_ok[code]) {
        ++m.eliminated_quadrants;
        continue;
      }
      const int category = category_index(mask);
      if (!rule_ok[category]) {
        ++m.eliminated_rule;
        continue;
      }
      if (drawn_range.first != drawn_range.second &&
          std::any_of(drawn_range.first, drawn_range.second,
                      [&](const auto& d) { return d.second == e.mask; })) {
        ++m.eliminated_history;
        continue;
      }

      // Step 5, the score; the sum alone decides the force (test 6), so it comes first.
      const SumScores& sum = by_sum[s.sum + e.sum];
      if (!sum.force_accepted) {
        ++m.eliminated_force;
        continue;
      }
      FixedSum substitution;
      for (int i = 0; i < s.exited_count; ++i)
        substitution += e.best_substitution_fixed[s.exited[i]];
      double substitution_strength = 0.0;
      if (s.exited_count > 0) {
        if (substitution.exact) {
          substitution_strength = fixed_mean(substitution.units, s.exited_count);
        } else {
          std::array<double, ABSENT_SIZE> terms;
          for (int i = 0; i < s.exited_count; ++i) terms[i] = e.best_substitution[s.exited[i]];
          substitution_strength = exact_mean(std::span<const double>(terms.data(), s.exited_count));
        }
      }
      GameScores g;
      g.sum = sum;
      g.entry_strength = e.entry_strength;
      g.permanence_strength = s.permanence_strength;
      g.substitution_strength = substitution_strength;
      g.first_step =
          first_step_of(g.entry_strength, g.permanence_strength, g.substitution_strength);
      g.second_step = g.sum.second_step;
      g.exit_pressure = s.exit_pressure;
      g.entry_delay = e.entry_delay;
      g.repeat_score = repeat_score;
      g.quadrant_score = quadrant_score[code];
      g.third_step =
          third_step_of(g.exit_pressure, g.entry_delay, g.repeat_score, g.quadrant_score);
      if (context.lunar_active) {
        std::array<double, GAME_SIZE> terms;
        auto general = [&](const std::array<double, GAME_SIZE>& kept_terms,
                           const std::array<double, GAME_SIZE>& absent_terms) {
          std::copy_n(kept_terms.begin(), r, terms.begin());
          std::copy_n(absent_terms.begin(), k, terms.begin() + r);
          return std::span<const double>(terms.data(), GAME_SIZE);
        };
        const FixedSum numbers = s.moon_number + e.moon_number;
        const double number_component =
            numbers.exact ? fixed_mean(numbers.units, GAME_SIZE)
                          : exact_mean(general(s.moon_number_terms, e.moon_number_terms));
        const FixedSum transitions = s.moon_stay + e.moon_entry;
        const double transition_component =
            transitions.exact ? fixed_mean(transitions.units, GAME_SIZE)
                              : exact_mean(general(s.moon_stay_terms, e.moon_entry_terms));
        const double rule_component = context.moon_rule_component[category];
        g.lunar_score = lunar_score_of(number_component, transition_component, moon_repeat,
                                       odd_component, moon_quadrant[code], rule_component);
        g.lunar_occurrence = lunar_occurrence[code * 4 + category];
      }
      finish_scores(context, g);

      // Test 7.
      if (lunar_filter && g.lunar_score < configuration.lunar_minimum) {
        ++m.eliminated_lunar;
        continue;
      }

      // Test 8: offer to the kept set.
      ++m.approved;
      const RankingKey key{g.final_index, g.lunar_score, g.lunar_occurrence, g.first_step, mask};
      if (probe_key && key_above(key, *probe_key)) ++result.probe->ranked_above;
      if (heap.size() < quantity) {
        heap.push_back({key, static_cast<std::uint32_t>(slots.size())});
        slots.push_back(g);
        std::push_heap(heap.begin(), heap.end(), kept_above);
      } else if (!heap.empty() && key_above(key, heap.front().key)) {
        std::pop_heap(heap.begin(), heap.end(), kept_above);
        heap.back().key = key;
        slots[heap.back().slot] = g;
        std::push_heap(heap.begin(), heap.end(), kept_above);
      }
    }
  });

  if (result.cancelled) {
    GenerationResult stopped;
    stopped.cancelled = true;
    return stopped;
  }

  // Step 4: best first, and only now the full records.
  std::sort(heap.begin(), heap.end(), kept_above);
  result.records.reserve(heap.size());
  for (const Kept& kept : heap)
    result.records.push_back(make_record(context, kept.key.mask, slots[kept.slot]));
  return result;
}

}  // namespace dezamar
