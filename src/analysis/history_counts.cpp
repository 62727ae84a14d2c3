/*
 * Turns draws into counts, and the counts into streaks and probabilities. build_stats passes each
 * draw to count_draw from oldest to newest, then each neighbouring pair to count_transition, and
 * calls finish last. Final figures go straight into Stats, while running streaks and divisors wait
 * in HistoryCounts until finish. The streaks depend on this order of draws.
 */
#include "analysis/history_counts.hpp"

#include <algorithm>
#include <bit>

namespace dezamar {

namespace {

// A zero divisor gives 0.0 instead of the NaN of 0 ÷ 0, as for a number that no earlier draw held.
double quotient(int count, int divisor) {
  return divisor == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(divisor);
}

bool holds(std::uint32_t mask, int n) {
  return (mask >> (n - 1)) & 1u;
}

}  // namespace

void HistoryCounts::count_draw(Stats& s, const EventRecord& event, Phase phase,
                               std::uint32_t mask) {
  const int p = static_cast<int>(phase);
  s.moon_phase_counts[p] += 1;
  int odd = 0;
  for (int n : event.numbers) {
    s.moon_number_counts[p][n] += 1;
    odd += n & 1;
  }
  s.moon_odd_counts[p][odd] += 1;
  s.global_force_counts[global_force(event.event_number, event.event_date, event.numbers)] += 1;
  const int category = static_cast<int>(rule_11_22_category(event.numbers));
  s.rule_11_22_counts[category] += 1;
  s.moon_rule_counts[p][category] += 1;
  std::array<int, 5> in_quadrant{};
  for (int n : event.numbers) in_quadrant[quadrant_of(n)] += 1;
  for (int q = 0; q < 5; ++q) {
    s.quadrant_counts[q][in_quadrant[q]] += 1;
    s.moon_quadrant_counts[p][q][in_quadrant[q]] += 1;
  }
  // Branch-free: whether a draw holds a number is a coin toss for the branch predictor.
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    const int held = holds(mask, n) ? 1 : 0;
    // Multiplying by held extends the run or resets it: a run of 3 becomes (3 + 1) × 1 = 4, or (3
    // + 1) × 0 = 0 when the number is missing.
    current_presence[n] = (current_presence[n] + 1) * held;
    current_absence[n] = (current_absence[n] + 1) * (1 - held);
    s.maximum_presence[n] = std::max(s.maximum_presence[n], current_presence[n]);
    s.maximum_absence[n] = std::max(s.maximum_absence[n], current_absence[n]);
  }
}

void HistoryCounts::count_transition(Stats& s, std::uint32_t previous, std::uint32_t current,
                                     Phase phase) {
  const int p = static_cast<int>(phase);
  const int repeat = std::popcount(previous & current);
  s.repeat_counts[repeat] += 1;
  s.moon_repeat_counts[p][repeat] += 1;
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    const int before = holds(previous, n) ? 1 : 0;
    const int after = holds(current, n) ? 1 : 0;
    // The earlier draw decides the opportunity, so a step adds to present or absent, never both,
    // and the last draw of a history adds none.
    present_opportunities[n] += before;
    moon_present_opportunities[p][n] += before;
    stayed_counts[n] += before & after;
    moon_stayed_counts[p][n] += before & after;
    exit_counts[n] += before & (1 - after);
    absent_opportunities[n] += 1 - before;
    moon_absent_opportunities[p][n] += 1 - before;
    entry_counts[n] += (1 - before) & after;
    moon_entry_counts[p][n] += (1 - before) & after;
  }
  // Pairs every exited number with every entered one: 9 repeats out of 15 leave 6 exits and 6
  // entries, so 36 pairs.
  for (std::uint32_t exited = previous & ~current; exited; exited &= exited - 1) {
    const int x = std::countr_zero(exited) + 1;
    for (std::uint32_t entered = current & ~previous; entered; entered &= entered - 1) {
      pair_counts[x][std::countr_zero(entered) + 1] += 1;
    }
  }
}

void HistoryCounts::finish(Stats& s) const {
  // The runs at the end of the history are the running ones.
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    s.presence_streak[n] = current_presence[n];
    s.absence_streak[n] = current_absence[n];
  }

  // Probabilities: true divisions of the counts (0 for a zero divisor).
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    s.stay_probability[n] = quotient(stayed_counts[n], present_opportunities[n]);
    s.exit_probability[n] = quotient(exit_counts[n], present_opportunities[n]);
    s.entry_probability[n] = quotient(entry_counts[n], absent_opportunities[n]);
    for (int e = 1; e <= HIGHEST_NUMBER; ++e) {
      // The share of the exits of n in which e entered. Several numbers can enter at once, so a
      // row can sum to more than 1.
      if (e != n) s.substitution_probability[n][e] = quotient(pair_counts[n][e], exit_counts[n]);
    }
    for (int p = 0; p < 4; ++p) {
      s.moon_stay_probability[p][n] =
          quotient(moon_stayed_counts[p][n], moon_present_opportunities[p][n]);
      s.moon_entry_probability[p][n] =
          quotient(moon_entry_counts[p][n], moon_absent_opportunities[p][n]);
    }
  }
}

}  // namespace dezamar
