// dezamar-cli odds: the chance of each prize tier for bets of 15 to 20 numbers, and their cost.

#include "analysis/bets.hpp"
#include "analysis/distributions.hpp"
#include "base/format.hpp"
#include "base/price.hpp"
#include "base/typed_values.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"

namespace dezamar::cli {

namespace {

// Turns a list of bet sizes and the price of one game into a report of prize chances and costs.
// `run_odds` reads both from the arguments, then either builds one JSON document through
// `odds_json` or a tab-separated table with a closing sentence. Each form is gathered whole and
// printed once, so a usage error leaves no partial output.
const std::vector<OptionSpec> ODDS_OPTIONS = {{"numbers"}, {"price"}, {"json", false}};

// The bet sizes asked for: --numbers N, or every size from 15 to 20.
std::vector<int> sizes_of(const Arguments& arguments) {
  const std::optional<std::string> text = arguments.value("numbers");
  if (!text) return {15, 16, 17, 18, 19, 20};
  const std::int64_t size = read_integer(*text);
  // Checked while still 64 bits wide, so a huge number can't wrap into the range when narrowed to
  // int below: 16 gives {16}, 21 throws.
  if (size < GAME_SIZE || size > MAX_BET_SIZE) {
    throw UsageError("--numbers: uma aposta tem de 15 a 20 dezenas.");
  }
  return {static_cast<int>(size)};
}

Json odds_json(const std::vector<int>& sizes, std::int64_t price) {
  Json bets = Json::array();
  for (int size : sizes) {
    Json tiers = Json::array();
    for (const TierOdds& tier : bet_odds(size)) {
      // `one_in` is null when no draw reaches the tier, which keeps the same keys in every tier.
      // Both branches are wrapped in Json because a number and nullptr have no common type.
      tiers.push_back(Json{{"hits", tier.hits},
                           {"draws", tier.draws},
                           {"probability", tier.probability},
                           {"one_in", tier.draws > 0 ? Json(tier.one_in) : Json(nullptr)},
                           {"text", tier.text}});
    }
    bets.push_back(Json{{"size", size},
                        {"games_in_bet", games_in_bet(size)},
                        {"cost", money_json(bet_cost(size, price))},
                        {"tiers", std::move(tiers)}});
  }
  // The price stays in whole centavos until here: 350 is written as 3.5.
  return Json{{"price", money_json(price)}, {"bets", std::move(bets)}};
}

int run_odds(const Arguments& arguments) {
  if (!arguments.positional.empty()) {
    throw UsageError("Uso: dezamar-cli odds [--numbers N] [--price PREÇO] [--json]");
  }
  const std::vector<int> sizes = sizes_of(arguments);
  const std::int64_t price = price_of(arguments);
  if (arguments.has("json")) {
    print(json_text(odds_json(sizes, price)));
    return 0;
  }
  std::string out;
  for (std::size_t c = 0; c < ODDS_HEADINGS.size(); ++c) {
    // The tab goes before each cell but the first, so no line ends in one.
    out += (c > 0 ? "\t" : "") + std::string(ODDS_HEADINGS[c]);
  }
  out += "\n";
  for (int size : sizes) {
    const std::vector<std::string> cells = odds_cells(size, price);
    for (std::size_t c = 0; c < cells.size(); ++c) out += (c > 0 ? "\t" : "") + cells[c];
    out += "\n";
  }
  out += "Preço de um jogo: " + reais_text(price) + " • Chance de pelo menos um jogo com cada " +
         "número de acertos, entre os " + grouped(ALL_GAMES) + " resultados possíveis.\n";
  print(out);
  return 0;
}

}  // namespace

// A const at namespace scope is private to its file unless declared `extern`.
extern const Command ODDS_COMMAND = {"odds", &ODDS_OPTIONS, run_odds,
                                     R"(  odds [--numbers N] [--price PREÇO] [--json]
      Chances de cada faixa (15 a 11 acertos) e custo das apostas de 15 a 20 dezenas: em
      quantos dos 3.268.760 resultados possíveis a aposta tem pelo menos um jogo com aquele
      número de acertos, escrito "1 em X".
      --numbers N          só a aposta de N dezenas (15 a 20)
      --price PREÇO        preço de um jogo de 15 dezenas (padrão 3,50)
)"};

}  // namespace dezamar::cli
