/*
 * Turns the figures of a kept part and of its absent choices into an estimated index and a lunar
 * score, one block at a time. Each block adds up its substitutions, reads the tables by sum and
 * quadrant code, forms the three steps and the lunar score in local arrays, zeroes what is
 * switched off and only then writes the two outputs. Nothing is kept between calls. There is no
 * loop for a partial block, so inputs and outputs must reach to the end of the last whole one.
 */
#include "generation/quick_scores.hpp"

#include "generation/score_context.hpp"

namespace dezamar {

namespace {

constexpr int B = CANDIDATE_BLOCK;

// One body for both instruction sets: inlined into each entry point below and compiled there
// for its target.
[[gnu::always_inline]] inline void blocks_body(const QuickInputs& in, int blocks,
                                               double* __restrict final_index,
                                               double* __restrict lunar_score) {
  // index_bound multiplies by this same reciprocal, so that its bound follows the rounding of
  // these estimates: change the two together.
  constexpr double PER_NUMBER = 1.0 / GAME_SIZE;
  // Every input in a local of its own, so that the stores below cannot be taken for changing
  // them and nothing is read again per block.
  const double* __restrict entry_strength = in.entry_strength;
  const double* __restrict entry_delay = in.entry_delay;
  const double* __restrict moon_number_sum = in.moon_number_sum;
  const double* __restrict moon_entry_sum = in.moon_entry_sum;
  const std::uint32_t* __restrict mask = in.mask;
  const std::int32_t* __restrict sum = in.sum;
  const std::int32_t* __restrict code = in.code;
  const double* __restrict second_step = in.second_step;
  const double* __restrict quadrant_score = in.quadrant_score;
  const double* __restrict moon_quadrant = in.moon_quadrant;
  const std::array<double, 4> moon_rule = in.moon_rule_by_bits;
  const std::uint32_t kept_mask = in.kept_mask;
  const int kept_sum = in.kept_sum;
  const int kept_code = in.kept_code;
  // Only the first exited_count pointers are set by the caller; the rest stay null and must not be
  // read.
  const std::array<const double*, ABSENT_SIZE> substitution_of = in.substitution;
  const int exited_count = in.exited_count;
  const double permanence_strength = in.permanence_strength;
  const double exit_pressure = in.exit_pressure;
  const double exited_inverse = in.exited_inverse;
  const double moon_number_kept = in.moon_number_kept;
  const double moon_stay_kept = in.moon_stay_kept;
  const double repeat_score = in.repeat_score;
  const double moon_repeat = in.moon_repeat;
  const double odd_component = in.odd_component;
  const ActiveSteps steps = in.steps;
  const bool lunar_active = in.lunar_active;
  const bool lunar_enabled = in.lunar_enabled;

  // b counts candidates, not blocks. The caller rounds its block count up, so the last block may
  // run past the group's end; those scores are written too, and the caller ignores them.
  for (int b = 0; b < blocks * B; b += B) {
    // The substitution strength: the best substitution of each exited number, added in the
    // order of the exited positions.
    double substitution[B] = {};
    for (int i = 0; i < exited_count; ++i) {
      const double* __restrict column = substitution_of[i] + b;
      for (int j = 0; j < B; ++j) substitution[j] += column[j];
    }
    // What the run's tables give for the candidate's sum, quadrant code and 11–22 bits.
    int game_code[B];
    // A code holds five base-6 digits, one count per quadrant. The two parts share no number and a
    // quadrant has five, so adding codes never carries: 2 kept and 3 added make the digit 5.
    for (int j = 0; j < B; ++j) game_code[j] = kept_code + code[b + j];
    double first[B], second[B], third[B], lunar[B];
    for (int j = 0; j < B; ++j) {
      first[j] = first_step_of(entry_strength[b + j], permanence_strength,
                               substitution[j] * exited_inverse);
      second[j] = second_step[kept_sum + sum[b + j]];
      third[j] = third_step_of(exit_pressure, entry_delay[b + j], repeat_score,
                               quadrant_score[game_code[j]]);
    }
    if (lunar_active) {
      for (int j = 0; j < B; ++j) {
        const std::uint32_t game = kept_mask | mask[b + j];
        // Number 11 is bit 10 of the mask and 22 is bit 21, which a shift of 20 leaves at bit 1. A
        // game with 22 but not 11 reads moon_rule[2].
        const double rule = moon_rule[((game >> 10) & 1u) | ((game >> 20) & 2u)];
        lunar[j] = lunar_score_of((moon_number_kept + moon_number_sum[b + j]) * PER_NUMBER,
                                  (moon_stay_kept + moon_entry_sum[b + j]) * PER_NUMBER,
                                  moon_repeat, odd_component, moon_quadrant[game_code[j]], rule);
      }
    } else {
      for (double& value : lunar) value = 0.0;
    }
    // A step switched off counts 0.
    if (!steps.first)
      for (double& value : first) value = 0.0;
    if (!steps.second)
      for (double& value : second) value = 0.0;
    if (!steps.third)
      for (double& value : third) value = 0.0;
    // Enabled and active are separate flags: enabled but inactive still takes the lunar form of
    // the index, with a lunar score of 0. Testing here keeps the choice out of the loops over
    // candidates.
    if (lunar_enabled) {
      for (int j = 0; j < B; ++j)
        final_index[b + j] = historical_index(true, first[j], second[j], third[j], lunar[j]);
    } else {
      for (int j = 0; j < B; ++j)
        final_index[b + j] = historical_index(false, first[j], second[j], third[j], lunar[j]);
    }
    for (int j = 0; j < B; ++j) lunar_score[b + j] = lunar[j];
  }
}

void blocks_baseline(const QuickInputs& in, int blocks, double* final_index, double* lunar_score) {
  blocks_body(in, blocks, final_index, lunar_score);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define DEZAMAR_WIDE_VECTORS 1
// Only this function may use AVX2 instructions, and it must run only on a processor that has them.
// The target leaves out FMA, whose single rounding would change the last bits.
[[gnu::target("avx2")]] void blocks_avx2(const QuickInputs& in, int blocks, double* final_index,
                                         double* lunar_score) {
  blocks_body(in, blocks, final_index, lunar_score);
}
#endif

}  // namespace

void quick_scores_of_blocks(const QuickInputs& in, int blocks, double* final_index,
                            double* lunar_score) {
#ifdef DEZAMAR_WIDE_VECTORS
  if (vector_path() == VectorPath::wide) return blocks_avx2(in, blocks, final_index, lunar_score);
#endif
  blocks_baseline(in, blocks, final_index, lunar_score);
}

}  // namespace dezamar
