#include "analysis/stats_builder.hpp"

#include <algorithm>

namespace dezamar {

StatsBuilder::StatsBuilder(std::size_t capacity) {
  stats_.events.reserve(capacity);
  stats_.drawn_masks.reserve(capacity);
}

void StatsBuilder::add(const EventRecord& event) {
  Stats& s = stats_;
  const Phase phase = moon_phase_4(event.event_date);
  const std::uint32_t mask = number_mask(event.numbers);
  counts_.count_draw(s, event, phase, mask);
  if (!s.events.empty()) counts_.count_transition(s, last_mask_, mask, phase);
  counts_.finish(s);

  s.signatures.insert(signature(event.numbers));
  const auto at = std::lower_bound(s.drawn_masks.begin(), s.drawn_masks.end(), mask);
  if (at == s.drawn_masks.end() || *at != mask) s.drawn_masks.insert(at, mask);
  s.events.push_back(event);
  last_mask_ = mask;
}

}  // namespace dezamar
