#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/score.hpp"

namespace dezamar {

// Everything of the scoring that depends only on the configuration and the statistics snapshot,
// worked out once: the per-number terms that the means run over, the per-quadrant and per-count
// occurrences, and the future draw's phase and sidereal sector. Both the single-game scorer and
// the generation run score through it, so the formulas live here once.
struct ScoreContext {
  const Configuration* configuration = nullptr;
  const Stats* stats = nullptr;
  std::uint32_t last_mask = 0;  // the last draw
  int draws = 0;                // D

  // Per number 1..25, the terms of the means.
  NumberMap<double> entry_term{};       // entry strength
  NumberMap<double> permanence_term{};  // permanences
  NumberMap<double> exit_term{};        // exit pressure
  NumberMap<double> delay_term{};       // entry delay
  // [x][e]: normalized_occurrence of the substitution probability of x by e.
  NumberMap<NumberMap<double>> substitution_term{};

  std::array<double, GAME_SIZE + 1> repeat_score{};            // by |stayed|
  std::array<std::array<double, 6>, 5> quadrant_occurrence{};  // [quadrant][count]

  // The lunar block, filled when lunar_active.
  std::string phase;  // the phase reported with every game
  bool lunar_enabled = false;
  bool lunar_active = false;  // lunar_enabled and the phase has draws
  NumberMap<double> moon_number_term{};
  NumberMap<double> moon_stay_term{};
  NumberMap<double> moon_entry_term{};
  std::array<double, GAME_SIZE + 1> moon_repeat_component{};  // by |stayed|
  std::array<double, GAME_SIZE + 1> moon_odd_component{};     // by odd count
  std::array<std::array<double, 6>, 5> moon_quadrant_term{};  // [quadrant][count]
  std::array<double, 4> moon_rule_component{};                // by Category

  SiderealSector sidereal;
};

ScoreContext make_score_context(const Configuration& configuration, const Stats& stats);

// The future draw's force and what follows from it and from the sum: the force score, the sum
// score and the second step.
struct SumScores {
  int force = 0;
  bool force_accepted = false;
  double force_percentage = 0;
  double force_score = 0;
  double sum_score = 0;
  double second_step = 0;  // before the step switch
};
SumScores sum_scores(const ScoreContext& context, int group_sum);

// The scores of one game, before the record is dressed with its lists and texts.
struct GameScores {
  double entry_strength = 0;
  double permanence_strength = 0;
  double substitution_strength = 0;
  double exit_pressure = 0;
  double entry_delay = 0;
  double repeat_score = 0;
  double quadrant_score = 0;
  double first_step = 0;
  double second_step = 0;
  double third_step = 0;
  double lunar_score = 0;
  double lunar_occurrence = 0;
  double final_index = 0;
  SumScores sum;
};

// clamp, inline for the generation's inner loop.
inline double clamp_score(double value) {
  return std::max(0.0, std::min(100.0, value));
}

// The first step: entry strength, permanences and substitutions weighted together.
inline double first_step_of(double entry_strength, double permanence_strength,
                            double substitution_strength) {
  return clamp_score(0.4 * entry_strength + 0.3 * permanence_strength +
                     0.3 * substitution_strength);
}

// The third step: exit pressure, entry delay, the repeat count's frequency and the quadrant
// distribution weighted together.
inline double third_step_of(double exit_pressure, double entry_delay, double repeat_score,
                            double quadrant_score) {
  return clamp_score(0.3 * exit_pressure + 0.3 * entry_delay + 0.2 * repeat_score +
                     0.2 * quadrant_score);
}

// The lunar score, from the six components of the lunar block.
inline double lunar_score_of(double number_component, double transition_component,
                             double repeat_component, double odd_component,
                             double quadrant_component, double rule_component) {
  return clamp_score(0.35 * number_component + 0.25 * transition_component +
                     0.15 * repeat_component + 0.1 * odd_component + 0.1 * quadrant_component +
                     0.05 * rule_component);
}

// The historical index of the step scores (switched-off steps already 0) and the lunar score;
// the weights are not renormalised when a step is off.
inline double historical_index(bool lunar_enabled, double first_step, double second_step,
                               double third_step, double lunar_score) {
  if (lunar_enabled)
    return clamp_score(0.45 * first_step + 0.25 * second_step + 0.15 * third_step +
                       0.15 * lunar_score);
  return clamp_score(0.55 * first_step + 0.3 * second_step + 0.15 * third_step);
}

// The switched-off steps become 0, then the historical index.
inline void finish_scores(const ScoreContext& context, GameScores& scores) {
  const ActiveSteps& steps = context.configuration->active_steps;
  if (!steps.first) scores.first_step = 0;
  if (!steps.second) scores.second_step = 0;
  if (!steps.third) scores.third_step = 0;
  scores.final_index = historical_index(context.lunar_enabled, scores.first_step,
                                        scores.second_step, scores.third_step, scores.lunar_score);
}

// The whole record of a game whose scores are known: its lists, counts, texts and the future
// date's sidereal sector.
ScoreRecord make_record(const ScoreContext& context, std::uint32_t game_mask,
                        const GameScores& scores);

}  // namespace dezamar
