#include "generation/configuration.hpp"

#include <algorithm>

#include "base/error.hpp"
#include "base/typed_values.hpp"
#include "generation/filters.hpp"

namespace dezamar {

namespace {

constexpr std::int64_t MAXIMUM_QUANTITY = 5000;
constexpr CountRange ANY_COUNT{0, GAME_SIZE};

bool is_free(std::string_view text) {
  text = trim(text);
  return text == "Livre" || text == "livre" || text == "LIVRE";
}

// The tab's exact count as a whole number, as always; or a range ("6-9", "6–9", "6 a 9") or
// "Livre" for any count.
void read_count_choice(std::string_view text, std::string_view field, std::int64_t& exact,
                       std::optional<CountRange>& range) {
  if (is_free(text)) {
    range = ANY_COUNT;
    return;
  }
  const std::string_view t = trim(text);
  const bool ranged =
      !t.empty() && t.front() >= '0' && t.front() <= '9' &&
      (t.find('-') != std::string_view::npos || t.find("–") != std::string_view::npos ||
       t.find(" a ") != std::string_view::npos);
  if (!ranged) {
    exact = read_integer(text, field);
    return;
  }
  range = read_count_range(text, field);
  if (range->high > GAME_SIZE)
    throw Error(std::string(field) + ": a faixa deve estar entre 0 e 15.");
}

CountRange as_range(std::int64_t exact, const std::optional<CountRange>& range) {
  if (range) return *range;
  if (exact < 0 || exact > GAME_SIZE) return {1, 0};  // no game has that count
  return {static_cast<int>(exact), static_cast<int>(exact)};
}

}  // namespace

Configuration read_configuration(const ConfigurationTexts& texts) {
  Configuration c;

  // The future date comes first: the automatic lunar phase is read from it.
  const std::optional<Date> date = parse_iso_date(trim(texts.future_date));
  if (!date) throw Error("A data futura deve estar no formato AAAA-MM-DD.");
  check_draw_year(*date, "Data futura");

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

  // The filters of the game's numbers, each checked and then against the others.
  c.filters = read_game_filters(texts.filters);

  // Everything is valid: the record of the run.
  c.event_number = read_integer(texts.future_number, "Número do concurso futuro");
  c.event_date = *date;
  c.result_quantity = static_cast<int>(std::min(quantity, MAXIMUM_QUANTITY));
  read_count_choice(texts.exact_odd, "Quantidade exata de dezenas ímpares", c.exact_odd,
                    c.odd_range);
  read_count_choice(texts.exact_repeat, "Quantidade exata de dezenas repetidas do último concurso",
                    c.exact_repeated, c.repeated_range);
  c.rule_11_22 = texts.rule_11_22;
  c.lunar_mode = texts.lunar_mode;
  c.accepted_forces = std::set<int>(texts.ticked_forces.begin(), texts.ticked_forces.end());
  c.active_steps = {texts.step_1, texts.step_2, texts.step_3};
  c.lunar_enabled = texts.lunar_selection != LUNAR_OFF;
  c.lunar_minimum = minimum;
  return c;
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
