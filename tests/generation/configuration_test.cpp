/*
 * Checks how the texts of a ConfigurationForm become a Configuration, and which games two of the
 * filters let through. The refusal cases start from valid_texts(), spoil one or two fields and
 * compare the message thrown by read(), which pins both a field's rule and its place in the order
 * of checks. Further tests compare the built record, the lunar phase resolved from selection and
 * date, and a configuration moved to another event with one read from that event's texts. The
 * filter tests run small fixed games against tables of expected results.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "generation/configuration.hpp"
#include "generation/configuration_form.hpp"
#include "support/files.hpp"

namespace {

using namespace dezamar;

// The accepted starting point of the form tests. An empty future number, an empty date or no
// ticked force is refused by read(), so these three are filled in and a case's message can come
// only from what the case changes.
ConfigurationForm valid_texts() {
  ConfigurationForm t;
  t.future_number = "3001";
  t.future_date = "2024-01-20";
  t.ticked_forces = {5, 7};
  return t;
}

// Returns the text of the Error thrown by read(), or an empty string when the texts are accepted,
// which is the same marker Case::message uses. Another exception type is not caught here and fails
// the test.
std::string message_of(const ConfigurationForm& texts) {
  try {
    texts.read();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

const std::string DATE = "A data futura deve estar no formato AAAA-MM-DD.";
const std::string QUANTITY = "A quantidade final deve ser maior que zero.";
const std::string FORCES = "Selecione pelo menos uma força global.";
const std::string MINIMUM = "A nota lunar mínima deve estar entre 0 e 100.";
// The conversion message of a field that reads "abc".
std::string not_integer(const std::string& field) {
  // For the field "Quadrante 3" this gives: Quadrante 3: não foi possível ler "abc" como número
  // inteiro.
  return field + ": não foi possível ler \"abc\" como número inteiro.";
}

struct Case {
  const char* name;
  std::function<void(ConfigurationForm&)> change;
  std::string message;  // empty: accepted
};

// Cases with two faults show the order of the checks: date, quantity, forces, quadrants by number,
// lunar minimum, then future number. Moving a check in read() changes which message the user sees
// first. An oversized number is not treated alike everywhere: 99999999999999999999 passes as a
// quantity but is refused as a future number.
TEST(ReadConfiguration, ChecksRunInOrderWithTheirMessages) {
  const Case cases[] = {
      {"defaults", [](ConfigurationForm&) {}, ""},
      {"month 13", [](ConfigurationForm& t) { t.future_date = "2024-13-01"; }, DATE},
      {"empty date", [](ConfigurationForm& t) { t.future_date = ""; }, DATE},
      {"day beyond the month", [](ConfigurationForm& t) { t.future_date = "2023-02-29"; }, DATE},
      {"date with spaces", [](ConfigurationForm& t) { t.future_date = "  2024-01-20 "; }, ""},
      {"basic date form", [](ConfigurationForm& t) { t.future_date = "20240120"; }, ""},
      {"week date", [](ConfigurationForm& t) { t.future_date = "2024-W03-6"; }, ""},
      {"bad date before bad quantity",
       [](ConfigurationForm& t) {
         // Both fields are bad, and the expected date message shows that the quantity is not
         // reported first.
         t.future_date = "x";
         t.result_quantity = "0";
       },
       DATE},
      {"quantity 0", [](ConfigurationForm& t) { t.result_quantity = "0"; }, QUANTITY},
      {"quantity negative", [](ConfigurationForm& t) { t.result_quantity = "-4"; }, QUANTITY},
      {"quantity text", [](ConfigurationForm& t) { t.result_quantity = "abc"; },
       not_integer("Quantidade final apresentada")},
      {"quantity beyond 64 bits",
       [](ConfigurationForm& t) { t.result_quantity = "99999999999999999999"; }, ""},
      {"quantity beyond a double", [](ConfigurationForm& t) { t.result_quantity = "1e400"; }, ""},
      {"quantity below 64 bits",
       [](ConfigurationForm& t) { t.result_quantity = "-99999999999999999999"; }, QUANTITY},
      {"quantity 0 and no force",
       [](ConfigurationForm& t) {
         // The quantity comes before the forces, so its message wins.
         t.result_quantity = "0";
         t.ticked_forces.clear();
       },
       QUANTITY},
      {"no force", [](ConfigurationForm& t) { t.ticked_forces.clear(); }, FORCES},
      {"no force before a bad quadrant",
       [](ConfigurationForm& t) {
         // The value 9 in an exact quadrant would be refused too, but the missing force is
         // reported first.
         t.ticked_forces.clear();
         t.quadrant_modes[0] = "Quantidade exata";
         t.quadrant_values[0] = "9";
       },
       FORCES},
      {"two bad quadrants name the first",
       [](ConfigurationForm& t) {
         // Index 3 is spoiled before index 1, yet the message names Quadrante 2: the quadrants are
         // checked by index, and index 1 is shown as number 2.
         t.quadrant_modes[3] = "Quantidade exata";
         t.quadrant_values[3] = "-1";
         t.quadrant_modes[1] = "Quantidade exata";
         t.quadrant_values[1] = "6";
       },
       "A quantidade de Quadrante 2 deve estar entre 0 e 5."},
      {"exact quadrant text",
       [](ConfigurationForm& t) {
         t.quadrant_modes[2] = "Quantidade exata";
         t.quadrant_values[2] = "abc";
       },
       not_integer("Quadrante 3")},
      {"free quadrant ignores its value", [](ConfigurationForm& t) { t.quadrant_values[0] = "9"; },
       ""},
      {"complete quadrant ignores its value",
       [](ConfigurationForm& t) {
         // A complete quadrant does not convert its value, so even "abc" passes.
         t.quadrant_modes[4] = "Quadrante completo";
         t.quadrant_values[4] = "abc";
       },
       ""},
      {"minimum 100", [](ConfigurationForm& t) { t.lunar_minimum = "100"; }, ""},
      {"minimum 100.5", [](ConfigurationForm& t) { t.lunar_minimum = "100.5"; }, MINIMUM},
      {"minimum -1 with the lunar analysis off",
       [](ConfigurationForm& t) {
         // The range of the minimum is checked even when the lunar analysis is off, so the value
         // cannot wait unnoticed until it is turned on.
         t.lunar_minimum = "-1";
         t.lunar_selection = "Desativada";
       },
       MINIMUM},
      {"minimum -1 when only scoring",
       [](ConfigurationForm& t) {
         t.lunar_minimum = "-1";
         t.lunar_mode = "Apenas pontuar";
       },
       MINIMUM},
      {"minimum text", [](ConfigurationForm& t) { t.lunar_minimum = "abc"; },
       "Nota lunar mínima: não foi possível ler \"abc\" como número real."},
      {"minimum that underflows", [](ConfigurationForm& t) { t.lunar_minimum = "1e-400"; }, ""},
      {"minimum beyond a double", [](ConfigurationForm& t) { t.lunar_minimum = "1e400"; },
       "Nota lunar mínima: não foi possível ler \"1e400\" como número real."},
      {"bad minimum before a bad future number",
       [](ConfigurationForm& t) {
         // 101 is just above the upper bound of 100, and its message comes before the conversion
         // message of the future number.
         t.lunar_minimum = "101";
         t.future_number = "abc";
       },
       MINIMUM},
      {"future number text", [](ConfigurationForm& t) { t.future_number = "abc"; },
       not_integer("Número do concurso futuro")},
      {"future number beyond 64 bits",
       [](ConfigurationForm& t) { t.future_number = "99999999999999999999"; },
       "Número do concurso futuro: não foi possível ler \"99999999999999999999\" como número "
       "inteiro."},
      {"future number empty", [](ConfigurationForm& t) { t.future_number = ""; },
       "Número do concurso futuro: não foi possível ler \"\" como número inteiro."},
      {"odd text", [](ConfigurationForm& t) { t.exact_odd = "abc"; },
       not_integer("Quantidade exata de dezenas ímpares")},
      {"repeat text", [](ConfigurationForm& t) { t.exact_repeat = "abc"; },
       not_integer("Quantidade exata de dezenas repetidas do último concurso")},
      // A count beyond the box's choices, as the range entry gives it, but within a game.
      {"odd 5", [](ConfigurationForm& t) { t.exact_odd = "5"; }, ""},
      {"repeat 15", [](ConfigurationForm& t) { t.exact_repeat = "15"; }, ""},
      {"odd 16", [](ConfigurationForm& t) { t.exact_odd = "16"; },
       "Quantidade exata de dezenas ímpares: a quantidade deve estar entre 0 e 15."},
      {"repeat -1", [](ConfigurationForm& t) { t.exact_repeat = "-1"; },
       "Quantidade exata de dezenas repetidas do último concurso: a quantidade deve estar entre "
       "0 e 15."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh form per case keeps one case's change from reaching the next.
    ConfigurationForm texts = valid_texts();
    c.change(texts);
    EXPECT_EQ(message_of(texts), c.message);
  }
}

TEST(ReadConfiguration, BuildsTheRecord) {
  ConfigurationForm t = valid_texts();
  // The fraction is cut toward zero: -12.7 becomes -12, where rounding down would give -13.
  t.future_number = "-12.7";
  t.result_quantity = "6000";
  // Cut to 8, not rounded to 9.
  t.exact_odd = "8.9";
  t.exact_repeat = "10";
  t.quadrant_modes = {"Livre", "Quantidade exata", "Quadrante completo", "Livre", "Livre"};
  // Only the second value is read, because only the second mode is exact. The 9, 4 and 3 end as 0
  // in the record, and the "x" of a free quadrant raises no error.
  t.quadrant_values = {"9", "0", "4", "x", "3"};
  t.rule_11_22 = "Pelo menos um";
  t.lunar_mode = "Filtrar obrigatoriamente";
  t.lunar_minimum = "62.5";
  t.step_2 = false;
  // Out of order and with a repeat on purpose: the record holds a set, so this must come out as
  // {3, 9}.
  t.ticked_forces = {9, 3, 3};
  const Configuration c = t.read();
  EXPECT_EQ(c.event_number, -12);
  EXPECT_EQ(c.event_date, Date{std::chrono::year{2024} / 1 / 20});
  EXPECT_EQ(c.result_quantity, 5000);
  EXPECT_EQ(c.exact_odd, 8);
  EXPECT_EQ(c.exact_repeated, 10);
  const std::vector<std::pair<std::string, QuadrantRule>> quadrants = {
      {"Quadrante 1", {"Livre", 0}},
      {"Quadrante 2", {"Quantidade exata", 0}},
      {"Quadrante 3", {"Quadrante completo", 0}},
      {"Quadrante 4", {"Livre", 0}},
      {"Quadrante 5", {"Livre", 0}}};
  // Compares the names and their order as well as the rules, since the quadrants are a vector of
  // pairs.
  EXPECT_EQ(c.quadrants, quadrants);
  EXPECT_EQ(c.rule_11_22, "Pelo menos um");
  EXPECT_EQ(c.accepted_forces, (std::set<int>{3, 9}));
  EXPECT_EQ(c.active_steps, (ActiveSteps{true, false, true}));
  EXPECT_EQ(c.lunar_mode, "Filtrar obrigatoriamente");
  // 62.5 is an exact binary fraction, so plain equality is sound here.
  EXPECT_EQ(c.lunar_minimum, 62.5);
  // The form's default quantity, as valid_texts() does not set one.
  EXPECT_EQ(valid_texts().read().result_quantity, 50);
}

TEST(ReadConfiguration, QuantitiesBeyondTheRangeAreCappedAndTinyMinimumsReadZero) {
  // 5001 is the first value above the cap. The second no longer fits 64 bits and 1e400 is beyond
  // the largest double, about 1.8e308, so the cap has to hold even where a plain conversion would
  // overflow.
  for (const char* quantity : {"5001", "99999999999999999999", "1e30", "1e400"}) {
    SCOPED_TRACE(quantity);
    ConfigurationForm t = valid_texts();
    t.result_quantity = quantity;
    EXPECT_EQ(t.read().result_quantity, 5000);
  }
  ConfigurationForm t = valid_texts();
  // Far below the smallest positive double, about 4.9e-324, so it reads as zero. The opposite end,
  // 1e400, is refused for this field instead of being capped.
  t.lunar_minimum = "1e-400";
  EXPECT_EQ(t.read().lunar_minimum, 0.0);
}

// With the automatic selection the phase comes from the future date; otherwise the selection text
// itself becomes the phase, and "Desativada" also clears lunar_enabled.
TEST(ReadConfiguration, ResolvesTheLunarSelection) {
  struct Selection {
    std::string selection;
    std::string date;
    bool enabled;
    std::string phase;
  };
  // 2000-01-06 was a new moon and 2025-03-14 a full moon. 1999-12-31 lies six days before that new
  // moon, about 23.5 days into a cycle of 29.5, hence waning. The last two rows choose a phase
  // that contradicts the date, and the chosen one must win.
  const Selection cases[] = {
      {"Desativada", "2000-01-06", false, "Desativada"},
      {"Automática pela data futura", "2000-01-06", true, "Lua Nova"},
      {"Automática pela data futura", "2025-03-14", true, "Lua Cheia"},
      {"Automática pela data futura", "1999-12-31", true, "Lua Minguante"},
      {"Lua Cheia", "2000-01-06", true, "Lua Cheia"},
      {"Lua Crescente", "2025-03-14", true, "Lua Crescente"},
  };
  for (const Selection& s : cases) {
    SCOPED_TRACE(s.selection + " " + s.date);
    ConfigurationForm t = valid_texts();
    t.lunar_selection = s.selection;
    t.future_date = s.date;
    const Configuration c = t.read();
    EXPECT_EQ(c.lunar_enabled, s.enabled);
    EXPECT_EQ(c.lunar_phase, s.phase);
  }
}

// Another draw's event on a configuration read once is the configuration read with that event:
// the automatic phase follows the date, a chosen one stays, the form's own future texts are not
// read at all.
TEST(ReadConfiguration, AnotherDrawsEventIsTheSameAsReadingItsTexts) {
  // One selection whose phase depends on the date and one whose phase does not, so both paths are
  // compared.
  for (const std::string selection : {"Automática pela data futura", "Lua Crescente"}) {
    SCOPED_TRACE(selection);
    ConfigurationForm t = valid_texts();
    t.lunar_selection = selection;
    const Date full_moon = *parse_iso_date("2025-03-14");
    Configuration moved = t.read();
    // Changes the record in place. With the automatic selection it must also work out the phase
    // again, or the comparison below fails on lunar_phase.
    set_future_event(moved, 3500, full_moon);
    ConfigurationForm typed = t;
    typed.future_number = "3500";
    typed.future_date = "2025-03-14";
    EXPECT_EQ(moved, typed.read());

    // read() would refuse both of these texts, so a result from read_for() proves that it does not
    // look at them.
    t.future_number = "";
    t.future_date = "amanhã";
    EXPECT_EQ(t.read_for(3500, full_moon), typed.read());
  }
  Configuration c = valid_texts().read();
  // parse_iso_date accepts the year 1850; the limit of 1900 to 2999 is applied when the event is
  // set.
  EXPECT_EQ(test::error_text([&] { set_future_event(c, 1, *parse_iso_date("1850-01-01")); }),
            "O campo Data futura traz 1850-01-01: informe uma data entre os anos 1900 e 2999.");
  // An empty choice of forces gets the same message here as in the form.
  EXPECT_EQ(test::error_text([&] { set_accepted_forces(c, {}); }), FORCES);
}

// Turns five (mode, value) pairs into the named list the filter takes: index 0 becomes "Quadrante
// 1" and so on. The input must hold at least five pairs, because the indexing is unchecked.
std::vector<std::pair<std::string, QuadrantRule>> rules(
    std::vector<std::pair<std::string, int>> modes) {
  std::vector<std::pair<std::string, QuadrantRule>> out;
  for (int q = 0; q < 5; ++q)
    out.emplace_back("Quadrante " + std::to_string(q + 1),
                     QuadrantRule{modes[q].first, modes[q].second});
  return out;
}

TEST(Filters, QuadrantRules) {
  const std::vector<int> first_fifteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // With quadrants of five consecutive numbers this game has three in each, while first_fifteen
  // has 5, 5, 5, 0 and 0. The two games therefore answer differently to most exact and complete
  // rules below.
  const std::vector<int> spread = {1, 2, 3, 6, 7, 8, 11, 12, 13, 16, 17, 18, 21, 22, 23};
  const std::pair<std::string, int> free = {"Livre", 0};
  struct Rule {
    const char* name;
    std::vector<std::pair<std::string, int>> modes;
    bool first_fifteen, spread;
  };
  // A complete quadrant needs its five numbers whatever its value says, so the 0 beside it has no
  // effect. In the last row neither game has two numbers in Q1, so both would fail if the unknown
  // mode were taken as an exact count.
  const Rule cases[] = {
      {"all free", {free, free, free, free, free}, true, true},
      {"exact 0 in Q5", {free, free, free, free, {"Quantidade exata", 0}}, true, false},
      {"exact 3 in Q5", {free, free, free, free, {"Quantidade exata", 3}}, false, true},
      {"complete Q1", {{"Quadrante completo", 0}, free, free, free, free}, true, false},
      {"complete Q1, exact 5 in Q3",
       {{"Quadrante completo", 0}, free, {"Quantidade exata", 5}, free, free},
       true,
       false},
      {"unknown mode imposes nothing", {{"Qualquer", 2}, free, free, free, free}, true, true},
  };
  for (const Rule& r : cases) {
    SCOPED_TRACE(r.name);
    // r.first_fifteen is the expected answer; the unqualified name is the game.
    EXPECT_EQ(quadrant_matches(first_fifteen, rules(r.modes)), r.first_fifteen);
    EXPECT_EQ(quadrant_matches(spread, rules(r.modes)), r.spread);
  }
}

TEST(Filters, Rule11And22) {
  // The four games cover the presence and absence of 11 and 22. Some are not in ascending order,
  // so the rule may not rely on sorted numbers.
  const std::vector<int> both = {11, 22, 1}, only_11 = {11, 1}, only_22 = {22, 3}, neither = {1};
  struct Rule {
    std::string rule;
    bool both, only_11, only_22, neither;
  };
  // The unknown text in the last row lets the four games through, just as an unknown quadrant mode
  // does.
  const Rule cases[] = {
      {"Livre", true, true, true, true},          {"11 e 22 juntos", true, false, false, false},
      {"Somente 11", false, true, false, false},  {"Somente 22", false, false, true, false},
      {"Pelo menos um", true, true, true, false}, {"Nenhum dos dois", false, false, false, true},
      {"outra coisa", true, true, true, true},
  };
  for (const Rule& r : cases) {
    SCOPED_TRACE(r.rule);
    EXPECT_EQ(rule_11_22_matches(both, r.rule), r.both);
    EXPECT_EQ(rule_11_22_matches(only_11, r.rule), r.only_11);
    EXPECT_EQ(rule_11_22_matches(only_22, r.rule), r.only_22);
    EXPECT_EQ(rule_11_22_matches(neither, r.rule), r.neither);
  }
}

}  // namespace
