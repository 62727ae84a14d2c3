#pragma once

#include <chrono>
#include <memory>

#include "analysis/stats.hpp"
#include "base/base_file.hpp"
#include "base/event.hpp"

namespace dezamar::test_data {

inline Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

// The statistics of the bundled sample base, built once per test program.
inline const Stats& sample() {
  static const std::shared_ptr<const Stats> stats = build_stats(load_events(DEZAMAR_SAMPLE_BASE));
  return *stats;
}

}  // namespace dezamar::test_data
