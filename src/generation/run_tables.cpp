#include "generation/run_tables.hpp"

#include <algorithm>
#include <bit>
#include <mutex>
#include <span>

#include "base/error.hpp"
#include "generation/filters.hpp"

namespace dezamar {

namespace {

// Calls visit(indices, from) for every `size`-subset of 0..count-1, in lexicographic order;
// `from` is the first position whose index differs from the previous subset's (0 at the first).
template <typename Visit>
void for_each_subset(int count, int size, Visit visit) {
  std::array<int, GAME_SIZE> index{};
  for (int i = 0; i < size; ++i) index[i] = i;
  for (int from = 0;;) {
    visit(std::span<const int>(index.data(), size), from);
    int i = size - 1;
    while (i >= 0 && index[i] == count - size + i) --i;
    if (i < 0) return;
    ++index[i];
    for (int j = i + 1; j < size; ++j) index[j] = index[j - 1] + 1;
    from = i;
  }
}

// The figures of the tables that depend on the count of the last draw's numbers kept.
void set_repeated(RunTables& tables, const ScoreContext& context, int repeated) {
  tables.repeat_score = context.repeat_score[repeated];
  tables.moon_repeat = context.moon_repeat_component[repeated];
}

// How many sets of `size` of `count` things there are.
constexpr int subsets(int count, int size) {
  int ways = 1;
  for (int i = 0; i < size; ++i) ways = ways * (count - i) / (i + 1);
  return ways;
}

// By number, the counts of the cheap tests' fields that it alone makes.
constexpr NumberMap<CountWords> NUMBER_COUNTS = [] {
  NumberMap<CountWords> counts{};
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) counts[n] = count_words(1u << (n - 1));
  return counts;
}();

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
  std::vector<double> quadrant_score(QUADRANT_CODES, 0.0), moon_quadrant(QUADRANT_CODES, 0.0);

  // Only the codes of five counts that add up to 15 belong to a game. Each mean runs over one
  // term per quadrant, whose fixed-point forms are worked out once.
  std::array<std::array<FixedSum, 6>, 5> occurrence_fixed{}, moon_fixed{};
  for (int q = 0; q < 5; ++q)
    for (int count = 0; count <= 5; ++count) {
      occurrence_fixed[q][count] = fixed_of(context.quadrant_occurrence[q][count]);
      moon_fixed[q][count] = fixed_of(context.moon_quadrant_term[q][count]);
    }
  for (int a = 0; a <= 5; ++a)
    for (int b = 0; b <= 5; ++b)
      for (int c = 0; c <= 5; ++c)
        for (int d = 0; d <= 5; ++d) {
          const int e = GAME_SIZE - a - b - c - d;
          if (e < 0 || e > 5) continue;
          const std::array<int, 5> counts = {a, b, c, d, e};
          const int code = a + 6 * (b + 6 * (c + 6 * (d + 6 * e)));
          std::array<double, 5> occurrences{}, moon_terms{};
          FixedSum occurrence_sum, moon_sum;
          for (int q = 0; q < 5; ++q) {
            occurrences[q] = context.quadrant_occurrence[q][counts[q]];
            moon_terms[q] = context.moon_quadrant_term[q][counts[q]];
            occurrence_sum += occurrence_fixed[q][counts[q]];
            moon_sum += moon_fixed[q][counts[q]];
          }
          quadrant_score[code] = exact_mean(occurrence_sum, occurrences);
          moon_quadrant[code] = exact_mean(moon_sum, moon_terms);
        }
  t.quadrant_score = QuadrantTable(std::move(quadrant_score));
  t.moon_quadrant = QuadrantTable(std::move(moon_quadrant));
  for (int sum = 120; sum <= 270; ++sum) {
    t.by_sum[sum] = sum_scores(context, sum);
    t.force_accepted[sum] = t.by_sum[sum].force_accepted;
    t.second_step[sum] = t.by_sum[sum].second_step;
  }
  t.cheap = make_cheap_tests(configuration, GamePredicate(configuration.filters), t.force_accepted);
  NumberMap<FixedSum> moon_number_fixed{}, moon_stay_fixed{};
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    t.permanence_fixed[n] = fixed_of(context.permanence_term[n]);
    t.exit_fixed[n] = fixed_of(context.exit_term[n]);
    moon_number_fixed[n] = fixed_of(context.moon_number_term[n]);
    moon_stay_fixed[n] = fixed_of(context.moon_stay_term[n]);
  }
  // Each group's 32 parts, each from the one without its highest kept position: the counts and
  // codes of disjoint parts add up, and the plain sums add the terms in the order of the
  // positions. The exited numbers of a part are the kept ones of its complement.
  const DrawParts parts = split_at_last_draw(context.last_mask);
  for (int group = 0; group < KEPT_GROUPS; ++group) {
    std::array<KeptGroup, 32>& groups = t.kept_groups[group];
    std::array<FixedSum, 32> exit_of{};  // by the exited positions
    for (std::uint32_t bits = 1; bits < 32; ++bits) {
      KeptGroup& g = groups[bits];
      const int i = std::bit_width(bits) - 1;
      const int n = parts.last[group * 5 + i];
      const KeptGroup& without = groups[bits & ~(1u << i)];
      const std::uint32_t number = 1u << (n - 1);
      g.mask = without.mask | number;
      g.sum = without.sum + n;
      g.odd = without.odd + (n & 1);
      g.code = without.code + quadrant_code(number);
      for (int w = 0; w < COUNT_WORDS; ++w) g.counts[w] = without.counts[w] + NUMBER_COUNTS[n][w];
      g.permanence = without.permanence + t.permanence_fixed[n];
      g.moon_number = without.moon_number + context.moon_number_term[n];
      g.moon_stay = without.moon_stay + context.moon_stay_term[n];
      g.moon_number_exact = without.moon_number_exact + moon_number_fixed[n];
      g.moon_stay_exact = without.moon_stay_exact + moon_stay_fixed[n];
      exit_of[bits] = exit_of[bits & ~(1u << i)] + t.exit_fixed[n];
    }
    for (std::uint32_t bits = 0; bits < 32; ++bits) groups[bits].exit = exit_of[~bits & 31u];
  }
  set_repeated(t, context, repeated);
  return t;
}

RunTables with_repeated(RunTables tables, const ScoreContext& context, int repeated) {
  set_repeated(tables, context, repeated);
  return tables;
}

AbsentChoices::AbsentChoices(const ScoreContext& context, const DrawParts& parts, int size) {
  // What each absent number brings to a choice, by its position in A.
  struct Term {
    std::uint32_t mask = 0;
    int code = 0;
    CountWords counts{};
    FixedSum entry, delay, moon_number, moon_entry;
  };
  std::array<Term, ABSENT_SIZE> terms{};
  std::array<std::array<double, LAST_DRAW_SIZE>, ABSENT_SIZE> substitution{};  // [j in A][i in L]
  for (int j = 0; j < ABSENT_SIZE; ++j) {
    const int n = parts.absent[j];
    Term& term = terms[j];
    term.mask = 1u << (n - 1);
    term.code = quadrant_code(term.mask);
    term.counts = NUMBER_COUNTS[n];
    term.entry = fixed_of(context.entry_term[n]);
    term.delay = fixed_of(context.delay_term[n]);
    term.moon_number = fixed_of(context.moon_number_term[n]);
    term.moon_entry = fixed_of(context.moon_entry_term[n]);
    for (int i = 0; i < LAST_DRAW_SIZE; ++i) {
      substitution[j][i] = context.substitution_term[parts.last[i]][n];
    }
  }

  // Every choice in the lexicographic order of its positions in A, with what orders it. The
  // figures of a choice's first k positions are those of its first k - 1 and its k-th, in the
  // order the plain sums and the highest terms take them: consecutive choices share the
  // figures of their common first positions.
  struct Key {
    int odd = 0;
    int choice = 0;  // in the lexicographic order
    double promise = 0;
  };
  struct Prefix {
    std::uint32_t taken = 0;
    std::uint32_t mask = 0;
    int sum = 0;
    int code = 0;
    int odd = 0;
    FixedSum entry, delay;
    double moon_number = 0;
    double moon_entry = 0;
    std::array<double, LAST_DRAW_SIZE> best{};  // the first highest substitution term
  };
  const auto count = static_cast<std::size_t>(subsets(ABSENT_SIZE, size));
  std::vector<Key> keys;
  std::vector<std::uint32_t> taken;  // by choice, its positions in A
  keys.reserve(count);
  taken.reserve(count);
  fast_.reserve(count);
  std::array<Prefix, ABSENT_SIZE + 1> prefix{};
  for_each_subset(ABSENT_SIZE, size, [&](std::span<const int> index, int from) {
    for (int k = from; k < size; ++k) {
      const Prefix& p = prefix[k];
      Prefix& q = prefix[k + 1];
      const int j = index[k];
      const int n = parts.absent[j];
      const Term& term = terms[j];
      q.taken = p.taken | 1u << j;
      q.mask = p.mask | term.mask;
      q.sum = p.sum + n;
      q.code = p.code + term.code;
      q.odd = p.odd + (n & 1);
      q.entry = p.entry + term.entry;
      q.delay = p.delay + term.delay;
      q.moon_number = p.moon_number + context.moon_number_term[n];
      q.moon_entry = p.moon_entry + context.moon_entry_term[n];
      for (int i = 0; i < LAST_DRAW_SIZE; ++i) {
        const double value = substitution[j][i];
        q.best[i] = k == 0 || p.best[i] < value ? value : p.best[i];
      }
    }
    const Prefix& whole = prefix[size];
    AbsentChoice& e = fast_.emplace_back();
    taken.push_back(whole.taken);
    e.mask = whole.mask;
    e.sum = whole.sum;
    e.code = whole.code;
    e.drawn_rank = taken_rank(whole.taken);
    std::array<double, ABSENT_SIZE> entry{}, delay{};
    for (int k = 0; k < size; ++k) {
      entry[k] = context.entry_term[parts.absent[index[k]]];
      delay[k] = context.delay_term[parts.absent[index[k]]];
    }
    e.entry_strength = exact_mean(whole.entry, std::span<const double>(entry.data(), size));
    e.entry_delay = exact_mean(whole.delay, std::span<const double>(delay.data(), size));
    e.moon_number = whole.moon_number;
    e.moon_entry = whole.moon_entry;
    if (size > 0) e.best_substitution = whole.best;
    // What the choice gives a game's index on its own.
    double substitution_sum = 0;
    for (double best : e.best_substitution) substitution_sum += best;
    const double promise =
        0.45 * (0.4 * e.entry_strength + 0.3 * substitution_sum / LAST_DRAW_SIZE) +
        0.15 * 0.3 * e.entry_delay +
        0.15 * (0.35 * e.moon_number + 0.25 * e.moon_entry) / GAME_SIZE;
    keys.push_back({whole.odd, static_cast<int>(keys.size()), promise});
  });

  // Grouped by odd count, and within a group by what the choice gives a game's index on its
  // own, highest first, in the lexicographic order where that is the same: whatever part of
  // the last draw a game keeps, its best games tend to come first.
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.odd != b.odd) return a.odd < b.odd;
    if (a.promise != b.promise) return a.promise > b.promise;
    return a.choice < b.choice;
  });
  // The choices moved to their places in place, cycle by cycle.
  std::vector<char> placed(count, 0);
  for (std::size_t start = 0; start < count; ++start) {
    if (placed[start]) continue;
    const AbsentChoice first = fast_[start];
    for (std::size_t at = start;;) {
      placed[at] = 1;
      const auto from = static_cast<std::size_t>(keys[at].choice);
      if (from == start) {
        fast_[at] = first;
        break;
      }
      fast_[at] = fast_[from];
      at = from;
    }
  }

  // Each choice once in its place, its exact sums and its columns with it.
  const std::size_t padded = count + CANDIDATE_BLOCK;
  AbsentColumns& c = columns_;
  c.mask.assign(padded, 0);
  for (auto* column : {&c.sum, &c.code, &c.drawn_rank}) column->assign(padded, 0);
  for (auto& column : c.counts) column.assign(padded, 0);
  for (auto* column : {&c.entry_strength, &c.entry_delay, &c.moon_number, &c.moon_entry})
    column->assign(padded, 0.0);
  for (auto& column : c.best_substitution) column.assign(padded, 0.0);
  exact_.resize(count);
  for (std::size_t at = 0; at < count; ++at) {
    const AbsentChoice& e = fast_[at];
    AbsentExact& x = exact_[at];
    CountWords counts{};
    int k = 0;
    for (std::uint32_t rest = taken[keys[at].choice]; rest; rest &= rest - 1, ++k) {
      const int j = std::countr_zero(rest);
      const int n = parts.absent[j];
      const Term& term = terms[j];
      for (int w = 0; w < COUNT_WORDS; ++w) counts[w] += term.counts[w];
      x.moon_number += term.moon_number;
      x.moon_entry += term.moon_entry;
      x.moon_number_terms[k] = context.moon_number_term[n];
      x.moon_entry_terms[k] = context.moon_entry_term[n];
    }
    for (int i = 0; i < LAST_DRAW_SIZE; ++i) x.best_substitution[i].value = e.best_substitution[i];
    c.mask[at] = e.mask;
    c.sum[at] = e.sum;
    c.code[at] = e.code;
    c.drawn_rank[at] = e.drawn_rank;
    for (int w = 0; w < COUNT_WORDS; ++w) c.counts[w][at] = counts[w];
    c.entry_strength[at] = e.entry_strength;
    c.entry_delay[at] = e.entry_delay;
    c.moon_number[at] = e.moon_number;
    c.moon_entry[at] = e.moon_entry;
    for (int i = 0; i < LAST_DRAW_SIZE; ++i) c.best_substitution[i][at] = e.best_substitution[i];
  }
  for (int odd = 0; odd <= GAME_SIZE + 1; ++odd)
    group_begin_[odd] = static_cast<int>(
        std::lower_bound(keys.begin(), keys.end(), odd,
                         [](const Key& key, int value) { return key.odd < value; }) -
        keys.begin());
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
    for_each_subset(LAST_DRAW_SIZE, size, [&](std::span<const int> index, int) {
      std::uint32_t positions = 0;
      for (int i : index) positions |= 1u << i;
      by_size[size].push_back(positions);
    });
  });
  return by_size[size];
}

}  // namespace dezamar
