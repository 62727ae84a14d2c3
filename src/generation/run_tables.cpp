#include "generation/run_tables.hpp"

#include <algorithm>
#include <bit>
#include <mutex>
#include <span>

#include "base/error.hpp"
#include "generation/filters.hpp"

namespace dezamar {

namespace {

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

template <std::size_t N>
FixedSum fixed_sum_of(const std::array<double, N>& values, int count) {
  FixedSum sum;
  for (int i = 0; i < count; ++i) sum += fixed_of(values[i]);
  return sum;
}

template <std::size_t N>
double plain_sum_of(const std::array<double, N>& values, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += values[i];
  return sum;
}

}  // namespace

DrawParts split_at_last_draw(std::uint32_t last_mask) {
  if (std::popcount(last_mask) != LAST_DRAW_SIZE)
    throw Error("O último evento da base não tem 15 dezenas distintas.");
  DrawParts parts;
  for (int n = 1, in_last = 0, in_absent = 0; n <= HIGHEST_NUMBER; ++n) {
    if ((last_mask >> (n - 1)) & 1u)
      parts.last[in_last++] = n;
    else
      parts.absent[in_absent++] = n;
  }
  return parts;
}

RunTables make_run_tables(const ScoreContext& context, int repeated) {
  const Configuration& configuration = *context.configuration;
  RunTables t;
  t.quadrant_score.assign(QUADRANT_CODES, 0.0);
  t.moon_quadrant.assign(QUADRANT_CODES, 0.0);

  // Only the codes of five counts that add up to 15 belong to a game.
  std::vector<std::array<int, 5>> games_counts;
  for (int a = 0; a <= 5; ++a)
    for (int b = 0; b <= 5; ++b)
      for (int c = 0; c <= 5; ++c)
        for (int d = 0; d <= 5; ++d)
          if (const int e = GAME_SIZE - a - b - c - d; e >= 0 && e <= 5)
            games_counts.push_back({a, b, c, d, e});
  for (const std::array<int, 5>& counts : games_counts) {
    int code = 0;
    for (int q = 0, weight = 1; q < 5; ++q, weight *= 6) code += counts[q] * weight;
    std::array<double, 5> occurrences{};
    std::array<double, 5> moon_terms{};
    for (int q = 0; q < 5; ++q) {
      occurrences[q] = context.quadrant_occurrence[q][counts[q]];
      moon_terms[q] = context.moon_quadrant_term[q][counts[q]];
    }
    t.quadrant_score[code] = exact_mean(occurrences);
    t.moon_quadrant[code] = exact_mean(moon_terms);
  }
  for (int sum = 120; sum <= 270; ++sum) {
    t.by_sum[sum] = sum_scores(context, sum);
    t.force_accepted[sum] = t.by_sum[sum].force_accepted;
    t.second_step[sum] = t.by_sum[sum].second_step;
  }
  t.cheap = make_cheap_tests(configuration, GamePredicate(configuration.filters), t.force_accepted);
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    t.permanence_fixed[n] = fixed_of(context.permanence_term[n]);
    t.exit_fixed[n] = fixed_of(context.exit_term[n]);
  }
  const DrawParts parts = split_at_last_draw(context.last_mask);
  for (int group = 0; group < KEPT_GROUPS; ++group)
    for (std::uint32_t bits = 0; bits < 32; ++bits) {
      KeptGroup& g = t.kept_groups[group][bits];
      for (int i = 0; i < 5; ++i) {
        const int n = parts.last[group * 5 + i];
        if ((bits >> i) & 1u) {
          g.mask |= 1u << (n - 1);
          g.sum += n;
          g.odd += n & 1;
          g.permanence += t.permanence_fixed[n];
          g.moon_number += context.moon_number_term[n];
          g.moon_stay += context.moon_stay_term[n];
          g.moon_number_exact += fixed_of(context.moon_number_term[n]);
          g.moon_stay_exact += fixed_of(context.moon_stay_term[n]);
        } else {
          g.exit += t.exit_fixed[n];
        }
      }
      g.code = quadrant_code(g.mask);
      g.counts = count_words(g.mask);
    }
  return with_repeated(std::move(t), context, repeated);
}

RunTables with_repeated(RunTables tables, const ScoreContext& context, int repeated) {
  tables.repeat_score = context.repeat_score[repeated];
  tables.moon_repeat = context.moon_repeat_component[repeated];
  return tables;
}

AbsentChoices::AbsentChoices(const ScoreContext& context, const DrawParts& parts, int size) {
  std::vector<int> odd_of;
  for_each_subset(ABSENT_SIZE, size, [&](std::span<const int> index) {
    AbsentChoice e;
    AbsentExact x;
    std::array<double, ABSENT_SIZE> entry{}, delay{};
    std::uint32_t taken = 0;
    int odd = 0;
    for (int i = 0; i < size; ++i) {
      const int n = parts.absent[index[i]];
      taken |= 1u << index[i];
      e.mask |= 1u << (n - 1);
      e.sum += n;
      odd += n & 1;
      entry[i] = context.entry_term[n];
      delay[i] = context.delay_term[n];
      x.moon_number_terms[i] = context.moon_number_term[n];
      x.moon_entry_terms[i] = context.moon_entry_term[n];
    }
    e.code = quadrant_code(e.mask);
    e.drawn_rank = taken_rank(taken);
    e.entry_strength = exact_mean(std::span<const double>(entry.data(), size));
    e.entry_delay = exact_mean(std::span<const double>(delay.data(), size));
    e.moon_number = plain_sum_of(x.moon_number_terms, size);
    e.moon_entry = plain_sum_of(x.moon_entry_terms, size);
    x.moon_number = fixed_sum_of(x.moon_number_terms, size);
    x.moon_entry = fixed_sum_of(x.moon_entry_terms, size);
    for (int i = 0; i < LAST_DRAW_SIZE; ++i) {
      double best = 0.0;
      for (int j = 0; j < size; ++j) {
        const double term = context.substitution_term[parts.last[i]][parts.absent[index[j]]];
        best = j == 0 ? term : std::max(best, term);
      }
      e.best_substitution[i] = best;
      x.best_substitution[i] = fixed_of(best);
    }
    fast_.push_back(e);
    exact_.push_back(x);
    odd_of.push_back(odd);
  });

  // Grouped by odd count, and within a group by what the choice gives a game's index on its
  // own, highest first (in the lexicographic order where that is the same): whatever part of
  // the last draw a game keeps, its best games tend to come first.
  std::vector<double> promise(fast_.size());
  for (std::size_t i = 0; i < fast_.size(); ++i) {
    const AbsentChoice& e = fast_[i];
    double substitution = 0;
    for (double best : e.best_substitution) substitution += best;
    promise[i] = 0.45 * (0.4 * e.entry_strength + 0.3 * substitution / LAST_DRAW_SIZE) +
                 0.15 * 0.3 * e.entry_delay +
                 0.15 * (0.35 * e.moon_number + 0.25 * e.moon_entry) / GAME_SIZE;
  }
  std::vector<int> order(fast_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return odd_of[a] != odd_of[b] ? odd_of[a] < odd_of[b] : promise[a] > promise[b];
  });
  std::vector<AbsentChoice> fast(order.size());
  std::vector<AbsentExact> exact(order.size());
  for (std::size_t at = 0; at < order.size(); ++at) {
    fast[at] = fast_[order[at]];
    exact[at] = exact_[order[at]];
  }
  fast_ = std::move(fast);
  exact_ = std::move(exact);

  const std::size_t padded = fast_.size() + CANDIDATE_BLOCK;
  AbsentColumns& c = columns_;
  c.mask.assign(padded, 0);
  for (auto* column : {&c.sum, &c.code, &c.drawn_rank}) column->assign(padded, 0);
  for (auto& column : c.counts) column.assign(padded, 0);
  for (auto* column : {&c.entry_strength, &c.entry_delay, &c.moon_number, &c.moon_entry})
    column->assign(padded, 0.0);
  for (auto& column : c.best_substitution) column.assign(padded, 0.0);
  for (std::size_t at = 0; at < fast_.size(); ++at) {
    const AbsentChoice& e = fast_[at];
    c.mask[at] = e.mask;
    c.sum[at] = e.sum;
    c.code[at] = e.code;
    c.drawn_rank[at] = e.drawn_rank;
    const CountWords counts = count_words(e.mask);
    for (int w = 0; w < COUNT_WORDS; ++w) c.counts[w][at] = counts[w];
    c.entry_strength[at] = e.entry_strength;
    c.entry_delay[at] = e.entry_delay;
    c.moon_number[at] = e.moon_number;
    c.moon_entry[at] = e.moon_entry;
    for (int i = 0; i < LAST_DRAW_SIZE; ++i) c.best_substitution[i][at] = e.best_substitution[i];
  }
  for (int odd = 0; odd <= GAME_SIZE + 1; ++odd)
    group_begin_[odd] =
        static_cast<int>(std::lower_bound(order.begin(), order.end(), odd,
                                          [&](int i, int value) { return odd_of[i] < value; }) -
                         order.begin());
}

KeptChoice make_kept_choice(const ScoreContext& context, const RunTables& tables,
                            const DrawParts& parts, std::uint32_t positions) {
  KeptChoice s;
  FixedSum permanence_sum, exit_sum;
  for (int group = 0; group < KEPT_GROUPS; ++group) {
    const KeptGroup& g = tables.kept_groups[group][(positions >> (5 * group)) & 31u];
    s.mask |= g.mask;
    s.sum += g.sum;
    s.odd += g.odd;
    s.code += g.code;
    for (int w = 0; w < COUNT_WORDS; ++w) s.counts[w] += g.counts[w];
    permanence_sum += g.permanence;
    exit_sum += g.exit;
    s.moon_number += g.moon_number;
    s.moon_stay += g.moon_stay;
  }
  const std::uint32_t exited = ~positions & ((1u << LAST_DRAW_SIZE) - 1);
  for (std::uint32_t rest = exited; rest; rest &= rest - 1)
    s.exited[s.exited_count++] = std::countr_zero(rest);
  const int kept = LAST_DRAW_SIZE - s.exited_count;
  // The means from the fixed-point sums; the terms themselves only where a sum did not fit.
  auto mean_over = [&](const FixedSum& sum, int count, bool of_kept,
                       const NumberMap<double>& term) {
    if (count == 0) return 0.0;
    if (sum.exact) return fixed_mean(sum.units, static_cast<std::uint64_t>(count));
    std::array<double, GAME_SIZE> terms{};
    int at = 0;
    for (int i = 0; i < LAST_DRAW_SIZE; ++i)
      if ((((positions >> i) & 1u) != 0) == of_kept) terms[at++] = term[parts.last[i]];
    return exact_mean(std::span<const double>(terms.data(), count));
  };
  s.permanence_strength = mean_over(permanence_sum, kept, true, context.permanence_term);
  s.exit_pressure = mean_over(exit_sum, s.exited_count, false, context.exit_term);
  s.exited_inverse = s.exited_count > 0 ? 1.0 / s.exited_count : 0.0;
  return s;
}

KeptExact make_kept_exact(const ScoreContext& context, const RunTables& tables,
                          const DrawParts& parts, std::uint32_t positions) {
  KeptExact x;
  int kept = 0;
  for (std::uint32_t rest = positions; rest; rest &= rest - 1) {
    const int n = parts.last[std::countr_zero(rest)];
    x.moon_number_terms[kept] = context.moon_number_term[n];
    x.moon_stay_terms[kept] = context.moon_stay_term[n];
    ++kept;
  }
  for (int group = 0; group < KEPT_GROUPS; ++group) {
    const KeptGroup& g = tables.kept_groups[group][(positions >> (5 * group)) & 31u];
    x.moon_number += g.moon_number_exact;
    x.moon_stay += g.moon_stay_exact;
  }
  return x;
}

const std::vector<std::uint32_t>& kept_parts(int size) {
  static std::array<std::once_flag, LAST_DRAW_SIZE + 1> made;
  static std::array<std::vector<std::uint32_t>, LAST_DRAW_SIZE + 1> by_size;
  std::call_once(made[size], [size] {
    for_each_subset(LAST_DRAW_SIZE, size, [&](std::span<const int> index) {
      std::uint32_t positions = 0;
      for (int i : index) positions |= 1u << i;
      by_size[size].push_back(positions);
    });
  });
  return by_size[size];
}

}  // namespace dezamar
