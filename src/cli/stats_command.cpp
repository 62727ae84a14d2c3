// dezamar-cli stats: what the configuration tab shows beside its choices after a reload.

#include "analysis/history_defaults.hpp"
#include "analysis/history_texts.hpp"
#include "base/dates.hpp"
#include "base/typed_values.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"
#include "generation/configuration_form.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> STATS_OPTIONS = {{"json", false}};

// Both outputs are built from the same strings, gathered before the branch on --json, so the two
// forms cannot disagree. The result is assembled whole and printed once at the end, so an
// exception on the way leaves nothing half printed.
int run_stats(const Arguments& arguments) {
  if (arguments.positional.size() != 1) {
    throw UsageError("Uso: dezamar-cli stats BASE [--json]");
  }
  const BaseSnapshot snapshot = read_base(arguments.positional[0], false);
  // Refers into the snapshot, which must outlive each use of stats below.
  const Stats& stats = *snapshot.stats;

  // The tab's defaults after a reload: the future date is the day after the last draw.
  const ConfigurationForm defaults;
  const std::string future_date = next_event_suggestion(stats).date;
  const std::string info = base_info_text(stats, snapshot.path_text);
  const std::vector<ForceEntry> forces = force_list(stats);
  const std::vector<RuleEntry> rules = rule_list(stats);
  // The form keeps its numbers as text, so the two exact counts go through read_integer first. A
  // change to the form's default values therefore changes this summary too.
  const std::string lunar =
      lunar_summary(stats, defaults.lunar_selection, future_date, read_integer(defaults.exact_odd),
                    read_integer(defaults.exact_repeat), defaults.rule_11_22);

  if (arguments.has("json")) {
    Json document = stats_json(stats);
    document["base_info"] = info;
    Json force_entries = Json::array();
    for (const ForceEntry& f : forces) {
      force_entries.push_back(
          Json{{"force", f.force}, {"count", f.count}, {"text", f.text}, {"ticked", f.ticked}});
    }
    document["force_list"] = std::move(force_entries);
    Json rule_texts = Json::array();
    for (const RuleEntry& r : rules) rule_texts.push_back(r.text);
    document["rule_list"] = std::move(rule_texts);
    document["lunar_summary"] = lunar;
    Json numbers = number_statistics_json(stats.events);
    // These keys land at the top level, beside those from stats_json, and would overwrite one of
    // the same name. The loop binds by reference so that the values can be moved out; numbers is
    // not to be read afterwards.
    for (auto& [key, value] : numbers.items()) document[key] = std::move(value);
    print(json_text(document));
    return 0;
  }

  std::string out = info + "\n\nForças globais do evento\n";
  for (const ForceEntry& f : forces) out += (f.ticked ? "[x] " : "[ ] ") + f.text + "\n";
  out += "\nRegra das dezenas 11 e 22\n";
  for (const RuleEntry& r : rules) out += r.text + "\n";
  out += "\nAnálise pela fase da Lua\n" + lunar + "\n";
  print(out);
  return 0;
}

}  // namespace

// A const at namespace scope is private to its file in C++; extern gives it a name other files can
// link to.
extern const Command STATS_COMMAND = {"stats", &STATS_OPTIONS, run_stats, R"(  stats BASE [--json]
      Linha de informação da base, forças globais (com as marcações padrão), regra 11-22
      e resumo lunar das escolhas padrão; com --json também o ciclo das dezenas (cycle),
      pares e trios (pairs, trios), atrasos (delays) e concursos que faltam na base (gaps).
)"};

}  // namespace dezamar::cli
