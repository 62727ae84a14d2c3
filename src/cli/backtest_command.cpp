// dezamar-cli backtest: the walk over the history, how each real draw would have fared in the
// run on the base cut before it, beside what chance gives.

#include <cstdio>

#include "base/platform.hpp"
#include "base/typed_values.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"
#include "validation/walk.hpp"
#include "validation/walk_table.hpp"
#include "validation/walk_texts.hpp"

namespace dezamar::cli {

namespace {

// The braces with a name alone keep takes_value at its default of true, so of the five options
// added here only --json stands without a value.
const std::vector<OptionSpec> BACKTEST_OPTIONS = [] {
  std::vector<OptionSpec> options = filter_options();
  options.insert(options.end(), {{"last"}, {"from"}, {"to"}, {"threads"}, {"json", false}});
  return options;
}();

// An absent option stays nullopt, so the range can tell "not given" from a number such as 0.
std::optional<std::int64_t> integer_option(const Arguments& arguments, std::string_view name) {
  const std::optional<std::string> v = arguments.value(name);
  if (!v) return std::nullopt;
  return read_integer(*v);
}

// Rewrites one line of the terminal: "Validando no histórico: 37 de 100 concursos".
void show_progress(std::size_t done, std::size_t total) {
  // The carriage return goes back to the start of the line, so each call writes over the one
  // before. The newline comes only with the last count, and the flush shows a line that has not
  // ended yet. Standard error keeps this out of the results on standard output.
  std::fprintf(stderr, "\r%s", progress_text(done, total).c_str());
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// The filters, the range and the thread count are read before the base, so a mistake in them is
// reported without loading the file. --forces has to wait, since its ticks refer to a list worked
// out from the base.
int run_backtest(const Arguments& arguments) {
  if (arguments.positional.size() != 1) {
    throw UsageError("Uso: dezamar-cli backtest BASE [opções]; veja dezamar-cli --help.");
  }
  WalkSettings settings;
  settings.form = configuration_form(arguments);
  WalkRange range;
  range.last = integer_option(arguments, "last");
  range.from = integer_option(arguments, "from");
  range.to = integer_option(arguments, "to");
  // Only the mixture is refused here. A lone --from or --to passes this test and goes to
  // walk_history as it is.
  if (range.last && (range.from || range.to)) {
    throw UsageError("Use --last K ou --from N --to M, não os dois.");
  }
  WalkControl control;
  if (auto v = arguments.value("threads")) control.threads = static_cast<int>(threads_of(*v));
  // With standard error sent to a file, no progress is set, and the file gets no carriage returns.
  if (platform::standard_error_is_terminal()) control.progress = show_progress;

  // Kept as a local until the end of the run, because stats below is a reference to what it holds.
  const BaseSnapshot snapshot = read_base(arguments.positional[0], true);
  const Stats& stats = *snapshot.stats;
  // Ticks are taken from the force list of the base as read, as the tab offers them.
  if (auto v = arguments.value("forces")) settings.forces = forces_of(*v, force_list(stats));

  const std::optional<WalkResult> result = walk_history(stats.events, range, settings, control);
  // This exit prints nothing, unlike a thrown error, whose message run_command_line writes before
  // it returns the same status.
  if (!result) return 2;  // nothing cancels a command-line walk

  if (arguments.has("json")) {
    print(json_text(walk_json(*result)));
    return 0;
  }
  std::string out;
  // The text is gathered whole and printed once, so an error while it is being built leaves
  // standard output empty.
  for (const DrawOutcome& draw : result->draws) out += draw_line(draw) + "\n";
  out += "\n";
  for (const std::string& line : summary_lines(result->summary)) out += line + "\n";
  out += "\n" + std::string(READING_GUIDE) + "\n";
  print(out);
  return 0;
}

}  // namespace

extern const Command BACKTEST_COMMAND = {
    "backtest", &BACKTEST_OPTIONS, run_backtest,
    R"(  backtest BASE [opções de generate] [--last K | --from N --to M] [--threads N] [--json]
      Validação histórica: para cada concurso escolhido, roda a geração sobre a base cortada
      antes dele, com os mesmos filtros (o número e a data futuros passam a ser os dele), e
      mostra se o resultado real passaria nos filtros, sua posição entre os aprovados e os
      acertos dos jogos mantidos, ao lado do que o acaso daria. Sem --forces, cada concurso
      usa as forças marcadas por padrão na base cortada. Uma linha por concurso e o resumo.
      --last K             os últimos K concursos (padrão 100)
      --from N --to M      os concursos de número N a M (cada um precisa de dois antes dele)
      --threads N          quantos núcleos usar (padrão: todos)
      --json               um documento JSON em vez do texto
)"};

}  // namespace dezamar::cli
