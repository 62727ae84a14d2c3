#pragma once

#include <cstdint>

#include "analysis/stats.hpp"
#include "base/event.hpp"

namespace dezamar {

// The working counts behind the statistics, which the record itself does not keep. The whole
// build and the draw-by-draw builder count through the same steps, so that both give the same
// bits.
struct HistoryCounts {
  NumberMap<int> current_presence{}, current_absence{};
  NumberMap<int> present_opportunities{}, absent_opportunities{};
  NumberMap<int> stayed_counts{}, exit_counts{}, entry_counts{};
  NumberMap<NumberMap<int>> pair_counts{};
  PhaseMap<NumberMap<int>> moon_present_opportunities{}, moon_absent_opportunities{};
  PhaseMap<NumberMap<int>> moon_stayed_counts{}, moon_entry_counts{};

  // The figures of one draw (mask: its number_mask), filed under its phase, and the runs of
  // presence and absence it extends.
  void count_draw(Stats& s, const EventRecord& event, Phase phase, std::uint32_t mask);
  // One transition from `previous` to `current`, filed under the phase of the later draw.
  void count_transition(Stats& s, std::uint32_t previous, std::uint32_t current, Phase phase);
  // The final runs and every probability, from the counts so far.
  void finish(Stats& s) const;
};

}  // namespace dezamar
