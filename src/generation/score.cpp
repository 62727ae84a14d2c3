/*
 * Scores a lottery game against the last draw and the statistics of past draws. Configuration and
 * statistics are first reduced to a context of lookup tables, indexed by number, count, quadrant
 * or category. The single-game scorer then splits the game into stayed, exited and entered
 * numbers, averages the context's terms over them, and blends the averages into three steps and a
 * lunar score. The step switches and the final index are applied last, and only then are the
 * figures copied into a record with its lists and texts.
 */
#include "generation/score.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "generation/score_context.hpp"

namespace dezamar {

namespace {

double quotient(int count, int divisor) {
  return static_cast<double>(count) / static_cast<double>(divisor);
}

// Number n sits at bit n - 1, so 1 is the lowest bit and 25 is bit 24.
bool holds(std::uint32_t mask, int n) {
  return (mask >> (n - 1)) & 1u;
}

}  // namespace

double clamp(double value) {
  return clamp_score(value);
}

// Maps floor to 0 and ceiling to 100 linearly, with everything beyond them cut off. With the
// default bounds, a rate of 0.245 gives (0.245 - 0.09) / 0.31 * 100 = 50. The 1e-06 keeps the
// divisor positive if the two bounds meet or cross.
double normalized_occurrence(double rate, double floor, double ceiling) {
  if (rate < floor) return 0.0;
  return clamp((rate - floor) / std::max(1e-06, ceiling - floor) * 100);
}

// A current streak of 3 against a longest of 4 gives 75. The divisor is at least 1, so a number
// with no recorded streak does not divide by zero.
double streak_score(double current, double maximum) {
  return clamp(current / std::max(1.0, maximum) * 100);
}

ScoreContext make_score_context(const Configuration& configuration, const Stats& stats) {
  ScoreContext c;
  // Only the addresses are kept, so both arguments must outlive the context: later scoring reads
  // the step switches, accepted forces and force counts through them.
  c.configuration = &configuration;
  c.stats = &stats;
  c.draws = static_cast<int>(stats.events.size());
  c.last_mask = stats.events.empty() ? 0 : number_mask(stats.events.back().numbers);
  const int draws = c.draws;

  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    const double absence = streak_score(stats.absence_streak[n], stats.maximum_absence[n]);
    const double presence = streak_score(stats.presence_streak[n], stats.maximum_presence[n]);
    // With an entry probability of 0.5 and an absence score of 75, this term is 30 + 30 = 60. The
    // delay term below blends the same two inputs as 0.55 and 0.45, giving 61.25.
    c.entry_term[n] = 0.6 * stats.entry_probability[n] * 100 + 0.4 * absence;
    c.permanence_term[n] = stats.stay_probability[n] * 100;
    c.exit_term[n] = 0.55 * stats.exit_probability[n] * 100 + 0.45 * presence;
    c.delay_term[n] = 0.55 * stats.entry_probability[n] * 100 + 0.45 * absence;
    // The row is the number that leaves and the column the one that comes in; the diagonal is 0
    // because a number cannot replace itself.
    for (int e = 1; e <= HIGHEST_NUMBER; ++e)
      c.substitution_term[n][e] =
          e == n ? 0.0 : normalized_occurrence(stats.substitution_probability[n][e]);
  }
  // D draws have D - 1 consecutive pairs, hence the divisor; it is held at 1 when there are fewer
  // than two draws.
  for (int count = 0; count <= GAME_SIZE; ++count)
    c.repeat_score[count] = normalized_occurrence(
        quotient(stats.repeat_counts[count], std::max(1, draws - 1)), 0.09, 0.35);
  for (int q = 0; q < 5; ++q)
    for (int count = 0; count <= 5; ++count)
      c.quadrant_occurrence[q][count] =
          normalized_occurrence(quotient(stats.quadrant_counts[q][count], draws), 0.09, 0.5);

  c.lunar_enabled = configuration.lunar_enabled;
  c.phase = configuration.lunar_enabled
                ? configuration.lunar_phase
                : std::string(phase_name(moon_phase_4(configuration.event_date)));
  const std::optional<Phase> phase = phase_from_name(c.phase);
  const int in_phase = phase ? stats.moon_phase_counts[static_cast<int>(*phase)] : 0;
  // An unknown phase name leaves in_phase at 0, so this flag also guards the dereference of phase
  // below. When lunar scoring is enabled but the phase has no draws, the lunar score stays 0 while
  // the index still uses the lunar weights, which caps it at 85.
  c.lunar_active = c.lunar_enabled && in_phase > 0;
  if (c.lunar_active) {
    const int p = static_cast<int>(*phase);
    for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
      // The lunar terms are plain percentages, not stretched by normalized_occurrence: 6 of 10
      // draws in the phase gives 60.
      c.moon_number_term[n] = quotient(stats.moon_number_counts[p][n], in_phase) * 100;
      c.moon_stay_term[n] = stats.moon_stay_probability[p][n] * 100;
      c.moon_entry_term[n] = stats.moon_entry_probability[p][n] * 100;
    }
    for (int count = 0; count <= GAME_SIZE; ++count) {
      c.moon_repeat_component[count] =
          quotient(stats.moon_repeat_counts[p][count], std::max(1, in_phase - 1)) * 100;
      c.moon_odd_component[count] = quotient(stats.moon_odd_counts[p][count], in_phase) * 100;
    }
    for (int q = 0; q < 5; ++q)
      for (int count = 0; count <= 5; ++count)
        c.moon_quadrant_term[q][count] =
            quotient(stats.moon_quadrant_counts[p][q][count], in_phase) * 100;
    for (int category = 0; category < 4; ++category)
      c.moon_rule_component[category] =
          quotient(stats.moon_rule_counts[p][category], in_phase) * 100;
  }
  c.sidereal = sidereal_sector(configuration.event_date);
  return c;
}

// For a given context the result depends on the sum alone, so it can be tabulated by sum.
SumScores sum_scores(const ScoreContext& context, int group_sum) {
  const Configuration& configuration = *context.configuration;
  SumScores s;
  s.force = global_force_of_sum(configuration.event_number, configuration.event_date, group_sum);
  const double share = quotient(context.stats->global_force_counts[s.force], context.draws);
  s.force_accepted = configuration.accepted_forces.contains(s.force);
  // A force that is not accepted scores 0 however frequent it is, though its percentage is still
  // reported. The window is narrow: a share of 0.12 already gives 50.
  s.force_score = s.force_accepted ? normalized_occurrence(share, 0.09, 0.15) : 0.0;
  // 195 is the middle of the possible sums, 120 to 270. Each point away costs 3.5, so 205 gives 65
  // and anything 29 or more away gives 0.
  s.sum_score = clamp(100 - std::abs(group_sum - 195) * 3.5);
  s.second_step = clamp(0.6 * s.force_score + 0.4 * s.sum_score);
  s.force_percentage = share * 100;
  return s;
}

ScoreRecord make_record(const ScoreContext& context, std::uint32_t game_mask,
                        const GameScores& scores) {
  ScoreRecord r;
  // The numbers from the bits, lowest first: the game's, then those it keeps of the last draw,
  // those it brings in and those that left.
  const std::uint32_t game = game_mask & ((1u << HIGHEST_NUMBER) - 1);
  int at = 0;
  // Clearing the lowest set bit on each pass yields the numbers in ascending order: bits 2 and 4
  // give 3, then 5.
  for (std::uint32_t bits = game; bits != 0; bits &= bits - 1) {
    const int n = std::countr_zero(bits) + 1;
    if (at < GAME_SIZE) r.numbers[at++] = n;
    r.quadrants[quadrant_of(n)] += 1;
    r.odd_quantity += n & 1;
    r.group_sum += n;
  }
  const auto list = [](std::uint32_t bits, NumberList& to) {
    for (; bits != 0; bits &= bits - 1) to.push_back(std::countr_zero(bits) + 1);
  };
  list(game & context.last_mask, r.stayed);
  list(game & ~context.last_mask, r.entered);
  list(context.last_mask & ~game, r.exited);
  r.final_index = scores.final_index;
  r.lunar_score = scores.lunar_score;
  r.lunar_occurrence = scores.lunar_occurrence;
  r.first_step = scores.first_step;
  r.second_step = scores.second_step;
  r.third_step = scores.third_step;
  r.repeated_quantity = static_cast<int>(r.stayed.size());
  // Reads r.numbers, so it has to follow the loop that fills them.
  r.rule_11_22 = std::string(category_name(rule_11_22_category(r.numbers)));
  r.force = scores.sum.force;
  r.force_percentage = scores.sum.force_percentage;
  r.phase = context.phase;
  r.sidereal_name = context.sidereal.name;
  r.sidereal_hour = context.sidereal.hour;
  // The order must match DETAIL_LABELS, since the values are paired with the labels by position.
  r.details = {scores.entry_strength, scores.permanence_strength, scores.substitution_strength,
               scores.exit_pressure,  scores.entry_delay,         scores.repeat_score,
               scores.quadrant_score, scores.lunar_score};
  return r;
}

// Builds a complete context on each call, including the 25 by 25 substitution table; code scoring
// many games should share one context instead.
ScoreRecord score_game(const Combination& game, const Configuration& configuration,
                       const Stats& stats) {
  const ScoreContext context = make_score_context(configuration, stats);
  const std::uint32_t game_mask = number_mask(game);

  // The sets relative to the last draw.
  std::vector<int> stayed, exited, entered;
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    const bool in_game = holds(game_mask, n);
    const bool in_last = holds(context.last_mask, n);
    if (in_game && in_last)
      stayed.push_back(n);
    else if (in_last)
      exited.push_back(n);
    else if (in_game)
      entered.push_back(n);
  }
  auto mean_over = [](const std::vector<int>& numbers, const NumberMap<double>& term) {
    std::vector<double> values;
    for (int n : numbers) values.push_back(term[n]);
    return exact_mean(values);
  };

  GameScores s;
  // The first step: entry strength, permanences and the best substitution of each exited number.
  s.entry_strength = mean_over(entered, context.entry_term);
  s.permanence_strength = mean_over(stayed, context.permanence_term);
  std::vector<double> best_substitutions;
  for (int x : exited) {
    // Each exited number picks its best entrant independently, so one entrant can serve several.
    // If two exited numbers score 20 and 10 towards one entrant and 80 and 70 towards another,
    // both take the latter and the mean is 75.
    double best = 0.0;
    for (std::size_t i = 0; i < entered.size(); ++i)
      best = i == 0 ? context.substitution_term[x][entered[i]]
                    : std::max(best, context.substitution_term[x][entered[i]]);
    best_substitutions.push_back(best);
  }
  s.substitution_strength = exact_mean(best_substitutions);
  s.first_step = first_step_of(s.entry_strength, s.permanence_strength, s.substitution_strength);

  // The second step: the future draw's force and the sum of the numbers.
  int group_sum = 0;
  for (int n : game) group_sum += n;
  s.sum = sum_scores(context, group_sum);
  s.second_step = s.sum.second_step;

  // The third step: exit pressure, entry delay, the repeat count and the quadrants.
  s.exit_pressure = mean_over(exited, context.exit_term);
  s.entry_delay = mean_over(entered, context.delay_term);
  s.repeat_score = context.repeat_score[stayed.size()];
  std::array<int, 5> in_quadrant{};
  for (int n : game) in_quadrant[quadrant_of(n)] += 1;
  std::array<double, 5> occurrences{};
  for (int q = 0; q < 5; ++q) occurrences[q] = context.quadrant_occurrence[q][in_quadrant[q]];
  s.quadrant_score = exact_mean(occurrences);
  s.third_step = third_step_of(s.exit_pressure, s.entry_delay, s.repeat_score, s.quadrant_score);

  // The lunar block: the same kinds of figures over the draws of one moon phase.
  if (context.lunar_active) {
    const double number_component =
        mean_over(std::vector<int>(game.begin(), game.end()), context.moon_number_term);
    // Stayed and entered numbers share one mean, so each number weighs the same: nine at 60 and
    // six at 40 give 52, not 50.
    std::vector<double> transitions;
    for (int n : stayed) transitions.push_back(context.moon_stay_term[n]);
    for (int n : entered) transitions.push_back(context.moon_entry_term[n]);
    const double transition_component = exact_mean(transitions);
    const double repeat_component = context.moon_repeat_component[stayed.size()];
    const double odd_component = context.moon_odd_component[std::popcount(game_mask & ODD_MASK)];
    std::array<double, 5> quadrant_terms{};
    for (int q = 0; q < 5; ++q) quadrant_terms[q] = context.moon_quadrant_term[q][in_quadrant[q]];
    const double quadrant_component = exact_mean(quadrant_terms);
    const double rule_component =
        context.moon_rule_component[static_cast<int>(rule_11_22_category(game))];
    s.lunar_score = lunar_score_of(number_component, transition_component, repeat_component,
                                   odd_component, quadrant_component, rule_component);
    // The number and transition components are left out here, and the remaining four count
    // equally, unlike in the lunar score.
    const std::array<double, 4> occurrence = {repeat_component, odd_component, quadrant_component,
                                              rule_component};
    s.lunar_occurrence = clamp(exact_mean(occurrence));
  }

  // The switched-off steps and the historical index, then the record.
  finish_scores(context, s);
  // The record copies the scores as they stand, so the switches must already be applied. A
  // switched-off step shows 0, while its component figures still appear in the details.
  return make_record(context, game_mask, s);
}

}  // namespace dezamar
