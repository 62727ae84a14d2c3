// dezamar-cli check: a typed game against every draw of the base, as the check tab shows it.

#include "checking/check.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> CHECK_OPTIONS = {{"json", false}};

// The numbers may come as one argument or as several.
std::string joined(std::span<const std::string> pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += (out.empty() ? "" : " ") + piece;
  return out;
}

int run_check(const Arguments& arguments) {
  if (arguments.positional.size() < 2) {
    throw UsageError("Uso: dezamar-cli check BASE DEZENAS [--json]");
  }
  const BaseSnapshot snapshot = read_base(arguments.positional[0], true);
  const Stats& stats = *snapshot.stats;
  const Combination game = parse_numbers(joined(std::span(arguments.positional).subspan(1)));
  const CheckResult result = check_game(game, stats.events, stats.events.back().event_number);

  if (arguments.has("json")) {
    Json rows = Json::array();
    for (const auto& row : result.rows) rows.push_back(Json(row));
    print(json_text(Json{{"rows", std::move(rows)}, {"summary", result.summary}}));
    return 0;
  }
  std::string out;
  for (const auto& row : result.rows) {
    for (std::size_t c = 0; c < row.size(); ++c) out += (c > 0 ? "\t" : "") + row[c];
    out += "\n";
  }
  out += result.summary + "\n";
  print(out);
  return 0;
}

}  // namespace

extern const Command CHECK_COMMAND = {"check", &CHECK_OPTIONS, run_check,
                                      R"(  check BASE DEZENAS [--json]
      Confere 15 dezenas contra todos os concursos da base.
)"};

}  // namespace dezamar::cli
