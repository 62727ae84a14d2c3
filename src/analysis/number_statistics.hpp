#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/stats.hpp"
#include "base/event.hpp"

// The figures players read before choosing their numbers: the cycle of the numbers, the pairs
// and trios that come out together, the delays of each number and the draws missing from the
// base. Each is built from the whole history, in its order, every time it is asked for.

namespace dezamar {

// Ciclo das dezenas: a cycle closes on the draw that completes all 25 numbers, and the next one
// begins with the following draw.
struct CurrentCycle {
  std::optional<std::int64_t> first_event;  // none when the last draw closed a cycle
  int draws = 0;
  std::vector<int> missing;  // ascending; all 25 when the last draw closed a cycle
};
struct NumberCycles {
  CurrentCycle current;
  std::vector<int> lengths;  // the closed cycles, in draws, oldest first
  double mean = 0;           // 0 when no cycle closed
  int shortest = 0;
  int longest = 0;
};
NumberCycles number_cycles(std::span<const EventRecord> events);

// Two or three numbers and how many draws held them together.
struct NumberGroupCount {
  std::vector<int> numbers;  // ascending
  int count = 0;
};
inline constexpr std::size_t GROUPS_SHOWN = 10;
struct PairStatistics {
  // counts[a][b] for 1 ≤ a, b ≤ 25: the draws holding both a and b; 0 on the diagonal.
  NumberMap<NumberMap<int>> counts{};
  // What a random draw gives a pair, times the draws: N × C(23, 13) ÷ C(25, 15) = N × 0.35.
  double expected = 0;
  std::vector<NumberGroupCount> top;     // the most frequent, ties by ascending numbers
  std::vector<NumberGroupCount> bottom;  // the least frequent, ties by ascending numbers
};
PairStatistics pair_statistics(std::span<const EventRecord> events);
// The most frequent trios, ties by ascending numbers.
std::vector<NumberGroupCount> top_trios(std::span<const EventRecord> events);

// Atraso: the draws in a row without the number.
struct NumberDelay {
  int current = 0;  // draws since it last came (0 when it is in the last draw)
  int longest = 0;  // the longest run of draws without it, the current one included
  // The mean of the draws without it between two consecutive appearances (0 when it came fewer
  // than twice).
  double mean = 0;
};
NumberMap<NumberDelay> number_delays(std::span<const EventRecord> events);

// Hot and cold numbers: how often each came in the last K draws, and the numbers ranked from the
// most to the least frequent there (ties by ascending number).
struct RecentFrequency {
  int draws = 0;  // K, or the whole history when it is shorter
  NumberMap<int> counts{};
  std::vector<int> ranked;  // all 25 numbers, hottest first
};
RecentFrequency recent_frequency(std::span<const EventRecord> events, std::size_t last_k);

// Draw numbers missing between the first and the last draw of the base, as runs of consecutive
// numbers.
struct EventGap {
  std::int64_t first = 0;
  std::int64_t last = 0;
  friend bool operator==(const EventGap&, const EventGap&) = default;
};
std::vector<EventGap> event_gaps(std::span<const EventRecord> events);
// "Faltam na base os concursos 3075 e 3076", "Falta na base o concurso 12", "Faltam na base os
// concursos 5, 9 a 20 e 31"; past the first few runs, "… e mais 40 concursos". Empty without gaps.
std::string gaps_text(const std::vector<EventGap>& gaps);

}  // namespace dezamar
