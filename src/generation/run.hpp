#pragma once

#include <cstdint>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/score.hpp"

namespace dezamar {

struct GenerationMetadata {
  std::int64_t examined = 0;
  std::int64_t eliminated_history = 0;
  std::int64_t eliminated_odd = 0;
  std::int64_t eliminated_quadrants = 0;
  std::int64_t eliminated_rule = 0;
  std::int64_t eliminated_force = 0;
  std::int64_t eliminated_lunar = 0;
  std::int64_t approved = 0;
  friend bool operator==(const GenerationMetadata&, const GenerationMetadata&) = default;
};

struct GenerationResult {
  std::vector<ScoreRecord> records;  // best first
  GenerationMetadata metadata;
};

// True when a ranks above b (the descending order of the ranking key).
bool ranks_above(const ScoreRecord& a, const ScoreRecord& b);

// The whole exhaustive run for one configuration and statistics snapshot. Pure: touches nothing
// but its inputs, callable from any thread. Throws Error on failure.
GenerationResult run_generation(const Configuration& configuration, const Stats& stats);

}  // namespace dezamar
