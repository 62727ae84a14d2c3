#include "generation/configuration.hpp"

#include <algorithm>

#include "base/error.hpp"
#include "base/typed_values.hpp"
#include "generation/filters.hpp"

namespace dezamar {

namespace {

constexpr std::int64_t MAXIMUM_QUANTITY = 5000;

}  // namespace

Configuration read_configuration(const ConfigurationTexts& texts) {
  Configuration c;

  // The future date comes first: the automatic lunar phase is read from it.
  const std::optional<Date> date = parse_iso_date(trim(texts.future_date));
  if (!date) throw Error("A data futura deve estar no formato AAAA-MM-DD.");

  // How many games are kept; more than the cap (however many digits) is the cap.
  const std::int64_t quantity = read_count(texts.result_quantity, "Quantidade final apresentada");
  if (quantity < 1) throw Error("A quantidade final deve ser maior que zero.");

  // At least one global force must be accepted.
  if (texts.ticked_forces.empty()) throw Error("Selecione pelo menos uma força global.");

  // One rule per quadrant; only an exact count reads its value.
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    const std::string& mode = texts.quadrant_modes[q];
    const std::int64_t value =
        mode == MODE_EXACT ? read_integer(texts.quadrant_values[q], QUADRANTS[q].name) : 0;
    if (value < 0 || value > 5)
      throw Error("A quantidade de " + std::string(QUADRANTS[q].name) + " deve estar entre 0 e 5.");
    c.quadrants.emplace_back(std::string(QUADRANTS[q].name),
                             QuadrantRule{mode, static_cast<int>(value)});
  }

  // The automatic selection takes the phase of the future date.
  c.lunar_phase = texts.lunar_selection == LUNAR_AUTOMATIC
                      ? std::string(phase_name(moon_phase_4(*date)))
                      : texts.lunar_selection;

  // The lunar minimum is checked whatever the selection and mode.
  const double minimum = read_real(texts.lunar_minimum, "Nota lunar mínima");
  if (minimum < 0 || minimum > 100) throw Error("A nota lunar mínima deve estar entre 0 e 100.");

  // Everything is valid: the record of the run.
  c.event_number = read_integer(texts.future_number, "Número do concurso futuro");
  c.event_date = *date;
  c.result_quantity = static_cast<int>(std::min(quantity, MAXIMUM_QUANTITY));
  c.exact_odd = read_integer(texts.exact_odd, "Quantidade exata de dezenas ímpares");
  c.exact_repeated =
      read_integer(texts.exact_repeat, "Quantidade exata de dezenas repetidas do último concurso");
  c.rule_11_22 = texts.rule_11_22;
  c.lunar_mode = texts.lunar_mode;
  c.accepted_forces = std::set<int>(texts.ticked_forces.begin(), texts.ticked_forces.end());
  c.active_steps = {texts.step_1, texts.step_2, texts.step_3};
  c.lunar_enabled = texts.lunar_selection != LUNAR_OFF;
  c.lunar_minimum = minimum;
  return c;
}

bool quadrant_counts_match(const std::array<int, 5>& counts,
                           const std::vector<std::pair<std::string, QuadrantRule>>& quadrants) {
  for (const auto& [quadrant_name, rule] : quadrants) {
    const std::string& name = quadrant_name;  // a lambda cannot capture a structured binding
    const auto q = std::find_if(QUADRANTS.begin(), QUADRANTS.end(),
                                [&](const Quadrant& quadrant) { return quadrant.name == name; });
    if (q == QUADRANTS.end()) continue;
    const int count = counts[q - QUADRANTS.begin()];
    if (rule.mode == MODE_EXACT && count != rule.value) return false;
    if (rule.mode == MODE_COMPLETE && count != 5) return false;
  }
  return true;
}

bool quadrant_matches(std::span<const int> numbers,
                      const std::vector<std::pair<std::string, QuadrantRule>>& quadrants) {
  std::array<int, 5> counts{};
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
