/*
 * Turns the filters of a run into JSON text and back, and loads or saves that text as a file.
 * Writing uses version 1 whenever it can hold the filters, else version 2. Reading runs in a fixed
 * order: bytes of limited size, UTF-16 turned into UTF-8, a nesting check, the JSON parse, the
 * version, then member names and values. The first problem throws Error, and the result is
 * returned only once everything has passed, so a caller never gets half-read filters.
 */
#include "generation/filter_file.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string_view>

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/input_file.hpp"
#include "base/platform.hpp"
#include "base/typed_values.hpp"
#include "base/unicode.hpp"

namespace dezamar {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t MAXIMUM_QUANTITY = 5000;
constexpr int HIGHEST_FORCE = 22;

// The members of a filter file, in the order they are written; version 2 adds "filters".
constexpr std::array<std::string_view, 12> MEMBERS = {
    "format_version", "result_quantity", "exact_odd",       "exact_repeated",
    "quadrants",      "lunar_selection", "lunar_mode",      "lunar_minimum",
    "rule_11_22",     "active_steps",    "accepted_forces", "filters"};
// Version 1 is the first 11 entries of MEMBERS, so "filters" has to stay last and a new member
// cannot go in before it without changing what version 1 accepts.
constexpr std::size_t VERSION_1_MEMBERS = 11;
// The exact counts a file of version 1 holds.
constexpr CountRange VERSION_1_ODD{6, 9};
// These two ranges do double duty: they decide whether a count can be written as a number, and
// they bound a plain number when reading either version. A version 2 file gives 12 odd numbers as
// the text "12", not as the number.
constexpr CountRange VERSION_1_REPEATED{7, 10};
constexpr std::array<std::string_view, 9> FILTER_MEMBERS = {
    "fixed",          "excluded", "primes",  "fibonacci", "frame",
    "multiples_of_3", "sum",      "max_run", "columns"};
constexpr std::array<std::string_view, 3> STEP_MEMBERS = {"first", "second", "third"};

// Being noreturn, it lets a function such as choice_member end on a refusal without a return
// value.
[[noreturn]] void refuse(const std::string& reason) {
  throw Error(reason);
}

std::string in_quotes(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// Every member present and none unknown; `where` names the object in the messages.
void expect_members(const Json& object, std::span<const std::string_view> names,
                    const std::string& where) {
  // An empty `where` means the top-level object, which parse_filter_file has already found to be
  // an object.
  if (!object.is_object()) refuse("O membro " + in_quotes(where) + " deve ser um objeto JSON.");
  // Unknown names are looked for before missing ones, so a misspelled member is reported under the
  // name that stands in the file, not as the absence of the right one.
  for (const auto& [key, value] : object.items()) {
    if (std::find(names.begin(), names.end(), key) == names.end()) {
      refuse("Membro desconhecido" + (where.empty() ? "" : " em " + in_quotes(where)) + ": " +
             in_quotes(key) + ".");
    }
  }
  // Later code indexes the object by these names without asking again. On a const Json, indexing a
  // missing name is undefined, so this check has to come before such reads.
  for (std::string_view name : names) {
    if (!object.contains(name)) {
      refuse("Falta o membro " + in_quotes(where.empty() ? name : where + "." + std::string(name)) +
             ".");
    }
  }
}

// A whole number from `lowest` to `highest`; `allowed` says which in the message.
std::int64_t integer_member(const Json& value, const std::string& name, std::int64_t lowest,
                            std::int64_t highest, const std::string& allowed) {
  // The reader keeps a number without a sign as unsigned, so a huge one is told apart first.
  const bool whole = value.is_number_integer() &&
                     !(value.is_number_unsigned() &&
                       value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest));
  // `whole` must be tested first: 18446744073709551615 read as signed would be -1. A number with a
  // fraction part, even 5.0, is not an integer to the library and is refused too.
  if (!whole || value.get<std::int64_t>() < lowest || value.get<std::int64_t>() > highest) {
    refuse("O membro " + in_quotes(name) + " deve ser " + allowed + ".");
  }
  return value.get<std::int64_t>();
}

std::int64_t integer_member(const Json& value, const std::string& name, std::int64_t lowest,
                            std::int64_t highest) {
  return integer_member(
      value, name, lowest, highest,
      "um número inteiro de " + integer_text(lowest) + " a " + integer_text(highest));
}

template <std::size_t N>
std::string choice_member(const Json& value, const std::string& name,
                          const std::array<std::string_view, N>& choices) {
  // The match is exact, upper and lower case included. A value that is not a string falls through
  // to the same message as an unknown text, which lists the choices.
  if (value.is_string()) {
    const auto text = value.get<std::string>();
    if (std::find(choices.begin(), choices.end(), text) != choices.end()) return text;
  }
  std::string listed;
  for (std::string_view choice : choices)
    listed += (listed.empty() ? "" : ", ") + in_quotes(choice);
  refuse("O membro " + in_quotes(name) + " deve ser um destes textos: " + listed + ".");
}

bool boolean_member(const Json& value, const std::string& name) {
  if (!value.is_boolean()) refuse("O membro " + in_quotes(name) + " deve ser true ou false.");
  return value.get<bool>();
}

// An exact count as a number; in version 2 also a range or "Livre" as the tab's text.
// A range leaves the exact value as it was.
int count_member(const Json& value, const std::string& name, std::int64_t lowest,
                 std::int64_t highest, const std::string& allowed, bool version_2, int exact,
                 std::optional<CountRange>& range) {
  // A number, or anything else that is not a string, is held to `lowest`..`highest` in both
  // versions. In version 1 a string also comes here and is refused as not a whole number.
  if (!version_2 || !value.is_string())
    return static_cast<int>(integer_member(
        value, name, lowest, highest, version_2 ? allowed + ", uma faixa ou \"Livre\"" : allowed));
  try {
    range = read_count_range(value.get<std::string>(), name);
  } catch (const Error&) {
    // The parser's own message is dropped: an empty range leads to the refusal below, which names
    // the member and the forms it takes.
    range.reset();
  }
  const std::string text = value.get<std::string>();
  // read_count_range gives nullopt for "Livre" in any case and for an empty text. Only this exact
  // spelling becomes the full range 0 to 15; "livre" and "" stay without a range and are refused.
  if (text == "Livre") range = CountRange{0, GAME_SIZE};
  // Only the high end needs a check, as the parser reads bare digits and so never gives a low end
  // below 0.
  if (!range || range->high > GAME_SIZE)
    refuse("O membro " + in_quotes(name) + " deve ser " + allowed +
           ", uma faixa de 0 a 15 (\"6–9\") ou \"Livre\".");
  return exact;
}

// An exact count that version 1 holds is written as a number; any other (a range, "Livre", or an
// exact count beyond version 1's choices, which the range entry can give) as the tab's text.
bool version_1_count(int exact, const std::optional<CountRange>& range, const CountRange& choices) {
  return !range && choices.contains(exact);
}

Json count_json(int exact, const std::optional<CountRange>& range, const CountRange& choices) {
  // With the odd range 6 to 9, exact 7 and no range gives the number 7, while exact 5 or any range
  // gives text.
  if (version_1_count(exact, range, choices)) return exact;
  return count_choice_text(exact, range);
}

Json range_json(const std::optional<CountRange>& range) {
  // A filter that is off is written as null, which game_filters_member reads back as off.
  return range ? Json(range_text(*range)) : Json(nullptr);
}

Json game_filters_json(const GameFilters& g) {
  Json columns = Json::array();
  // Every column gets an entry, null when off, because the position in the list tells which column
  // it is and the reader demands five.
  for (const auto& column : g.columns) columns.push_back(range_json(column));
  // A braced list of name and value pairs becomes a JSON object, kept in this order. The names
  // must match FILTER_MEMBERS, or the reader would refuse what is written here.
  return Json{{"fixed", g.fixed},
              {"excluded", g.excluded},
              {"primes", range_json(g.primes)},
              {"fibonacci", range_json(g.fibonacci)},
              {"frame", range_json(g.frame)},
              {"multiples_of_3", range_json(g.multiples_of_3)},
              {"sum", range_json(g.sum)},
              {"max_run", range_json(g.max_run)},
              {"columns", std::move(columns)}};
}

// The filters of the game's numbers, read by the configuration's own rules: a file never holds a
// filter the run would refuse.
GameFilters game_filters_member(const Json& object) {
  expect_members(object, FILTER_MEMBERS, "filters");
  const auto range_member = [&](const char* name, std::string& text) {
    const Json& value = object[name];
    // The text stays empty, which read_game_filters takes as a filter that is off.
    if (value.is_null()) return;
    if (!value.is_string())
      refuse("O membro \"filters." + std::string(name) +
             "\" deve ser uma faixa (\"4–6\") ou null.");
    // The range is passed on as text, so a file may use each form the tab accepts, such as "4-6"
    // or "4 a 6". A single count must be a string as well: "5", not 5.
    text = value.get<std::string>();
  };
  const auto list_member = [&](const char* name, std::string& text) {
    const Json& value = object[name];
    const std::string rule =
        "O membro \"filters." + std::string(name) + "\" deve ser uma lista de dezenas de 1 a 25.";
    if (!value.is_array()) refuse(rule);
    for (const Json& n : value) {
      if (!n.is_number_integer()) refuse(rule);
      // The list is rebuilt as typed text: [3, 12] becomes " 3 12". A repeated number is left for
      // read_game_filters to find.
      text += " " + integer_text(n.get<std::int64_t>());
    }
  };
  GameFilterTexts texts;
  list_member("fixed", texts.fixed);
  list_member("excluded", texts.excluded);
  range_member("primes", texts.primes);
  range_member("fibonacci", texts.fibonacci);
  range_member("frame", texts.frame);
  range_member("multiples_of_3", texts.multiples_of_3);
  range_member("sum", texts.sum);
  range_member("max_run", texts.max_run);
  const Json& columns = object["columns"];
  // The size is checked before indexing, since reading past the end of a const JSON array is
  // undefined.
  if (!columns.is_array() || columns.size() != 5)
    refuse("O membro \"filters.columns\" deve ser uma lista de 5 faixas (ou null).");
  for (std::size_t c = 0; c < 5; ++c) {
    if (columns[c].is_null()) continue;
    if (!columns[c].is_string())
      refuse("O membro \"filters.columns\" deve ser uma lista de 5 faixas (ou null).");
    texts.columns[c] = columns[c].get<std::string>();
  }
  return read_game_filters(texts);
}

}  // namespace

// Expects at least one force, as there is no wording for none. The last one is joined with " e "
// and the others with commas: 4, 10 and 12 give "4, 10 e 12".
std::string dropped_forces_text(const std::vector<int>& dropped) {
  if (dropped.size() == 1) {
    return "A força global " + integer_text(dropped[0]) +
           " do arquivo de filtros não existe na base carregada e foi desmarcada.";
  }
  std::string listed;
  for (std::size_t i = 0; i < dropped.size(); ++i) {
    if (i > 0) listed += i + 1 == dropped.size() ? " e " : ", ";
    listed += integer_text(dropped[i]);
  }
  return "As forças globais " + listed +
         " do arquivo de filtros não existem na base carregada e foram desmarcadas.";
}

std::string filter_file_text(const Filters& f) {
  Json quadrants = Json::object();
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    quadrants[std::string(QUADRANTS[q].name)] =
        Json{{"mode", f.quadrants[q].mode}, {"value", f.quadrants[q].value}};
  }
  // 7 odd, 9 repeated and no filter of the game's numbers stay in version 1. An odd range of 6 to
  // 9 alone forces version 2, and "filters" is then written with all its ranges null.
  const bool needs_version_2 =
      !version_1_count(f.exact_odd, f.odd_range, VERSION_1_ODD) ||
      !version_1_count(f.exact_repeated, f.repeated_range, VERSION_1_REPEATED) ||
      f.game_filters.any_on();
  Json document = {
      {"format_version", needs_version_2 ? FILTER_FILE_VERSION : 1},
      {"result_quantity", f.result_quantity},
      {"exact_odd", count_json(f.exact_odd, f.odd_range, VERSION_1_ODD)},
      {"exact_repeated", count_json(f.exact_repeated, f.repeated_range, VERSION_1_REPEATED)},
      {"quadrants", std::move(quadrants)},
      {"lunar_selection", f.lunar_selection},
      {"lunar_mode", f.lunar_mode},
      {"lunar_minimum", f.lunar_minimum},
      {"rule_11_22", f.rule_11_22},
      {"active_steps", Json{{"first", f.active_steps.first},
                            {"second", f.active_steps.second},
                            {"third", f.active_steps.third}}},
      {"accepted_forces", f.accepted_forces},
  };
  // Version 2 requires this member even when none of its filters is on.
  if (needs_version_2) document["filters"] = game_filters_json(f.game_filters);
  // `false` keeps characters such as the dash as they are instead of escaping them. With
  // `replace`, bytes that are not valid UTF-8 become the replacement character, where the default
  // would throw.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The reader and the document it builds recurse once a level: nesting is bounded before either
// runs, and a NUL byte, which no text of ours holds, ends nothing unseen.
void check_shape(std::string_view text) {
  constexpr int MAXIMUM_DEPTH = 32;
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto position = [&] { return integer_text(static_cast<std::int64_t>(i + 1)); };
    if (c == '\0') refuse("O conteúdo tem um byte nulo (byte " + position() + ").");
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string. Brackets inside strings
        // do not count towards the depth.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // The 32nd open bracket passes and the 33rd is refused. Only the depth matters here; whether
      // brackets match is left to the parser.
      if (++depth > MAXIMUM_DEPTH) {
        refuse("O conteúdo aninha listas ou objetos além de 32 níveis (byte " + position() + ").");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

Filters parse_filter_file(std::string_view text) {
  check_shape(text);
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& error) {
    refuse("O conteúdo não é JSON válido (erro no byte " +
           integer_text(static_cast<std::int64_t>(error.byte)) + ").");
  } catch (const Json::exception&) {
    // A number beyond a double's range (1e400), say: the library's own words are English.
    refuse("O conteúdo tem um número grande demais para ser lido.");
  }
  if (!document.is_object()) refuse("O conteúdo deve ser um objeto JSON.");
  // The version first: a file of another version may have other members.
  if (!document.contains("format_version")) {
    refuse("Falta o membro \"format_version\": não é um arquivo de filtros.");
  }
  // `document` is not const, so indexing a missing name would quietly add a null. The check above,
  // and expect_members for the other names, rule that out.
  const Json& version = document["format_version"];
  // A whole number too big for a signed 64-bit one turns negative when read and fails the lower
  // bound.
  if (!version.is_number_integer() || version.get<std::int64_t>() < 1 ||
      version.get<std::int64_t>() > FILTER_FILE_VERSION) {
    refuse("Versão de formato não suportada: " + version.dump() +
           " (este programa lê as versões 1 e " + integer_text(FILTER_FILE_VERSION) + ").");
  }
  const bool version_2 = version.get<std::int64_t>() == 2;
  // In a version 1 file "filters" counts as an unknown member, since the span stops before it.
  expect_members(document,
                 std::span(MEMBERS.data(), version_2 ? MEMBERS.size() : VERSION_1_MEMBERS), "");

  Filters f;
  f.result_quantity =
      integer_member(document["result_quantity"], "result_quantity", 1, MAXIMUM_QUANTITY);
  // The default count goes in as the value to keep: a text sets `odd_range` and leaves `exact_odd`
  // as it was. The repeated count works the same way.
  f.exact_odd =
      count_member(document["exact_odd"], "exact_odd", VERSION_1_ODD.low, VERSION_1_ODD.high,
                   "6, 7, 8 ou 9", version_2, f.exact_odd, f.odd_range);
  f.exact_repeated = count_member(document["exact_repeated"], "exact_repeated",
                                  VERSION_1_REPEATED.low, VERSION_1_REPEATED.high, "7, 8, 9 ou 10",
                                  version_2, f.exact_repeated, f.repeated_range);

  const Json& quadrants = document["quadrants"];
  std::array<std::string_view, 5> names{};
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) names[q] = QUADRANTS[q].name;
  // From here the quadrants are looked up by name, so their order in the file does not matter.
  expect_members(quadrants, names, "quadrants");
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    const std::string where = "quadrants." + std::string(QUADRANTS[q].name);
    const Json& rule = quadrants[std::string(QUADRANTS[q].name)];
    expect_members(rule, std::array<std::string_view, 2>{"mode", "value"}, where);
    f.quadrants[q].mode = choice_member(rule["mode"], where + ".mode", QUADRANT_MODES);
    // The value is required, from 0 to 5, whatever the mode says.
    f.quadrants[q].value = static_cast<int>(integer_member(rule["value"], where + ".value", 0, 5));
  }

  f.lunar_selection =
      choice_member(document["lunar_selection"], "lunar_selection", LUNAR_SELECTIONS);
  f.lunar_mode = choice_member(document["lunar_mode"], "lunar_mode", LUNAR_MODES);
  const Json& minimum = document["lunar_minimum"];
  // Fractions are accepted here: 70 and 70.5 both pass.
  if (!minimum.is_number() || minimum.get<double>() < 0 || minimum.get<double>() > 100) {
    refuse("O membro \"lunar_minimum\" deve ser um número de 0 a 100.");
  }
  f.lunar_minimum = minimum.get<double>();
  f.rule_11_22 = choice_member(document["rule_11_22"], "rule_11_22", RULE_OPTIONS);

  const Json& steps = document["active_steps"];
  expect_members(steps, STEP_MEMBERS, "active_steps");
  // The values are assigned by position. Braced values are evaluated left to right, so the first
  // bad step is the one reported.
  f.active_steps = {boolean_member(steps["first"], "active_steps.first"),
                    boolean_member(steps["second"], "active_steps.second"),
                    boolean_member(steps["third"], "active_steps.third")};

  const Json& forces = document["accepted_forces"];
  const std::string forces_rule =
      "O membro \"accepted_forces\" deve ser uma lista não vazia de "
      "forças globais (números inteiros de 1 a " +
      integer_text(HIGHEST_FORCE) + "), sem repetição.";
  if (!forces.is_array() || forces.empty()) refuse(forces_rule);
  std::set<int> seen;
  for (const Json& force : forces) {
    // The insertion comes last because it changes `seen`, and because the value must be known to
    // lie in 1..HIGHEST_FORCE before it is read as an int. A failed insertion means a repeated
    // force.
    if (!force.is_number_integer() || force.get<std::int64_t>() < 1 ||
        force.get<std::int64_t>() > HIGHEST_FORCE || !seen.insert(force.get<int>()).second) {
      refuse(forces_rule);
    }
  }
  // The set also sorts: [10, 4] in the file becomes 4, 10.
  f.accepted_forces.assign(seen.begin(), seen.end());
  if (version_2) f.game_filters = game_filters_member(document["filters"]);
  return f;
}

Filters read_filter_file(const std::filesystem::path& path) {
  std::string bytes = read_input_file(path, "de filtros", FILTER_FILE_MAX_BYTES);
  // Saved as "Unicode" by an editor: the same text in UTF-8.
  if (const std::optional<Utf16Order> order = utf16_order(bytes)) {
    bytes = utf8_from_utf16(bytes, *order);
  }
  try {
    // Only content errors get the heading with the path; an error from read_input_file passes
    // through as it is.
    return parse_filter_file(bytes);
  } catch (const Error& error) {
    throw Error("O arquivo de filtros é inválido:\n" + platform::text_of(path) + "\n" +
                error.what());
  }
}

void save_filter_file(const std::filesystem::path& path, const Filters& filters,
                      const std::filesystem::path& base) {
  // The whole text is built before replace_file is called, so a failure while building it does not
  // touch the file.
  replace_file(path, filter_file_text(filters), base);
}

}  // namespace dezamar
