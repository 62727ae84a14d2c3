#include "checking/check.hpp"

#include <algorithm>
#include <bit>

#include "base/format.hpp"

namespace dezamar {

namespace {

struct Detail {
  int hits = 0;
  const EventRecord* event = nullptr;
};

}  // namespace

CheckResult check_game(const Combination& game, const std::vector<EventRecord>& events,
                       std::int64_t last_number) {
  CheckResult result;
  const std::uint32_t game_mask = number_mask(game);
  std::vector<Detail> details;
  for (const EventRecord& event : events) {
    const int hits = std::popcount(game_mask & number_mask(event.numbers));
    if (hits < 11) continue;
    result.counts[hits - 11] += 1;
    if (hits >= 14) details.push_back({hits, &event});
  }

  for (int level = 11; level <= 13; ++level) {
    result.rows.push_back(
        {std::to_string(level), std::to_string(result.counts[level - 11]), "", "", ""});
  }
  if (details.empty()) {
    result.rows.push_back({"14", "0", "", "", ""});
    result.rows.push_back({"15", "0", "", "", ""});
  } else {
    // 15 hits before 14; within a level, the draws by event number.
    std::sort(details.begin(), details.end(), [](const Detail& a, const Detail& b) {
      if (a.hits != b.hits) return a.hits > b.hits;
      return a.event->event_number < b.event->event_number;
    });
    for (const Detail& detail : details) {
      result.rows.push_back(
          {std::to_string(detail.hits), std::to_string(result.counts[detail.hits - 11]),
           std::to_string(detail.event->event_number), iso_text(detail.event->event_date),
           numbers_text(detail.event->numbers)});
    }
  }

  int total = 0;
  for (int count : result.counts) total += count;
  result.summary =
      "TXT conferido até o concurso " + std::to_string(last_number) +
      " • Total de contemplações com 11 a 15 acertos: " + std::to_string(total) +
      " • 11 acertos: " + std::to_string(result.counts[0]) +
      " • 12: " + std::to_string(result.counts[1]) + " • 13: " + std::to_string(result.counts[2]) +
      " • 14: " + std::to_string(result.counts[3]) + " • 15: " + std::to_string(result.counts[4]);
  return result;
}

}  // namespace dezamar
