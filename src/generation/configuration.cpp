/*
 * Turns the choices of a run into the forms its tests compare: a count becomes a closed range, the
 * quadrant rules become one bit mask per quadrant, and the 11–22 rule becomes a comparison of
 * categories. A count or quadrant value no game can have gives an empty range or mask, which
 * nothing passes, rather than an error. Only the two setters change the configuration they are
 * given.
 */
#include "generation/configuration.hpp"

#include <algorithm>
#include <set>

#include "base/error.hpp"
#include "base/typed_values.hpp"
#include "generation/filters.hpp"

namespace dezamar {

namespace {

CountRange as_range(std::int64_t exact, const std::optional<CountRange>& range) {
  if (range) return *range;
  // Tested on the 64-bit value, before the casts below could narrow it; low above high is what
  // marks the range as empty.
  if (exact < 0 || exact > GAME_SIZE) return {1, 0};  // no game has that count
  return {static_cast<int>(exact), static_cast<int>(exact)};
}

}  // namespace

void set_future_event(Configuration& configuration, std::int64_t number, Date date) {
  // Comes before any assignment, so a refused date leaves the configuration as it was.
  check_draw_year(date, "Data futura");
  configuration.event_number = number;
  configuration.event_date = date;
  // The flag must already be set when this is called; otherwise the chosen phase stays.
  if (configuration.lunar_phase_from_date)
    configuration.lunar_phase = std::string(phase_name(moon_phase_4(date)));
}

void set_accepted_forces(Configuration& configuration, const std::vector<int>& forces) {
  if (forces.empty()) throw Error("Selecione pelo menos uma força global.");
  configuration.accepted_forces = std::set<int>(forces.begin(), forces.end());
}

CountRange odd_counts(const Configuration& configuration) {
  return as_range(configuration.exact_odd, configuration.odd_range);
}

CountRange repeated_counts(const Configuration& configuration) {
  return as_range(configuration.exact_repeated, configuration.repeated_range);
}

std::string count_choice_text(std::int64_t exact, const std::optional<CountRange>& range) {
  if (!range) return std::to_string(exact);
  if (*range == ANY_COUNT) return "Livre";
  return range_text(*range);
}

// Bit c of a mask is on when the quadrant may hold c numbers: exactly 3 leaves 1 << 3 = 8. Rules
// naming the same quadrant intersect, so exactly 3 plus complete leaves 0.
std::array<std::uint32_t, 5> quadrant_allowed_counts(
    const std::vector<std::pair<std::string, QuadrantRule>>& quadrants) {
  constexpr std::uint32_t EVERY_COUNT = (1u << 6) - 1;  // a quadrant holds 0 to 5 numbers
  std::array<std::uint32_t, 5> allowed;
  allowed.fill(EVERY_COUNT);
  for (const auto& [quadrant_name, rule] : quadrants) {
    const std::string& name = quadrant_name;  // a lambda cannot capture a structured binding
    const auto q = std::find_if(QUADRANTS.begin(), QUADRANTS.end(),
                                [&](const Quadrant& quadrant) { return quadrant.name == name; });
    if (q == QUADRANTS.end()) continue;
    std::uint32_t& bits = allowed[static_cast<std::size_t>(q - QUADRANTS.begin())];
    // The range check also keeps the shift valid.
    if (rule.mode == MODE_EXACT) bits &= rule.value >= 0 && rule.value <= 5 ? 1u << rule.value : 0u;
    if (rule.mode == MODE_COMPLETE) bits &= 1u << 5;
  }
  return allowed;
}

bool quadrant_counts_match(const std::array<int, 5>& counts,
                           const std::vector<std::pair<std::string, QuadrantRule>>& quadrants) {
  const std::array<std::uint32_t, 5> allowed = quadrant_allowed_counts(quadrants);
  for (std::size_t q = 0; q < counts.size(); ++q)
    if (counts[q] < 0 || counts[q] > 5 || !((allowed[q] >> counts[q]) & 1u)) return false;
  return true;
}

bool quadrant_matches(std::span<const int> numbers,
                      const std::vector<std::pair<std::string, QuadrantRule>>& quadrants) {
  std::array<int, 5> counts{};
  // A repeated number counts each time.
  for (int n : numbers)
    if (n >= 1 && n <= HIGHEST_NUMBER) counts[quadrant_of(n)] += 1;
  return quadrant_counts_match(counts, quadrants);
}

bool category_matches(Category category, std::string_view selected_rule) {
  if (selected_rule == "Pelo menos um") return category != Category::neither;
  if (const std::optional<Category> wanted = category_from_name(selected_rule))
    return category == *wanted;
  return true;  // "Livre" and any other text impose nothing
}

bool rule_11_22_matches(std::span<const int> numbers, std::string_view selected_rule) {
  return category_matches(rule_11_22_category(numbers), selected_rule);
}

}  // namespace dezamar
