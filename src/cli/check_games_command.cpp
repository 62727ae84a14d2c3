// dezamar-cli check-games: every game of a games file against the last draw, one draw or a
// range of draws.

#include "base/format.hpp"
#include "base/price.hpp"
#include "base/typed_values.hpp"
#include "checking/games_check.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> CHECK_GAMES_OPTIONS = {
    {"draw"}, {"from"}, {"to"}, {"price"}, {"json", false}};

// Gives one of three shapes: both ends empty for the last draw, both equal for --draw, or both set
// for a range. With --draw 3000, from and to are both 3000. Whether the draws exist is not known
// here; select_draws finds that out once the base is read.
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
    // One reading sets both ends, which is how DrawSelection marks a single draw.
    selection.from = selection.to = number("draw");
  } else if (arguments.has("from") != arguments.has("to")) {
    // Reached when exactly one of the two was given; a half-open range is refused instead of being
    // filled in.
    throw UsageError("As opções --from e --to vão juntas: --from N --to M.");
  } else {
    selection.from = number("from");
    selection.to = number("to");
  }
  return selection;
}

// The document written game by game, so that the hits of every pair never stand in memory at
// once.
void write_tiers(JsonText& json, const TierCounts& tiers) {
  json.begin_object();
  // The tier's hits become the key, so t = 0 is written as "11" and t = 4 as "15".
  for (int t = 0; t < TIERS; ++t) json.member(std::to_string(LOWEST_TIER + t), tiers[t]);
  json.end_object();
}

void print_check_json(const GamesCheck& check, std::int64_t price) {
  JsonObjectWriter out(print);
  Json draws = Json::array();
  for (const EventRecord& d : check.draws) {
    draws.push_back(event_json(d.event_number, d.event_date, d.numbers));
  }
  // A game's "hits" and a bet's "tiers" carry no event numbers: their entries match this array by
  // position, so the loops over the draws below must keep the same order.
  out.member("draws", draws);
  out.begin_array("games");
  for (std::size_t g = 0; g < check.games.size(); ++g) {
    out.element([&](JsonText& json) {
      json.begin_object();
      json.member("line", static_cast<std::int64_t>(check.games[g].line));
      json.key("numbers");
      json.begin_array();
      const Bet& bet = check.games[g].bet;
      for (int n : bet.numbers()) json.value(n);
      json.end_array();
      json.key("hits");
      json.begin_array();
      for (std::size_t d = 0; d < check.draws.size(); ++d) json.value(check.hits(g, d));
      json.end_array();
      // A bigger bet: its games and cost, and its games in each tier, draw by draw and in all.
      if (bet.size > GAME_SIZE) {
        json.member("size", bet.size);
        json.member("games_in_bet", games_in_bet(bet.size));
        json.member("cost", reais_value(bet_cost(bet.size, price)));
        json.key("tiers");
        json.begin_array();
        // One object per draw. When a bet of 16 numbers holds all 15 drawn, its 16 games split
        // into 1 with 15 hits and 15 with 14.
        for (std::size_t d = 0; d < check.draws.size(); ++d)
          write_tiers(json, check.draw_tiers(g, d));
        json.end_array();
        json.key("total_tiers");
        // GamesCheck keeps tiers only for the best game, so this bet's sum over the draws is
        // counted here in a pass of its own. game_masks runs parallel to games, so g serves both.
        write_tiers(json, count_tiers(check.game_masks[g], check.draw_masks).tiers);
      }
      json.end_object();
    });
  }
  out.end_array();
  Json totals = Json::object();
  // The same keys as write_tiers, "11" to "15", here for the sums over the whole file.
  for (std::size_t t = 0; t < check.totals.size(); ++t) {
    totals[std::to_string(11 + t)] = check.totals[t];
  }
  out.member("totals", totals);
  Json invalid = Json::array();
  for (const InvalidLine& l : check.invalid_lines) {
    invalid.push_back(Json{{"line", l.line}, {"reason", l.reason}});
  }
  out.member("invalid_lines", invalid);
  out.finish();
}

// A heading line, then one line per game: its line, its numbers, its hits in each draw. Printed
// a piece at a time.
void print_check_text(const GamesCheck& check) {
  // The heading has one column per draw, in the order in which the hits are added to each row
  // below.
  std::string out = "Linha\tDezenas";
  for (const EventRecord& d : check.draws) out += "\t" + std::to_string(d.event_number);
  out += "\n";
  for (std::size_t g = 0; g < check.games.size(); ++g) {
    out += std::to_string(check.games[g].line) + "\t" + numbers_text(check.games[g].bet.numbers());
    for (std::size_t d = 0; d < check.draws.size(); ++d) {
      out += '\t';
      out += std::to_string(check.hits(g, d));
    }
    out += "\n";
    // At 65536 bytes or more the text is written out and the buffer starts again, so memory stays
    // small with a long file. What remains after the last game is printed with the closing lines.
    if (out.size() >= (1u << 16)) {
      print(out);
      out.clear();
    }
  }
  // Lines that are no game do not stop the check; they are listed after the table, with their
  // number in the file and the reason.
  for (const InvalidLine& l : check.invalid_lines) {
    out += "Linha " + std::to_string(l.line) + " ignorada: " + l.reason + ".\n";
  }
  print(out + games_check_summary(check) + "\n");
}

// The options are checked before either file is opened, and the draws are chosen before the games
// file is read, so a draw number missing from the base is reported first.
int run_check_games(const Arguments& arguments) {
  const auto& p = arguments.positional;
  if (p.size() != 2) {
    throw UsageError(
        "Uso: dezamar-cli check-games BASE ARQUIVO_DE_JOGOS [--draw N | --from N --to M] "
        "[--price PREÇO] [--json]");
  }
  const DrawSelection selection = selection_of(arguments);
  const std::int64_t price = price_of(arguments);
  const BaseSnapshot snapshot = read_base(p[0], true);
  const std::vector<EventRecord> draws = select_draws(snapshot.stats->events, selection);
  // The games file read here is a temporary, gone after this statement. The check can still be
  // printed because GamesCheck holds its draws, games and invalid lines by value.
  const GamesCheck check = check_games(read_games_file(file_argument(p[1])), draws);
  if (arguments.has("json")) {
    print_check_json(check, price);
  } else {
    print_check_text(check);
  }
  return 0;
}

}  // namespace

extern const Command CHECK_GAMES_COMMAND = {
    "check-games", &CHECK_GAMES_OPTIONS, run_check_games,
    R"(  check-games BASE ARQUIVO_DE_JOGOS [--draw N | --from N --to M] [--price PREÇO] [--json]
      Confere cada jogo do arquivo (um jogo por linha, como SALVAR JOGOS grava) contra o
      último concurso (padrão), o concurso N, ou os concursos de N a M. Mostra os acertos
      de cada jogo em cada concurso, o total por faixa (11 a 15) e o melhor jogo; as
      linhas que não são jogos são listadas com o motivo. Uma linha pode ser também uma
      aposta de 16 a 20 dezenas: conta como todos os seus jogos de 15, e o JSON traz o
      custo (a --price por jogo, padrão 3,50) e os jogos de cada faixa em cada concurso.
)"};

}  // namespace dezamar::cli
