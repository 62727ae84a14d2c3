#include "analysis/stats_builder.hpp"

#include <algorithm>

namespace dezamar {

StatsBuilder::StatsBuilder(std::span<const EventRecord> first_draws, std::size_t capacity) {
  std::vector<EventRecord> events;
  events.reserve(std::max(capacity, first_draws.size()));
  events.assign(first_draws.begin(), first_draws.end());
  stats_ = *build_stats(std::move(events));
  stats_.drawn_masks.reserve(std::max(capacity, first_draws.size()));
  // The working counts, which the record does not keep, counted again beside a scratch record.
  Stats scratch;
  for (const EventRecord& event : first_draws) {
    const Phase phase = moon_phase_4(event.event_date);
    const std::uint32_t mask = number_mask(event.numbers);
    counts_.count_draw(scratch, event, phase, mask);
    if (&event != first_draws.data()) counts_.count_transition(scratch, last_mask_, mask, phase);
    last_mask_ = mask;
  }
}

void StatsBuilder::add(const EventRecord& event) {
  Stats& s = stats_;
  const Phase phase = moon_phase_4(event.event_date);
  const std::uint32_t mask = number_mask(event.numbers);
  counts_.count_draw(s, event, phase, mask);
  if (!s.events.empty()) counts_.count_transition(s, last_mask_, mask, phase);

  s.signatures.insert(signature(event.numbers));
  const auto at = std::lower_bound(s.drawn_masks.begin(), s.drawn_masks.end(), mask);
  if (at == s.drawn_masks.end() || *at != mask) s.drawn_masks.insert(at, mask);
  s.events.push_back(event);
  last_mask_ = mask;
  finished_ = false;
}

const Stats& StatsBuilder::stats() {
  if (!finished_) {
    counts_.finish(stats_);
    // The index splits the past draws at the last one, so every draw changes all of it.
    build_drawn_index(stats_.drawn_masks, last_mask_, stats_.drawn_index);
    finished_ = true;
  }
  return stats_;
}

}  // namespace dezamar
