// dezamar-cli generate: a generation run as the generate button starts it, from the same texts
// that the configuration tab would hold.

#include <algorithm>
#include <cstdio>

#include "analysis/history_defaults.hpp"
#include "analysis/history_texts.hpp"
#include "base/dates.hpp"
#include "base/platform.hpp"
#include "base/typed_values.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"
#include "generation/configuration_form.hpp"
#include "generation/filter_file.hpp"
#include "generation/results_csv.hpp"
#include "generation/results_text.hpp"
#include "generation/run.hpp"

namespace dezamar::cli {

// Builds a ConfigurationForm from the command line, completes it from the base, runs the
// generation and writes the games found. The filter options go into a fresh form first, so a value
// missing from the lists stops the command before the base is opened. The base then supplies the
// next event and the default forces, and a filter file, when given, is laid over the form with the
// options applied once more on top. form.read() turns the finished texts into the Configuration
// that run_generation takes. Files are saved before output, which is JSON, one game's details or
// the table.
const std::vector<OptionSpec>& filter_options() {
  // A local static is built on the first call, so initializers that run before main can call this
  // function whatever their order. The flags after a name say whether it takes a value and whether
  // it may be repeated; the repeatable ones are read with values() instead of value().
  static const std::vector<OptionSpec> options = {
      {"quantity"},
      {"odd"},
      {"repeated"},
      {"quadrant", true, true},
      {"lunar"},
      {"lunar-mode"},
      {"lunar-minimum"},
      {"rule"},
      {"steps"},
      {"forces"},
      {"primes"},
      {"fibonacci"},
      {"frame"},
      {"multiples-of-3"},
      {"sum"},
      {"max-run"},
      {"column", true, true},
      {"fixed"},
      {"excluded"},
  };
  return options;
}

namespace {

const std::vector<OptionSpec> GENERATE_OPTIONS = [] {
  // Works on a copy, so the options added below stay out of the shared filter list.
  std::vector<OptionSpec> options = filter_options();
  options.insert(options.end(), {{"number"},
                                 {"date"},
                                 {"json", false},
                                 {"save"},
                                 {"details"},
                                 {"csv"},
                                 {"threads"},
                                 {"filters"}});
  return options;
}();

}  // namespace

namespace {

// Holds exact counts only: count_option takes "livre" and ranges such as 6-9 before this list is
// consulted.
const std::vector<Choice> ODD_CHOICES = {{"6", {}}, {"7", {}}, {"8", {}}, {"9", {}}};
const std::vector<Choice> REPEAT_CHOICES = {{"7", {}}, {"8", {}}, {"9", {}}, {"10", {}}};
const std::vector<Choice> LUNAR_SELECTION_CHOICES = {
    {LUNAR_OFF, {"desativada", "off"}},
    {LUNAR_AUTOMATIC, {"automatica", "auto"}},
    {"Lua Nova", {"nova"}},
    {"Lua Crescente", {"crescente"}},
    {"Lua Cheia", {"cheia"}},
    {"Lua Minguante", {"minguante"}},
};
const std::vector<Choice> LUNAR_MODE_CHOICES = {
    {LUNAR_SCORE_ONLY, {"pontuar"}},
    {LUNAR_FILTER, {"filtrar"}},
};
// The first text of an entry is what the form stores, and the braces hold other spellings of it:
// "so-11" is stored as "Somente 11".
const std::vector<Choice> RULE_CHOICES = {
    {"Livre", {"livre"}},
    {"11 e 22 juntos", {"juntos", "ambos"}},
    {"Somente 11", {"somente-11", "so-11"}},
    {"Somente 22", {"somente-22", "so-22"}},
    {"Pelo menos um", {"pelo-menos-um", "algum"}},
    {"Nenhum dos dois", {"nenhum"}},
};
const std::vector<Choice> QUADRANT_MODE_CHOICES = {
    {MODE_FREE, {"livre"}},
    {MODE_EXACT, {"exata"}},
    {MODE_COMPLETE, {"completo"}},
};

// Entry q describes QUADRANTS[q]. apply_quadrant depends on that order, because it uses the
// position in this list as the index into the form's arrays.
std::vector<Choice> quadrant_name_choices() {
  // Indexed in step with QUADRANTS, so a quadrant added there needs a row here too, or aliases[q]
  // would read past the end.
  static const std::array<std::array<std::string_view, 2>, 5> aliases = {
      {{"1", "q1"}, {"2", "q2"}, {"3", "q3"}, {"4", "q4"}, {"5", "q5"}}};
  std::vector<Choice> choices;
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    choices.push_back({QUADRANTS[q].name, {aliases[q][0], aliases[q][1]}});
  }
  return choices;
}

// "Quadrante 3=Quantidade exata:2", "Quadrante 1=Quadrante completo", "q5=livre".
void apply_quadrant(std::string_view option, ConfigurationForm& form) {
  // Splits at the first '='. "Quadrante 3=Quantidade exata:2" gives the name "Quadrante 3", the
  // mode "Quantidade exata" and the value "2".
  const auto eq = option.find('=');
  if (eq == std::string_view::npos) {
    throw UsageError(
        "Use --quadrant \"Quadrante N=MODO[:VALOR]\", por exemplo "
        "--quadrant \"Quadrante 3=Quantidade exata:2\".");
  }
  const std::vector<Choice> names = quadrant_name_choices();
  const std::string name = choose(trim(option.substr(0, eq)), names, "o quadrante");
  std::string_view rest = option.substr(eq + 1);
  std::optional<std::string_view> value;
  if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    // The value has to be taken before the next line shortens rest to the mode alone.
    value = rest.substr(colon + 1);
    rest = rest.substr(0, colon);
  }
  const std::string mode = choose(trim(rest), QUADRANT_MODE_CHOICES, "o modo do quadrante");
  // choose returned the text of one of these entries, so the search finds it and q is a valid
  // index.
  const auto q = static_cast<std::size_t>(
      std::find_if(names.begin(), names.end(), [&](const Choice& c) { return c.text == name; }) -
      names.begin());
  form.quadrant_modes[q] = mode;
  // Choosing the complete quadrant sets its value to 5, as the tab's mode list does.
  if (mode == MODE_COMPLETE) form.quadrant_values[q] = "5";
  // Comes after the 5 of the complete quadrant, so a typed value wins. With no colon, the other
  // modes leave the value the form already had.
  if (value) form.quadrant_values[q] = std::string(*value);
}

// An exact count among the tab's choices, or a range ("6-9") or "livre", which the reading of
// the configuration checks.
std::string count_option(std::string_view value, const std::vector<Choice>& choices,
                         std::string_view what) {
  const std::string_view v = trim(value);
  // The free word and ranges are recognized before choose, which knows just the listed counts and
  // would refuse them. Whatever spelling is_free_count accepts, the form receives "Livre".
  if (is_free_count(v)) return "Livre";
  if (is_count_range(v)) return std::string(v);
  return choose(v, choices, what);
}

// "3=2-4": the range of column 3 of the card.
void apply_column(std::string_view option, ConfigurationForm& form) {
  const auto eq = option.find('=');
  // Without '=' the column is empty, so the size test below refuses it with the same message as a
  // wrong number. That test also has to precede the reads of column[0].
  const std::string_view column = eq == std::string_view::npos ? "" : trim(option.substr(0, eq));
  if (column.size() != 1 || column[0] < '1' || column[0] > '5')
    throw UsageError("Use --column N=A-B, com N de 1 a 5; por exemplo --column 3=2-4.");
  // Column '3' goes to index 2, so "3=2-4" stores "2-4" in columns[2]. Naming a column again
  // replaces its earlier range.
  form.filters.columns[static_cast<std::size_t>(column[0] - '1')] =
      std::string(option.substr(eq + 1));
}

ActiveSteps steps_of(std::string_view text) {
  // Starts with all three off, so an empty text leaves them off. Order and repetition do not
  // matter: "13", "31" and "133" give the same steps.
  ActiveSteps steps{false, false, false};
  for (char c : text) {
    if (c == '1') {
      steps.first = true;
    } else if (c == '2') {
      steps.second = true;
    } else if (c == '3') {
      steps.third = true;
    } else {
      throw UsageError("Etapas inválidas: \"" + std::string(text) +
                       "\". Use os algarismos 1, 2 e 3 (por exemplo 123 ou 13); \"\" desliga "
                       "as três.");
    }
  }
  return steps;
}

}  // namespace

// Only the forces that the force list shows can be ticked.
std::vector<int> forces_of(std::string_view text, const std::vector<ForceEntry>& list) {
  std::vector<int> forces;
  if (trim(text).empty()) return forces;  // "" ticks none
  std::string_view rest = text;
  for (;;) {
    const auto comma = rest.find(',');
    // When no comma is left, find gives npos and substr takes all of the rest. An empty piece, as
    // in "1,,2" or after a final comma, matches no force and is refused below.
    const std::string_view piece = trim(rest.substr(0, comma));
    // Compares texts, not values: "01" does not match force 1.
    const auto entry = std::find_if(list.begin(), list.end(), [&](const ForceEntry& f) {
      return std::to_string(f.force) == piece;
    });
    if (entry == list.end()) {
      std::string available;
      for (const ForceEntry& f : list) {
        available += (available.empty() ? "" : ", ") + std::to_string(f.force);
      }
      throw UsageError("A força global \"" + std::string(piece) +
                       "\" não está na lista da base. Forças disponíveis: " + available + ".");
    }
    forces.push_back(entry->force);
    // Must leave before the next line: npos + 1 wraps to 0, so rest would never shrink and the
    // loop would not end.
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return forces;
}

unsigned threads_of(std::string_view text) {
  const std::int64_t threads = read_integer(text);
  // Checked on the 64-bit value before the cast, since a negative or huge number could otherwise
  // wrap into an acceptable unsigned one.
  if (threads < 1 || threads > 1024)
    throw UsageError("O número de threads deve estar entre 1 e 1024.");
  return static_cast<unsigned>(threads);
}

namespace {

// The filter options over what `form` holds.
void apply_filter_options(const Arguments& arguments, ConfigurationForm& form) {
  // Each option touches the form only when it was given. That lets run_generate apply them a
  // second time over a filter file without resetting what the file set.
  if (auto v = arguments.value("odd")) form.exact_odd = count_option(*v, ODD_CHOICES, "ímpares");
  if (auto v = arguments.value("repeated")) {
    form.exact_repeat = count_option(*v, REPEAT_CHOICES, "repetidas");
  }
  // The filters of the game's numbers, as typed: the reading of the configuration checks them.
  GameFilterTexts& f = form.filters;
  // Pairs each option name with the form text it fills; the name must match the one in
  // filter_options.
  for (auto [name, text] :
       {std::pair{"primes", &f.primes}, std::pair{"fibonacci", &f.fibonacci},
        std::pair{"frame", &f.frame}, std::pair{"multiples-of-3", &f.multiples_of_3},
        std::pair{"sum", &f.sum}, std::pair{"max-run", &f.max_run}, std::pair{"fixed", &f.fixed},
        std::pair{"excluded", &f.excluded}})
    if (auto v = arguments.value(name)) *text = *v;
  for (const std::string& option : arguments.values("column")) apply_column(option, form);
  // A later rule for the same quadrant replaces its mode, but its value only if the rule brings
  // one or completes the quadrant.
  for (const std::string& option : arguments.values("quadrant")) apply_quadrant(option, form);
  if (auto v = arguments.value("lunar")) {
    form.lunar_selection = choose(*v, LUNAR_SELECTION_CHOICES, "a fase lunar");
  }
  if (auto v = arguments.value("lunar-mode")) {
    form.lunar_mode = choose(*v, LUNAR_MODE_CHOICES, "o modo lunar");
  }
  if (auto v = arguments.value("rule")) form.rule_11_22 = choose(*v, RULE_CHOICES, "a regra 11–22");
  if (auto v = arguments.value("steps")) {
    // All three steps are set together: --steps 13 also turns step 2 off, even if a filter file
    // had it on.
    const ActiveSteps steps = steps_of(*v);
    form.step_1 = steps.first;
    form.step_2 = steps.second;
    form.step_3 = steps.third;
  }
  if (auto v = arguments.value("quantity")) form.result_quantity = *v;
  if (auto v = arguments.value("lunar-minimum")) form.lunar_minimum = *v;
}

}  // namespace

// The result is not ready to read: the event and the ticked forces depend on the base, and
// run_generate fills them in.
ConfigurationForm configuration_form(const Arguments& arguments) {
  // The choices of the lists first: a value the tab does not offer is refused before any read.
  ConfigurationForm form;
  apply_filter_options(arguments, form);
  return form;
}

namespace {

int run_generate(const Arguments& arguments) {
  if (arguments.positional.size() != 1) {
    throw UsageError("Uso: dezamar-cli generate BASE [opções]; veja dezamar-cli --help.");
  }
  if (arguments.has("json") && arguments.has("details")) {
    throw UsageError("As opções --json e --details não podem ser usadas juntas.");
  }

  ConfigurationForm form = configuration_form(arguments);
  std::optional<std::int64_t> detail_number;
  // Only the number is read here; whether such a game exists is known after the generation.
  if (auto v = arguments.value("details")) detail_number = read_integer(*v);
  RunOptions options;  // every core unless told otherwise
  if (auto v = arguments.value("threads")) options.threads = threads_of(*v);
  std::optional<Filters> filters;
  if (auto v = arguments.value("filters")) filters = read_filter_file(file_argument(*v));

  const BaseSnapshot snapshot = read_base(arguments.positional[0], true);
  // Refers into the snapshot, which must stay alive while the statistics are in use.
  const Stats& stats = *snapshot.stats;

  // The suggested next event, as a reload writes it into the tab.
  const NextEvent next = next_event_suggestion(stats);
  form.future_number = std::to_string(next.number);
  form.future_date = next.date;
  // Each option replaces its own half of the suggestion, so --number alone keeps the suggested
  // date.
  if (auto v = arguments.value("number")) form.future_number = *v;
  if (auto v = arguments.value("date")) form.future_date = *v;

  const std::vector<ForceEntry> list = force_list(stats);
  form.ticked_forces = default_ticked_forces(stats);
  if (filters) {
    // The file's filters as the tab's "Abrir filtros…" sets them, and the options over them.
    std::vector<int> available;
    for (const ForceEntry& entry : list) available.push_back(entry.force);
    const std::vector<int> dropped = form.apply(*filters, available);
    // Needed again because form.apply may have overwritten what configuration_form took from the
    // options.
    apply_filter_options(arguments, form);
    // With --forces the file's forces are replaced just below, so the dropped ones no longer
    // matter.
    if (!dropped.empty() && !arguments.has("forces")) {
      // Sends out buffered output first, to keep the order when both streams share a terminal. The
      // warning goes to stderr, so it never mixes with a JSON document.
      std::fflush(stdout);
      std::fprintf(stderr, "%s\n", dropped_forces_text(dropped).c_str());
    }
  }
  // Comes after the defaults and the file, and replaces their ticks rather than adding to them.
  if (auto v = arguments.value("forces")) form.ticked_forces = forces_of(*v, list);

  const Configuration configuration = form.read();
  const GenerationResult result = run_generation(configuration, stats, options);
  const std::vector<ScoreRecord>& records = result.records;
  const std::string summary = summary_text(result.metadata, records.size());

  std::optional<std::size_t> details;
  if (detail_number) {
    const std::int64_t k = *detail_number;
    // Testing k < 1 first keeps a negative number out of the unsigned cast. With no games every K
    // is refused, and as this precedes the saves, a wrong K writes no file.
    if (k < 1 || static_cast<std::size_t>(k) > records.size()) {
      throw UsageError("O jogo " + std::to_string(k) + " não existe: a geração apresentou " +
                       std::to_string(records.size()) + " jogos.");
    }
    // K counts from 1, the records from 0: --details 1 shows records[0].
    details = static_cast<std::size_t>(k - 1);
  }
  // Neither save may land on the base that was read.
  const std::filesystem::path base = platform::path_of(snapshot.path_text);
  // Saving comes before any printing, so a save that throws leaves no result on the output.
  if (auto v = arguments.value("save")) save_games(file_argument(*v), records, base);
  if (auto v = arguments.value("csv")) save_results_csv(file_argument(*v), records, base);

  if (arguments.has("json")) {
    // Written game by game: the document never stands whole in memory.
    JsonObjectWriter out(print);
    // Members are sent in the order of these calls, and finish() has to come last to close the
    // object.
    out.member("configuration", configuration_json(configuration));
    out.member("metadata", metadata_json(result.metadata));
    out.member("summary", summary);
    out.begin_array("games");
    for (std::size_t i = 0; i < records.size(); ++i)
      out.element([&](JsonText& json) {
        // The row number passed is i + 1, the same number that --details takes.
        write_game_json(json, records[i], result_cells(records[i], i + 1));
      });
    out.end_array();
    out.finish();
    return 0;
  }
  if (details) {
    print(details_text(records[*details]) + "\n");
    return 0;
  }
  std::string out = summary + "\n";
  // An estimate of 160 bytes a row to spare reallocations; longer rows still fit, as the string
  // grows.
  out.reserve(records.size() * 160);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto cells = result_cells(records[i], i + 1);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out.push_back('\t');
      out += cells[c];
    }
    out.push_back('\n');
  }
  print(out);
  return 0;
}

}  // namespace

// A const at namespace scope is private to its source file unless declared extern. run_generate
// and its options stay private and are reached through this object.
extern const Command GENERATE_COMMAND = {"generate", &GENERATE_OPTIONS, run_generate,
                                         R"(  generate BASE [opções]
      Gera todos os eventos compatíveis. Mostra o resumo e uma linha por jogo com as 15
      colunas da tabela de resultados, separadas por tabulação.
      --number N           número do concurso futuro (padrão: último concurso + 1)
      --date DATA          data futura AAAA-MM-DD (padrão: o dia seguinte ao último concurso)
      --quantity Q         quantidade final apresentada (padrão 50; no máximo 5000 são mantidos)
      --odd K              dezenas ímpares: 6, 7, 8 ou 9 (padrão 7), uma faixa (6-9) ou livre
      --repeated R         dezenas repetidas do último concurso: 7, 8, 9 ou 10 (padrão 9),
                           uma faixa (7-10) ou livre (todos os 3.268.760 jogos)
      --primes A-B         quantos primos (2 3 5 7 11 13 17 19 23), de 0 a 9
      --fibonacci A-B      quantos de Fibonacci (1 2 3 5 8 13 21), de 0 a 7
      --frame A-B          quantas na moldura do volante (1-6, 10, 11, 15, 16, 20-25)
      --multiples-of-3 A-B quantos múltiplos de 3, de 0 a 8
      --sum A-B            soma das 15 dezenas, de 120 a 270
      --max-run A-B        maior sequência de dezenas consecutivas, de 1 a 15
      --column N=A-B       quantas na coluna N do volante (N, N+5, …, N+20), de 0 a 5
                           (pode repetir)
      --fixed "LISTA"      dezenas que todo jogo deve ter (até 15)
      --excluded "LISTA"   dezenas que nenhum jogo pode ter (até 10)
                           Uma faixa também pode ser um só número (--primes 5).
      --quadrant "Quadrante N=MODO[:VALOR]"
                           regra de um quadrante (pode repetir); MODO: "Livre", "Quantidade
                           exata" ou "Quadrante completo" (livre, exata, completo);
                           exemplo: --quadrant "Quadrante 3=Quantidade exata:2"
      --lunar FASE         "Desativada", "Automática pela data futura" (padrão), "Lua Nova",
                           "Lua Crescente", "Lua Cheia", "Lua Minguante"
                           (desativada, auto, nova, crescente, cheia, minguante)
      --lunar-mode MODO    "Apenas pontuar" (padrão) ou "Filtrar obrigatoriamente"
                           (pontuar, filtrar)
      --lunar-minimum X    nota lunar mínima de 0 a 100 (padrão 50.0)
      --rule OPÇÃO         "Livre" (padrão), "11 e 22 juntos", "Somente 11", "Somente 22",
                           "Pelo menos um", "Nenhum dos dois"
                           (livre, juntos, somente-11, somente-22, pelo-menos-um, nenhum)
      --steps 123          etapas ativas (padrão 123; "" desliga as três)
      --forces 1,2,11      forças globais aceitas (padrão: as de participação de pelo menos
                           9% na base; "" não marca nenhuma)
      --save ARQUIVO       salva também os jogos gerados, um por linha
      --csv ARQUIVO        exporta a tabela de resultados em CSV (";", vírgula decimal,
                           UTF-8 com BOM) para abrir numa planilha
      --details K          mostra os detalhes do jogo K (1 = o melhor) em vez da tabela
      --json               um documento JSON em vez do texto
      --threads N          quantas threads a geração usa (padrão: todos os núcleos)
      --filters ARQUIVO    lê os filtros de um arquivo salvo por "Salvar filtros…" na janela;
                           as demais opções têm precedência sobre o arquivo; uma força do
                           arquivo que a base não tem é avisada na saída de erro e desmarcada
)"};

}  // namespace dezamar::cli
