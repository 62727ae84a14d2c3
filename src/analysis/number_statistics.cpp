/*
 * Computes figures about the 25 numbers from a span of draws and puts missing draw numbers into
 * words. The functions keep no state between calls. Cycles and delays work on bit masks, while
 * pairs and trios are counted in tables and share one ranking step. Cycles, delays, recent counts
 * and gaps need the span to run from oldest to newest; pairs and trios do not.
 */
#include "analysis/number_statistics.hpp"

#include <algorithm>
#include <bit>

#include "base/format.hpp"

namespace dezamar {

namespace {

// Bits 0 to 24 set, one for each number, so a mask equal to it holds all 25.
constexpr std::uint32_t ALL_NUMBERS = (1u << HIGHEST_NUMBER) - 1;
constexpr std::size_t GAP_RUNS_SHOWN = 5;

// The numbers of a mask, ascending.
std::vector<int> numbers_of(std::uint32_t mask) {
  std::vector<int> numbers;
  for (; mask; mask &= mask - 1) numbers.push_back(std::countr_zero(mask) + 1);
  return numbers;
}

// The exact arithmetic mean of whole numbers, converted once.
double mean_of(std::int64_t total, std::int64_t count) {
  return count == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(count);
}

// The `shown` groups of the highest (or lowest) counts, ties by ascending numbers.
std::vector<NumberGroupCount> ranked_groups(std::vector<NumberGroupCount> groups, bool highest,
                                            std::size_t shown) {
  const auto before = [highest](const NumberGroupCount& a, const NumberGroupCount& b) {
    if (a.count != b.count) return highest ? a.count > b.count : a.count < b.count;
    return a.numbers < b.numbers;
  };
  // Keeps the partial sort from reaching past the end when there are fewer groups than asked for.
  shown = std::min(shown, groups.size());
  std::partial_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(shown),
                    groups.end(), before);
  groups.resize(shown);
  return groups;
}

}  // namespace

NumberCycles number_cycles(std::span<const EventRecord> events) {
  NumberCycles cycles;
  std::uint32_t seen = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    seen |= number_mask(events[i].numbers);
    if (seen != ALL_NUMBERS) continue;
    // A cycle that starts at index 0 and completes at index 3 has length 3 - 0 + 1 = 4, and the
    // next one starts at index 4.
    cycles.lengths.push_back(static_cast<int>(i - start + 1));
    start = i + 1;
    seen = 0;
  }
  // start equals the size when the last draw closed a cycle, and there is no event to read there.
  if (start < events.size()) cycles.current.first_event = events[start].event_number;
  cycles.current.draws = static_cast<int>(events.size() - start);
  cycles.current.missing = numbers_of(ALL_NUMBERS & ~seen);
  if (!cycles.lengths.empty()) {
    std::int64_t total = 0;
    for (int length : cycles.lengths) total += length;
    cycles.mean = mean_of(total, static_cast<std::int64_t>(cycles.lengths.size()));
    const auto [shortest, longest] =
        std::minmax_element(cycles.lengths.begin(), cycles.lengths.end());
    cycles.shortest = *shortest;
    cycles.longest = *longest;
  }
  return cycles;
}

PairStatistics pair_statistics(std::span<const EventRecord> events) {
  PairStatistics pairs;
  // Visits each pair in both orders, which keeps counts symmetric; the ranking below then takes
  // only a < b.
  for (const EventRecord& event : events)
    for (int a : event.numbers)
      for (int b : event.numbers)
        if (a != b) pairs.counts[a][b] += 1;
  // C(23, 13) ÷ C(25, 15) = (15 × 14) ÷ (25 × 24).
  pairs.expected = static_cast<double>(events.size()) * 210.0 / 600.0;
  std::vector<NumberGroupCount> all;
  for (int a = 1; a <= HIGHEST_NUMBER; ++a)
    for (int b = a + 1; b <= HIGHEST_NUMBER; ++b) all.push_back({{a, b}, pairs.counts[a][b]});
  pairs.top = ranked_groups(all, true, GROUPS_SHOWN);
  pairs.bottom = ranked_groups(std::move(all), false, GROUPS_SHOWN);
  return pairs;
}

// Counts in one flat table of 26 × 26 × 26 cells, so that numbers index it without subtracting 1:
// the trio 1, 2, 3 lands at (1 × 26 + 2) × 26 + 3 = 731. A draw adds its 455 trios in one order
// only, so its numbers must be ascending, or counts would land in cells the ranking does not read.
std::vector<NumberGroupCount> top_trios(std::span<const EventRecord> events) {
  constexpr int SIDE = HIGHEST_NUMBER + 1;
  std::vector<int> counts(SIDE * SIDE * SIDE, 0);
  for (const EventRecord& event : events) {
    const Combination& n = event.numbers;  // ascending
    for (int i = 0; i < GAME_SIZE; ++i)
      for (int j = i + 1; j < GAME_SIZE; ++j)
        for (int k = j + 1; k < GAME_SIZE; ++k) counts[(n[i] * SIDE + n[j]) * SIDE + n[k]] += 1;
  }
  std::vector<NumberGroupCount> all;
  for (int a = 1; a <= HIGHEST_NUMBER; ++a)
    for (int b = a + 1; b <= HIGHEST_NUMBER; ++b)
      for (int c = b + 1; c <= HIGHEST_NUMBER; ++c)
        all.push_back({{a, b, c}, counts[(a * SIDE + b) * SIDE + c]});
  return ranked_groups(std::move(all), true, GROUPS_SHOWN);
}

NumberMap<NumberDelay> number_delays(std::span<const EventRecord> events) {
  NumberMap<NumberDelay> delays{};
  NumberMap<int> run{};                     // draws without the number, up to now
  NumberMap<int> appearances{};             // how many draws held it
  NumberMap<std::int64_t> between_total{};  // draws without it between two appearances
  for (const EventRecord& event : events) {
    const std::uint32_t mask = number_mask(event.numbers);
    for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
      if ((mask >> (n - 1)) & 1u) {
        // The draws before the first appearance count for longest but not for the mean. A number
        // held by draws 2 and 5 of 6 ends with current 1, longest 2 and mean 2 ÷ 1 = 2.
        if (appearances[n] > 0) between_total[n] += run[n];
        appearances[n] += 1;
        run[n] = 0;
      } else {
        run[n] += 1;
        delays[n].longest = std::max(delays[n].longest, run[n]);
      }
    }
  }
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    delays[n].current = run[n];
    // A number that came k times has k - 1 intervals; the floor at 0 covers one that never came.
    delays[n].mean = mean_of(between_total[n], std::max(0, appearances[n] - 1));
  }
  return delays;
}

RecentFrequency recent_frequency(std::span<const EventRecord> events, std::size_t last_k) {
  RecentFrequency recent;
  const std::size_t k = std::min(last_k, events.size());
  recent.draws = static_cast<int>(k);
  for (const EventRecord& event : events.subspan(events.size() - k))
    for (int n : event.numbers) recent.counts[n] += 1;
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) recent.ranked.push_back(n);
  // ranked starts ascending and the sort is stable, which is what keeps ties in ascending order.
  std::stable_sort(recent.ranked.begin(), recent.ranked.end(),
                   [&](int a, int b) { return recent.counts[a] > recent.counts[b]; });
  return recent;
}

std::vector<EventGap> event_gaps(std::span<const EventRecord> events) {
  std::vector<EventGap> gaps;
  for (std::size_t i = 1; i < events.size(); ++i) {
    const std::int64_t before = events[i - 1].event_number;
    const std::int64_t after = events[i].event_number;
    // 3074 followed by 3077 gives the run 3075 to 3076; equal or falling numbers give none.
    if (after - before > 1) gaps.push_back({before + 1, after - 1});
  }
  return gaps;
}

std::string gaps_text(const std::vector<EventGap>& gaps) {
  if (gaps.empty()) return {};
  std::int64_t missing = 0;
  for (const EventGap& gap : gaps) missing += gap.last - gap.first + 1;
  // Each run as one item: "12", "12 e 13" for two, "12 a 20" for more.
  std::vector<std::string> items;
  std::int64_t shown = 0;
  for (std::size_t i = 0; i < gaps.size() && i < GAP_RUNS_SHOWN; ++i) {
    const EventGap& gap = gaps[i];
    const std::int64_t size = gap.last - gap.first + 1;
    shown += size;
    if (size == 1) {
      items.push_back(integer_text(gap.first));
    } else if (size == 2) {
      // Goes in as two items, so the joining below places the separators: runs {5} and {12, 13}
      // read "5, 12 e 13".
      items.push_back(integer_text(gap.first));
      items.push_back(integer_text(gap.last));
    } else {
      items.push_back(integer_text(gap.first) + " a " + integer_text(gap.last));
    }
  }
  // missing covers every run and shown only the listed ones: seven runs of one number leave 7 - 5
  // = 2 for this last item.
  if (shown < missing)
    items.push_back("mais " + count_text(missing - shown, "concurso", "concursos"));
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " e " : ", ";
    list += items[i];
  }
  return (missing == 1 ? "Falta na base o concurso " : "Faltam na base os concursos ") + list;
}

}  // namespace dezamar
