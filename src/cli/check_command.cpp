// dezamar-cli check: a typed game or bet against every draw of the base, as the check tab
// shows it.

#include "checking/check.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> CHECK_OPTIONS = {{"json", false}, {"price"}};

// The numbers may come as one argument or as several.
std::string joined(std::span<const std::string> pieces) {
  // The pieces {"01 02", "03"} become "01 02 03"; no space is put in front of the first.
  std::string out;
  for (const std::string& piece : pieces) out += (out.empty() ? "" : " ") + piece;
  return out;
}

// A bigger bet's figures before the table's rows; a game has only the rows and the summary.
Json check_json(const CheckResult& result) {
  Json document = Json::object();
  // These keys exist only for a bet above the size of a game, so a reader of the JSON can tell the
  // two apart by whether "size" is present.
  if (result.size > GAME_SIZE) {
    document["size"] = result.size;
    document["games_in_bet"] = result.games_in_bet;
    document["cost"] = money_json(result.cost);
    Json tiers = Json::array();
    // The index t stands for LOWEST_TIER + t hits: with 11 as the lowest tier, t = 3 is the row
    // for 14 hits. "draws" counts draws and "games" counts games of the bet, so the two can differ
    // in one row.
    for (int t = 0; t < TIERS; ++t) {
      tiers.push_back(
          Json{{"hits", LOWEST_TIER + t}, {"draws", result.counts[t]}, {"games", result.games[t]}});
    }
    document["tiers"] = std::move(tiers);
    Json draws = Json::array();
    for (const BestDraw& d : result.draws_14_15) {
      draws.push_back(Json{{"event_number", d.event->event_number},
                           {"event_date", iso_text(d.event->event_date)},
                           {"best_hits", d.best_hits}});
    }
    document["draws_14_15"] = std::move(draws);
  }
  Json rows = Json::array();
  for (const auto& row : result.rows) rows.push_back(Json(row));
  document["rows"] = std::move(rows);
  document["summary"] = result.summary;
  return document;
}

// The price is read first, then the base, then the numbers. When both the base and the numbers are
// wrong, the user therefore sees the error about the base.
int run_check(const Arguments& arguments) {
  if (arguments.positional.size() < 2) {
    throw UsageError("Uso: dezamar-cli check BASE DEZENAS [--price PREÇO] [--json]");
  }
  const std::int64_t price = price_of(arguments);
  const BaseSnapshot snapshot = read_base(arguments.positional[0], true);
  const Stats& stats = *snapshot.stats;
  const Bet bet = parse_bet(joined(std::span(arguments.positional).subspan(1)));
  // The numbers may be spread over several arguments, so everything after the base is joined
  // before it is parsed. back() needs at least one event in the base.
  const CheckResult result = check_bet(bet, stats.events, stats.events.back().event_number, price);

  if (arguments.has("json")) {
    print(json_text(check_json(result)));
    return 0;
  }
  std::string out;
  for (const auto& row : result.rows) {
    // Tabs go between cells only, so a row has no empty column at its end.
    for (std::size_t c = 0; c < row.size(); ++c) out += (c > 0 ? "\t" : "") + row[c];
    out += "\n";
  }
  out += result.summary + "\n";
  print(out);
  return 0;
}

}  // namespace

extern const Command CHECK_COMMAND = {"check", &CHECK_OPTIONS, run_check,
                                      R"(  check BASE DEZENAS [--price PREÇO] [--json]
      Confere 15 dezenas, ou uma aposta de 16 a 20 dezenas, contra todos os concursos da
      base. Para uma aposta, cada faixa mostra os concursos em que algum dos seus jogos a
      alcançou e o total de jogos da faixa, contados por fórmula; o custo usa o preço de
      um jogo (--price, padrão 3,50).
)"};

}  // namespace dezamar::cli
