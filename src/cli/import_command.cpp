// dezamar-cli import: the results of a spreadsheet, a CSV text or another base appended to the
// base, only what is missing from it.

#include "analysis/history_texts.hpp"
#include "analysis/number_statistics.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"
#include "importing/import.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> IMPORT_OPTIONS = {{"dry-run", false}, {"json", false}};

Json plan_json(const ImportPlan& plan) {
  Json added = Json::array();
  for (const RealEvent& e : plan.added) {
    added.push_back(event_json(e.event_number, e.event_date, e.numbers));
  }
  Json conflicts = Json::array();
  for (const ConflictRow& c : plan.conflicts) {
    conflicts.push_back(
        Json{{"row", c.row}, {"event_number", c.event_number}, {"reason", c.reason}});
  }
  Json refused = Json::array();
  for (const RefusedRow& r : plan.refused)
    refused.push_back(Json{{"row", r.row}, {"reason", r.reason}});
  return Json{{"added", std::move(added)},
              {"already_present", plan.already_present},
              {"conflicts", std::move(conflicts)},
              {"refused", std::move(refused)}};
}

int run_import(const Arguments& arguments) {
  const auto& p = arguments.positional;
  if (p.size() != 2) {
    throw UsageError("Uso: dezamar-cli import BASE ARQUIVO [--dry-run] [--json]");
  }
  const bool dry_run = arguments.has("dry-run");
  const BaseSnapshot before = read_base(p[0], true);
  const ImportRows rows = read_import_file(file_argument(p[1]));

  // The rows meet the base as the append reads it again, not as it was a moment ago.
  const ImportPlan plan =
      dry_run ? classify_import(rows, before.stats->events) : append_import(before.path, rows);

  if (arguments.has("json")) {
    print(json_text(plan_json(plan)));
    return 0;
  }
  std::string out = import_report_text(plan, dry_run);
  if (!dry_run && !plan.added.empty()) {
    const BaseSnapshot after = read_base(p[0], false);
    out += reloaded_status_text(*after.stats) + "\n";
    // The user learns at once when the base still skips draw numbers.
    const std::string gaps = gaps_text(event_gaps(after.stats->events));
    if (!gaps.empty()) out += gaps + ".\n";
  }
  print(out);
  return 0;
}

}  // namespace

extern const Command IMPORT_COMMAND = {"import", &IMPORT_OPTIONS, run_import,
                                       R"(  import BASE ARQUIVO [--dry-run] [--json]
      Importa resultados de uma planilha XLSX (a planilha oficial de resultados), de um
      texto CSV (";", "," ou tabulação; UTF-8 ou Windows-1252) ou de outra base TXT.
      Inclui, em ordem de concurso, só os concursos que faltam; lista os que já estão na
      base, os conflitos (mesmo número com outra data ou outras dezenas) e as linhas
      recusadas, com o motivo. O formato é reconhecido pelo conteúdo.
      --dry-run            mostra o que seria incluído, sem gravar nada
      --json               um documento JSON em vez do texto
)"};

}  // namespace dezamar::cli
