#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "analysis/history_counts.hpp"
#include "analysis/stats.hpp"
#include "base/event.hpp"

namespace dezamar {

// The statistics of a history that grows one draw at a time. After each add, stats() is the
// same record, bit for bit, as build_stats on the draws added so far, at the cost of one draw
// instead of the whole history.
class StatsBuilder {
 public:
  StatsBuilder() = default;
  // Starts from these draws at once, at the cost of one whole build; room for `capacity` draws
  // in all, so that adding up to them moves no memory.
  explicit StatsBuilder(std::span<const EventRecord> first_draws, std::size_t capacity = 0);

  // The next draw: a higher event number than every draw added before.
  void add(const EventRecord& event);

  std::size_t size() const { return stats_.events.size(); }
  // The statistics of the draws added so far (at least one); valid until the next add. What
  // depends on the whole history at once is worked out here, once per call after an add.
  const Stats& stats();

 private:
  Stats stats_;
  HistoryCounts counts_;
  std::uint32_t last_mask_ = 0;
  bool finished_ = true;
};

}  // namespace dezamar
