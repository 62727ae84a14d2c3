#pragma once

#include <array>
#include <cstdint>

#include "generation/run_tables.hpp"

// The fast path's estimates of the scores of a group of candidates that share their kept part,
// computed field by field over blocks of CANDIDATE_BLOCK candidates: every field is one array,
// so that the compiler turns each step into vector instructions. The operations and their order
// are those of the single-game formulas (first_step_of, third_step_of, lunar_score_of,
// historical_index), with no contraction, so every path gives the same bits.

namespace dezamar {

struct QuickInputs {
  // By candidate, from the group's first: the absent part's figures.
  const std::uint32_t* mask = nullptr;
  const std::int32_t* sum = nullptr;
  const std::int32_t* code = nullptr;
  const double* entry_strength = nullptr;
  const double* entry_delay = nullptr;
  const double* moon_entry_sum = nullptr;                 // plain sum over E
  const double* moon_number_sum = nullptr;                // plain sum over E
  std::array<const double*, ABSENT_SIZE> substitution{};  // by exited position of the kept part
  int exited_count = 0;
  // The run's tables: by sum, by quadrant code, and by the bits of 11 and 22 (bit 0 for 11,
  // bit 1 for 22).
  const double* second_step = nullptr;
  const double* quadrant_score = nullptr;
  const double* moon_quadrant = nullptr;
  std::array<double, 4> moon_rule_by_bits{};
  // The kept part's.
  std::uint32_t kept_mask = 0;
  int kept_sum = 0;
  int kept_code = 0;
  double permanence_strength = 0;
  double exit_pressure = 0;
  double exited_inverse = 0;
  double moon_number_kept = 0;
  double moon_stay_kept = 0;
  // The run's.
  double repeat_score = 0;
  double moon_repeat = 0;
  double odd_component = 0;
  ActiveSteps steps;
  bool lunar_active = false;
  bool lunar_enabled = false;
};

// Writes the estimated index and lunar score of blocks × CANDIDATE_BLOCK candidates.
void quick_scores_of_blocks(const QuickInputs& in, int blocks, double* final_index,
                            double* lunar_score);

}  // namespace dezamar
