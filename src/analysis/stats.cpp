#include "analysis/stats.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace dezamar {

namespace {

double quotient(int count, int divisor) {
  return divisor == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(divisor);
}

bool holds(std::uint32_t mask, int n) {
  return (mask >> (n - 1)) & 1u;
}

// The 25 number bits in reverse order (number 1 becomes the highest bit).
std::uint32_t reverse_bits(std::uint32_t mask) {
  std::uint32_t reversed = 0;
  for (int bit = 0; bit < HIGHEST_NUMBER; ++bit) reversed |= ((mask >> bit) & 1u) << (24 - bit);
  return reversed;
}

}  // namespace

bool SignatureSet::contains(std::string_view text) const {
  if (text.size() != WIDTH) return false;
  const auto found = std::lower_bound(begin(), end(), text);
  return found != end() && *found == text;
}

bool Stats::was_drawn(std::uint32_t mask) const {
  return std::binary_search(drawn_masks.begin(), drawn_masks.end(), mask);
}

DrawnIndex build_drawn_index(std::span<const std::uint32_t> masks, std::uint32_t last) {
  // Each number's bit among the positions of its side: the last draw or the absent numbers.
  NumberMap<std::uint32_t> position_bit{};
  for (int n = 1, in_last = 0, in_absent = 0; n <= HIGHEST_NUMBER; ++n)
    position_bit[n] = 1u << (holds(last, n) ? in_last++ : in_absent++);
  auto positions = [&](std::uint32_t numbers) {
    std::uint32_t bits = 0;
    for (; numbers; numbers &= numbers - 1) bits |= position_bit[std::countr_zero(numbers) + 1];
    return bits;
  };
  // A counting sort by the kept positions.
  constexpr std::size_t KEPT_SETS = std::size_t{1} << GAME_SIZE;
  DrawnIndex index;
  index.begin.assign(KEPT_SETS + 1, 0);
  for (std::uint32_t mask : masks) ++index.begin[positions(mask & last) + 1];
  for (std::size_t p = 0; p < KEPT_SETS; ++p) index.begin[p + 1] += index.begin[p];
  index.taken.resize(masks.size());
  std::vector<std::uint32_t> next(index.begin.begin(), index.begin.end() - 1);
  for (std::uint32_t mask : masks)
    index.taken[next[positions(mask & last)]++] =
        static_cast<std::uint16_t>(positions(mask & ~last));
  return index;
}

std::shared_ptr<const Stats> build_stats(std::vector<EventRecord> events) {
  auto stats = std::make_shared<Stats>();
  Stats& s = *stats;

  const std::size_t count = events.size();
  std::vector<std::uint32_t> masks(count);
  std::vector<Phase> phases(count);

  // Each draw on its own: its phase, odd count, force, 11–22 category, quadrant counts, and the
  // presence and absence runs of every number.
  NumberMap<int> current_presence{};
  NumberMap<int> current_absence{};
  for (std::size_t i = 0; i < count; ++i) {
    const EventRecord& event = events[i];
    const Phase phase = moon_phase_4(event.event_date);
    const int p = static_cast<int>(phase);
    phases[i] = phase;
    masks[i] = number_mask(event.numbers);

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
      const int held = holds(masks[i], n) ? 1 : 0;
      current_presence[n] = (current_presence[n] + 1) * held;
      current_absence[n] = (current_absence[n] + 1) * (1 - held);
      s.maximum_presence[n] = std::max(s.maximum_presence[n], current_presence[n]);
      s.maximum_absence[n] = std::max(s.maximum_absence[n], current_absence[n]);
    }
  }

  // Each draw after its predecessor: repeats, stays, exits, entries and exit → entry pairs,
  // each filed under the phase of the later draw.
  NumberMap<int> present_opportunities{}, absent_opportunities{};
  NumberMap<int> stayed_counts{}, exit_counts{}, entry_counts{};
  NumberMap<NumberMap<int>> pair_counts{};
  PhaseMap<NumberMap<int>> moon_present_opportunities{}, moon_absent_opportunities{};
  PhaseMap<NumberMap<int>> moon_stayed_counts{}, moon_entry_counts{};
  for (std::size_t i = 1; i < count; ++i) {
    const std::uint32_t previous = masks[i - 1];
    const std::uint32_t current = masks[i];
    const int p = static_cast<int>(phases[i]);
    const int repeat = std::popcount(previous & current);
    s.repeat_counts[repeat] += 1;
    s.moon_repeat_counts[p][repeat] += 1;
    for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
      const int before = holds(previous, n) ? 1 : 0;
      const int after = holds(current, n) ? 1 : 0;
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
    for (std::uint32_t exited = previous & ~current; exited; exited &= exited - 1) {
      const int x = std::countr_zero(exited) + 1;
      for (std::uint32_t entered = current & ~previous; entered; entered &= entered - 1) {
        pair_counts[x][std::countr_zero(entered) + 1] += 1;
      }
    }
  }

  // The runs still open at the end of the history.
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    s.presence_streak[n] = current_presence[n];
    s.absence_streak[n] = current_absence[n];
  }

  // Probabilities, true divisions of the counts (0 for a zero divisor).
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    s.stay_probability[n] = quotient(stayed_counts[n], present_opportunities[n]);
    s.exit_probability[n] = quotient(exit_counts[n], present_opportunities[n]);
    s.entry_probability[n] = quotient(entry_counts[n], absent_opportunities[n]);
    for (int e = 1; e <= HIGHEST_NUMBER; ++e) {
      if (e != n) s.substitution_probability[n][e] = quotient(pair_counts[n][e], exit_counts[n]);
    }
    for (int p = 0; p < 4; ++p) {
      s.moon_stay_probability[p][n] =
          quotient(moon_stayed_counts[p][n], moon_present_opportunities[p][n]);
      s.moon_entry_probability[p][n] =
          quotient(moon_entry_counts[p][n], moon_absent_opportunities[p][n]);
    }
  }

  // The drawn combinations, for the check that a candidate was never drawn.
  // Signatures are inserted in the set's own order, each at its end. Two ascending lists
  // compare at the smallest number that only one of them holds, so the lexicographic order of
  // the combinations is the descending order of their bit-reversed masks.
  std::vector<std::uint32_t> reversed(masks.size());
  std::transform(masks.begin(), masks.end(), reversed.begin(),
                 [](std::uint32_t m) { return reverse_bits(m); });
  std::sort(reversed.begin(), reversed.end(), std::greater<>());
  reversed.erase(std::unique(reversed.begin(), reversed.end()), reversed.end());
  std::string texts;
  texts.reserve(reversed.size() * SignatureSet::WIDTH);
  for (std::uint32_t r : reversed) {
    Combination numbers{};
    int k = 0;
    for (std::uint32_t m = reverse_bits(r); m; m &= m - 1) numbers[k++] = std::countr_zero(m) + 1;
    texts += signature(numbers);
  }
  s.signatures.assign_sorted(std::move(texts));
  s.drawn_masks = masks;
  std::sort(s.drawn_masks.begin(), s.drawn_masks.end());
  s.drawn_masks.erase(std::unique(s.drawn_masks.begin(), s.drawn_masks.end()), s.drawn_masks.end());
  s.drawn_index = build_drawn_index(s.drawn_masks, masks.empty() ? 0 : masks.back());

  s.events = std::move(events);
  return stats;
}

}  // namespace dezamar
