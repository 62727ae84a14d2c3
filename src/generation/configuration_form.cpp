#include "generation/configuration_form.hpp"

#include <algorithm>
#include <string_view>

#include "base/error.hpp"
#include "base/format.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace {

constexpr std::int64_t MAXIMUM_QUANTITY = 5000;

// The future event a filter file's choices are read with: any valid one, since no filter depends
// on it.
constexpr Date SOME_DATE{std::chrono::year{2000}, std::chrono::month{1}, std::chrono::day{1}};

// The tab's exact count as a whole number, as always; or a range ("6-9", "6–9", "6 a 9") or
// "Livre" for any count.
void read_count_choice(std::string_view text, std::string_view field, std::int64_t& exact,
                       std::optional<CountRange>& range) {
  if (is_free_count(text)) {
    range = ANY_COUNT;
    return;
  }
  if (!is_count_range(text)) {
    exact = read_integer(text, field);
    // A number typed where a range goes reaches here too: a game has from 0 to 15.
    if (exact < 0 || exact > GAME_SIZE)
      throw Error(std::string(field) + ": a quantidade deve estar entre 0 e 15.");
    return;
  }
  range = read_count_range(text, field);
  if (range->high > GAME_SIZE)
    throw Error(std::string(field) + ": a faixa deve estar entre 0 e 15.");
}

}  // namespace

bool is_free_count(std::string_view text) {
  text = trim(text);
  return text == "Livre" || text == "livre" || text == "LIVRE";
}

bool is_count_range(std::string_view text) {
  const std::string_view t = trim(text);
  return !t.empty() && t.front() >= '0' && t.front() <= '9' &&
         (t.find('-') != std::string_view::npos || t.find("–") != std::string_view::npos ||
          t.find(" a ") != std::string_view::npos);
}

Configuration ConfigurationForm::read() const {
  Configuration c;

  // The future date comes first: the automatic lunar phase is read from it.
  const std::optional<Date> date = parse_iso_date(trim(future_date));
  if (!date) throw Error("A data futura deve estar no formato AAAA-MM-DD.");
  check_draw_year(*date, "Data futura");

  // How many games are kept; more than the cap (however many digits) is the cap.
  const std::int64_t quantity = read_count(result_quantity, "Quantidade final apresentada");
  if (quantity < 1) throw Error("A quantidade final deve ser maior que zero.");

  // At least one global force must be accepted.
  set_accepted_forces(c, ticked_forces);

  // One rule per quadrant; only an exact count reads its value.
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    const std::string& mode = quadrant_modes[q];
    const std::int64_t value =
        mode == MODE_EXACT ? read_integer(quadrant_values[q], QUADRANTS[q].name) : 0;
    if (value < 0 || value > 5)
      throw Error("A quantidade de " + std::string(QUADRANTS[q].name) + " deve estar entre 0 e 5.");
    c.quadrants.emplace_back(std::string(QUADRANTS[q].name),
                             QuadrantRule{mode, static_cast<int>(value)});
  }

  // The automatic selection takes the phase of the future date (set with the date below).
  c.lunar_phase_from_date = lunar_selection == LUNAR_AUTOMATIC;
  if (!c.lunar_phase_from_date) c.lunar_phase = lunar_selection;

  // The lunar minimum is checked whatever the selection and mode.
  const double minimum = read_real(lunar_minimum, "Nota lunar mínima");
  if (minimum < 0 || minimum > 100) throw Error("A nota lunar mínima deve estar entre 0 e 100.");

  // The filters of the game's numbers, each checked and then against the others.
  c.filters = read_game_filters(filters);

  // Everything is valid: the record of the run.
  set_future_event(c, read_integer(future_number, "Número do concurso futuro"), *date);
  c.result_quantity = static_cast<int>(std::min(quantity, MAXIMUM_QUANTITY));
  read_count_choice(exact_odd, "Quantidade exata de dezenas ímpares", c.exact_odd, c.odd_range);
  read_count_choice(exact_repeat, "Quantidade exata de dezenas repetidas do último concurso",
                    c.exact_repeated, c.repeated_range);
  c.rule_11_22 = rule_11_22;
  c.lunar_mode = lunar_mode;
  c.active_steps = {step_1, step_2, step_3};
  c.lunar_enabled = lunar_selection != LUNAR_OFF;
  c.lunar_minimum = minimum;
  return c;
}

Configuration ConfigurationForm::read_for(std::int64_t number, Date date) const {
  ConfigurationForm form = *this;
  form.future_number = std::to_string(number);
  form.future_date = iso_text(date);
  return form.read();
}

Filters ConfigurationForm::filters_to_save() const {
  const Configuration c = read_for(0, SOME_DATE);
  Filters f;
  f.result_quantity = c.result_quantity;
  f.exact_odd = static_cast<int>(c.exact_odd);
  f.exact_repeated = static_cast<int>(c.exact_repeated);
  f.odd_range = c.odd_range;
  f.repeated_range = c.repeated_range;
  f.game_filters = c.filters;
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    f.quadrants[q] = c.quadrants[q].second;
    if (f.quadrants[q].mode == MODE_EXACT) continue;
    // An ignored value is kept when the spinbox holds one it could show; otherwise 0.
    try {
      const std::int64_t shown = read_integer(quadrant_values[q]);
      if (shown >= 0 && shown <= 5) f.quadrants[q].value = static_cast<int>(shown);
    } catch (const Error&) {
    }
  }
  f.lunar_selection = lunar_selection;
  f.lunar_mode = c.lunar_mode;
  f.lunar_minimum = c.lunar_minimum;
  f.rule_11_22 = c.rule_11_22;
  f.active_steps = c.active_steps;
  f.accepted_forces.assign(c.accepted_forces.begin(), c.accepted_forces.end());
  return f;
}

std::vector<int> ConfigurationForm::apply(const Filters& f,
                                          const std::vector<int>& available_forces) {
  result_quantity = integer_text(f.result_quantity);
  exact_odd = count_choice_text(f.exact_odd, f.odd_range);
  exact_repeat = count_choice_text(f.exact_repeated, f.repeated_range);
  filters = game_filter_texts(f.game_filters);
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    quadrant_modes[q] = f.quadrants[q].mode;
    quadrant_values[q] = integer_text(f.quadrants[q].value);
  }
  lunar_selection = f.lunar_selection;
  lunar_mode = f.lunar_mode;
  lunar_minimum = shortest_decimal(f.lunar_minimum);
  rule_11_22 = f.rule_11_22;
  step_1 = f.active_steps.first;
  step_2 = f.active_steps.second;
  step_3 = f.active_steps.third;

  std::vector<int> dropped;
  ticked_forces.clear();
  for (const int force : f.accepted_forces) {
    const bool present = std::find(available_forces.begin(), available_forces.end(), force) !=
                         available_forces.end();
    (present ? ticked_forces : dropped).push_back(force);
  }
  return dropped;
}

}  // namespace dezamar
