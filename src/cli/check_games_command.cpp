// dezamar-cli check-games: every game of a games file against the last draw, one draw or a
// range of draws.

#include "base/format.hpp"
#include "base/typed_values.hpp"
#include "checking/games_check.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"

namespace dezamar::cli {

const std::vector<OptionSpec> CHECK_GAMES_OPTIONS = {{"draw"}, {"from"}, {"to"}, {"json", false}};

namespace {

DrawSelection selection_of(const Arguments& arguments) {
  DrawSelection selection;
  const auto number = [&](const char* name) -> std::optional<std::int64_t> {
    const std::optional<std::string> value = arguments.value(name);
    if (!value) return std::nullopt;
    return read_integer(*value);
  };
  if (arguments.has("draw")) {
    if (arguments.has("from") || arguments.has("to")) {
      throw UsageError("Use --draw N ou --from N --to M, não os dois.");
    }
    selection.from = selection.to = number("draw");
  } else if (arguments.has("from") != arguments.has("to")) {
    throw UsageError("As opções --from e --to vão juntas: --from N --to M.");
  } else {
    selection.from = number("from");
    selection.to = number("to");
  }
  return selection;
}

Json check_json(const GamesCheck& check) {
  Json draws = Json::array();
  for (const EventRecord& d : check.draws) {
    draws.push_back(event_json(d.event_number, d.event_date, d.numbers));
  }
  Json games = Json::array();
  for (std::size_t g = 0; g < check.games.size(); ++g) {
    games.push_back(Json{{"line", check.games[g].line},
                         {"numbers", numbers_json(check.games[g].numbers)},
                         {"hits", check.hits[g]}});
  }
  Json totals = Json::object();
  for (std::size_t t = 0; t < check.totals.size(); ++t) {
    totals[std::to_string(11 + t)] = check.totals[t];
  }
  Json invalid = Json::array();
  for (const InvalidLine& l : check.invalid_lines) {
    invalid.push_back(Json{{"line", l.line}, {"reason", l.reason}});
  }
  return Json{{"draws", std::move(draws)},
              {"games", std::move(games)},
              {"totals", std::move(totals)},
              {"invalid_lines", std::move(invalid)}};
}

// A heading line, then one line per game: its line, its numbers, its hits in each draw.
std::string check_text(const GamesCheck& check) {
  std::string out = "Linha\tDezenas";
  for (const EventRecord& d : check.draws) out += "\t" + std::to_string(d.event_number);
  out += "\n";
  for (std::size_t g = 0; g < check.games.size(); ++g) {
    out += std::to_string(check.games[g].line) + "\t" + numbers_text(check.games[g].numbers);
    for (int h : check.hits[g]) out += "\t" + std::to_string(h);
    out += "\n";
  }
  for (const InvalidLine& l : check.invalid_lines) {
    out += "Linha " + std::to_string(l.line) + " ignorada: " + l.reason + "\n";
  }
  return out + games_check_summary(check) + "\n";
}

}  // namespace

int run_check_games(const Arguments& arguments) {
  const auto& p = arguments.positional;
  if (p.size() != 2) {
    throw UsageError(
        "Uso: dezamar-cli check-games BASE ARQUIVO_DE_JOGOS [--draw N | --from N --to M] "
        "[--json]");
  }
  const DrawSelection selection = selection_of(arguments);
  const BaseSnapshot snapshot = read_base(p[0], true);
  const std::vector<EventRecord> draws = select_draws(snapshot.stats->events, selection);
  const GamesCheck check = check_games(read_games_file(file_argument(p[1])), draws);
  print(arguments.has("json") ? json_text(check_json(check)) : check_text(check));
  return 0;
}

}  // namespace dezamar::cli
