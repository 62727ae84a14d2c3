#pragma once

#include <cstddef>
#include <memory>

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
  // Room for this many draws, so that adding them moves no memory.
  explicit StatsBuilder(std::size_t capacity);

  // The next draw: a higher event number than every draw added before.
  void add(const EventRecord& event);

  std::size_t size() const { return stats_.events.size(); }
  // The statistics of the draws added so far (at least one); valid until the next add.
  const Stats& stats() const { return stats_; }
  // A copy to keep, as a reload would share it.
  std::shared_ptr<const Stats> snapshot() const { return std::make_shared<const Stats>(stats_); }

 private:
  Stats stats_;
  HistoryCounts counts_;
  std::uint32_t last_mask_ = 0;
};

}  // namespace dezamar
