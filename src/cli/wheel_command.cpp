// dezamar-cli wheel (fechamento): the fewest games that guarantee t hits when the draw falls
// among the chosen numbers, or on a list of games; and the exhaustive check of any games file.

#include <bit>
#include <cstdio>
#include <optional>

#include "base/error.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "base/price.hpp"
#include "base/typed_values.hpp"
#include "checking/games_check.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"
#include "wheels/design.hpp"
#include "wheels/wheel_texts.hpp"

namespace dezamar::cli {

namespace {

using namespace wheels;

// Shared by both command names below, so an option added here appears under each of them. Of
// these, json is the one declared with false: it is a bare switch, while the others are read
// through a value.
const std::vector<OptionSpec> WHEEL_OPTIONS = {
    {"numbers"}, {"guarantee"},   {"if"},    {"seconds"}, {"seed"}, {"threads"},
    {"save"},    {"json", false}, {"games"}, {"verify"},  {"base"}, {"price"},
};

// Reads an optional whole number: an absent option gives the fallback, and a value outside -1000
// to 1000 gives -1. The clamp comes before the cast, so 5000000000 turns into -1 instead of some
// truncated int that might look valid. Callers still have to check the range they need.
int whole_number(const Arguments& arguments, const char* name, const char* field, int fallback) {
  const std::optional<std::string> text = arguments.value(name);
  if (!text) return fallback;
  const std::int64_t value = read_integer(*text, field);
  if (value < -1000 || value > 1000) return -1;
  return static_cast<int>(value);
}

// Builds the promise that a search or a check works on. A missing --guarantee reaches
// check_guarantee as -1, while a missing --if becomes 15, meaning that all the drawn numbers lie
// among the chosen ones. The check comes last because it needs the three fields filled in.
Guarantee guarantee_of(const Arguments& arguments) {
  const std::optional<std::string> numbers = arguments.value("numbers");
  if (!numbers) throw UsageError("Informe as dezenas do fechamento: --numbers \"LISTA\".");
  Guarantee g;
  g.numbers = parse_wheel_numbers(*numbers);
  g.hits = whole_number(arguments, "guarantee", "Garantia", -1);
  g.condition = whole_number(arguments, "if", "Condição", 15);
  check_guarantee(g);
  return g;
}

// The --games counterpart of guarantee_of, for when there are no chosen numbers to check. A
// missing option is a UsageError and a value out of range a plain Error; the -1 that whole_number
// gives for extreme values is caught by the range test.
int hits_of(const Arguments& arguments) {
  if (!arguments.has("guarantee")) {
    throw UsageError("Informe a garantia: --guarantee T (11 a 14 acertos).");
  }
  const int hits = whole_number(arguments, "guarantee", "Garantia", -1);
  if (hits < MIN_GUARANTEE || hits > MAX_GUARANTEE) {
    throw Error("Garantia: escolha de 11 a 14 acertos.");
  }
  return hits;
}

// Options that are not given keep the defaults of SearchOptions; the ones given are checked before
// they are stored.
SearchOptions options_of(const Arguments& arguments) {
  SearchOptions options;
  if (const auto seconds = arguments.value("seconds")) {
    options.seconds = read_real(*seconds, "Tempo (--seconds)");
    // Written as a negated comparison so that NaN is refused along with zero and negative times;
    // 86400 itself is accepted.
    if (!(options.seconds > 0) || options.seconds > 86'400) {
      throw Error("Tempo (--seconds): informe de 0 a 86400 segundos.");
    }
  }
  if (const auto seed = arguments.value("seed")) {
    const std::int64_t value = read_integer(*seed, "Semente (--seed)");
    // Has to come before the cast: -1 as an unsigned 64-bit value would become
    // 18446744073709551615 and pass as a seed.
    if (value < 0) throw Error("Semente (--seed): informe um número inteiro de 0 em diante.");
    options.seed = static_cast<std::uint64_t>(value);
  }
  if (const auto threads = arguments.value("threads")) options.threads = threads_of(*threads);
  return options;
}

std::vector<Combination> games_of(const std::string& path) {
  return strict_games(read_games_file(path), path);
}

Json games_json(std::span<const Combination> games) {
  Json list = Json::array();
  for (const Combination& game : games) list.push_back(numbers_json(game));
  return list;
}

// Turns a finished design into the JSON document. The price arrives in hundredths, so 350 is
// written as 3.5, and the cost is worked out in whole hundredths before its division, which keeps
// rounding out of the multiplication.
Json design_json(const WheelDesign& design, std::int64_t price,
                 const std::optional<WheelHistory>& history) {
  const Verification& v = design.verification;
  Json missed = Json::array();
  for (Mask draw : v.missed_examples) missed.push_back(numbers_json(numbers_of(draw)));
  Json best = Json::object();
  // The index is the number of hits and becomes the key as text. Hit counts with no draws are left
  // out, so a reader must take a missing key as zero.
  for (std::size_t h = 0; h < v.best_hits.size(); ++h) {
    if (v.best_hits[h] > 0) best[std::to_string(h)] = v.best_hits[h];
  }
  Json document{
      {"numbers", numbers_json(numbers_of(design.guarantee.numbers))},
      {"guarantee", design.guarantee.hits},
      {"condition", design.from_list ? Json(nullptr) : Json(design.guarantee.condition)},
      {"target", design.from_list ? "list" : "draws"},
      {"games", games_json(design.games)},
      {"size", design.games.size()},
      {"lower_bound", design.bound.value},
      {"lower_bound_reason", design.bound.reason},
      {"optimal", design.optimal},
      {"verified", design.verified()},
      {"draws_checked", v.draws_checked},
      {"draws_missed", v.draws_missed},
      {"missed_examples", std::move(missed)},
      {"best_hits", std::move(best)},
      {"condition_chance", condition_chance(design)},
      {"price", static_cast<double>(price) / 100.0},
      {"cost",
       static_cast<double>(games_cost(static_cast<std::int64_t>(design.games.size()), price)) /
           100.0},
      {"seconds", design.seconds},
      {"cancelled", design.cancelled},
  };
  // The history key exists just when a base was given; without one it is absent, not null.
  if (history) {
    // Slot i stands for 11 + i hits, so the five slots carry the keys "11" to "15". The rows of
    // met below use the same mapping and must change together with this one.
    const auto tiers = [](const std::array<std::int64_t, 5>& t) {
      Json out = Json::object();
      for (std::size_t i = 0; i < t.size(); ++i) out[std::to_string(11 + i)] = t[i];
      return out;
    };
    Json met = Json::array();
    for (const DrawScore& d : history->met) {
      Json row{{"event_number", d.event_number},
               {"event_date", iso_text(d.event_date)},
               {"best", d.best}};
      Json t = Json::object();
      for (std::size_t i = 0; i < d.tiers.size(); ++i) t[std::to_string(11 + i)] = d.tiers[i];
      row["tiers"] = std::move(t);
      met.push_back(std::move(row));
    }
    document["history"] = Json{{"draws", history->draws},
                               {"condition_met", history->condition_met},
                               {"tiers", tiers(history->tiers)},
                               {"tiers_when_met", tiers(history->tiers_when_met)},
                               {"met", std::move(met)}};
  }
  return document;
}

// The plain-text counterpart of design_json: the facts, then the history if there is one, then the
// missed draws, and the games last after a blank line.
std::string design_text(const WheelDesign& design, std::int64_t price,
                        const std::optional<WheelHistory>& history, bool list_games) {
  std::string out;
  for (const std::string& line : design_facts(design, price)) out += line + "\n";
  if (history) {
    for (const std::string& line : history_facts(design, *history)) out += line + "\n";
  }
  for (const std::string& line : missed_lines(design.verification)) out += line + "\n";
  if (list_games) {
    out += "\n";
    for (const Combination& game : design.games) out += numbers_text(game) + "\n";
  }
  return out;
}

// Runs in one of three modes (check a file, reduce a list, or search from chosen numbers), each of
// which fills the same WheelDesign. The history, the saving, the printing and the exit code then
// work on that design without repeating the mode's work.
int run_wheel(const Arguments& arguments) {
  if (!arguments.positional.empty()) {
    throw UsageError("O comando wheel não recebe argumentos soltos: \"" +
                     arguments.positional.front() + "\" (use --numbers, --games ou --verify).");
  }
  const std::int64_t price =
      arguments.has("price") ? read_price(*arguments.value("price")) : DEFAULT_GAME_PRICE;
  const bool has_games = arguments.has("games");
  const bool has_verify = arguments.has("verify");
  // The conflicts between options are settled before any file is read or search started, so a
  // wrong call fails at once.
  if (has_games && has_verify) throw UsageError("Use --games ou --verify, não os dois.");
  if (has_games && arguments.has("numbers")) {
    throw UsageError("Com --games os jogos do arquivo são o alvo: não informe --numbers.");
  }
  WheelDesign design;
  bool list_games = true;
  if (has_verify) {
    const Guarantee g = guarantee_of(arguments);
    const SearchOptions options = options_of(arguments);
    design.guarantee = g;
    design.games = games_of(*arguments.value("verify"));
    design.bound = guarantee_lower_bound(g);
    design.verification = verify_games(design.games, g, options.threads);
    // Repeated games do not alter which draws are covered, so they can go after the verification,
    // but they would inflate the size compared with the bound. Sorting comes first because
    // std::unique removes just neighbouring duplicates. A file listing one game twice thus counts
    // it once.
    std::sort(design.games.begin(), design.games.end());
    design.games.erase(std::unique(design.games.begin(), design.games.end()), design.games.end());
    // No smaller set can do the job when the size equals the lower bound, but that proves
    // something only if the games really keep the guarantee, hence both conditions.
    design.optimal = design.verified() && design.games.size() == design.bound.value;
    // The user already has these games in the file, so the text output does not repeat them.
    list_games = false;
  } else if (has_games) {
    const int hits = hits_of(arguments);
    const std::vector<Combination> list = games_of(*arguments.value("games"));
    design = design_for_list(list, hits, options_of(arguments));
  } else {
    design = design_for_guarantee(guarantee_of(arguments), options_of(arguments));
  }
  std::optional<WheelHistory> history;
  std::filesystem::path base_path;  // the save may not land on the base that was read
  // The snapshot ends with this block, so what later steps need is put in history and base_path.
  // The base is read before the save because the save has to know its path; without --base that
  // path stays empty.
  if (const auto base = arguments.value("base")) {
    const BaseSnapshot snapshot = read_base(*base, false);
    history = wheel_history(design, snapshot.stats->events);
    base_path = platform::path_of(snapshot.path_text);
  }
  // In verify mode nothing is written, even when --save is given.
  if (const auto save = arguments.value("save"); save && !has_verify) {
    save_wheel_games(*save, design.games, base_path);
  }
  print(arguments.has("json") ? json_text(design_json(design, price, history))
                              : design_text(design, price, history, list_games));
  // The exit code follows verified() in each mode: 0 when the guarantee holds, 1 when it does not.
  // The result has been printed by then either way, so a script can read it after a 1.
  if (has_verify) return design.verified() ? 0 : 1;
  return design.verified() ? 0 : 1;
}

}  // namespace

// Needs extern to be visible outside this file, since a namespace-scope const is otherwise private
// to it. The second name below shares the option table and the function, so the two behave alike.
extern const Command WHEEL_COMMAND = {"wheel", &WHEEL_OPTIONS, run_wheel,
                                      R"(  wheel --numbers "LISTA" --guarantee T [--if P] [opções]
      Fechamento: os menores jogos de 15 dezenas que garantem T acertos (11 a 14) se
      pelo menos P (T a 15; padrão 15) das 15 dezenas sorteadas estiverem entre as 16 a
      25 dezenas da LISTA. Todo fechamento mostrado é conferido contra todos os sorteios
      possíveis, ao lado de um limite inferior provado, da chance da condição e do custo.
      --seconds S          tempo da busca (padrão 10)
      --seed K             semente da busca (padrão 1): a mesma semente e o mesmo número
                           de threads dão o mesmo fechamento quando a busca acaba sozinha
      --threads N          quantas threads a busca usa (padrão: todos os núcleos)
      --save ARQUIVO       grava os jogos, um por linha
      --base BASE          acrescenta como o fechamento teria se saído em cada concurso
      --price X            preço de um jogo de 15 dezenas (padrão 3,50)
      --json               um documento JSON em vez do texto
  wheel --games ARQUIVO --guarantee T [opções]
      Reduz uma lista: poucos jogos tais que todo jogo do arquivo, tomado como sorteio,
      receba T acertos de algum deles.
  wheel --verify ARQUIVO --numbers "LISTA" --guarantee T [--if P]
      Confere qualquer lista de jogos contra todos os sorteios da condição e diz quantos
      e quais ficam sem T acertos. Código de saída 0 quando a garantia vale, 1 quando não.
)"};

// The Portuguese name of the same command.
extern const Command FECHAMENTO_COMMAND = {"fechamento", &WHEEL_OPTIONS, run_wheel,
                                           R"(  fechamento [as opções de wheel]
      O mesmo que wheel, com o nome em português.
)"};

}  // namespace dezamar::cli
