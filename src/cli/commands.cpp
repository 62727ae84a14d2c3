// The subcommands of dezamar-cli, the help text and the dispatch. A new subcommand is its own
// file, defining its `Command`, and one line in each of the two lists below.

#include <cstdio>
#include <exception>

#include "base/version.hpp"
#include "cli/cli.hpp"

namespace dezamar::cli {

// A const object is private to its file unless declared extern, so both these declarations and the
// definitions carry the word; without it the link would fail.
extern const Command STATS_COMMAND;
extern const Command GENERATE_COMMAND;
extern const Command CHECK_COMMAND;
extern const Command ADD_COMMAND;
extern const Command BACKTEST_COMMAND;
extern const Command IMPORT_COMMAND;
extern const Command CHECK_GAMES_COMMAND;
extern const Command ODDS_COMMAND;
extern const Command EXPAND_COMMAND;
extern const Command WHEEL_COMMAND;
extern const Command FECHAMENTO_COMMAND;
extern const Command MANUAL_COMMAND;

std::span<const Command* const> commands() {
  // Holds addresses only, so the list can be built without the commands themselves being
  // initialised yet. Its order is also that of the names in the unknown-command message.
  static const Command* const ALL[] = {&STATS_COMMAND,       &GENERATE_COMMAND,   &CHECK_COMMAND,
                                       &ADD_COMMAND,         &BACKTEST_COMMAND,   &IMPORT_COMMAND,
                                       &CHECK_GAMES_COMMAND, &ODDS_COMMAND,       &EXPAND_COMMAND,
                                       &WHEEL_COMMAND,       &FECHAMENTO_COMMAND, &MANUAL_COMMAND};
  return ALL;
}

namespace {

constexpr std::string_view HELP_HEAD = R"(Uso: dezamar-cli COMANDO BASE [argumentos] [opções]

Cada comando relê o arquivo TXT da base (BASE) com as mesmas verificações da janela.

Comandos:
)";

constexpr std::string_view HELP_TAIL = R"(  --version
      Mostra a versão do programa.

Erros são escritos na saída de erro, com código de saída 2 (import: também quando o
arquivo não pode ser lido ou a gravação falha; conflitos e linhas recusadas não são erros).
)";

void print_error(const std::string& message) {
  // Flushed first so that results already printed come before the error when both streams go to
  // the same place.
  std::fflush(stdout);
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
}

// "stats, generate, … ou check-games".
std::string command_names() {
  std::string names;
  const auto all = commands();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Only the last name gets " ou " before it: three names read "a, b ou c".
    if (i > 0) names += i + 1 == all.size() ? " ou " : ", ";
    names += all[i]->name;
  }
  return names;
}

}  // namespace

std::string help_text() {
  std::string text(HELP_HEAD);
  for (const Command* command : commands()) {
    text += command->help;
    text += "\n";
  }
  text += HELP_TAIL;
  return text;
}

int run_command_line(std::span<const std::string> args) {
  // Help and version are looked for in all words up to "--", not just the first, so "check BASE
  // --help" prints the help and no base is read. The first such word decides.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h" || arg == "--ajuda") {
      print(help_text());
      return 0;
    }
    if (arg == "--version" || arg == "--versao") {
      print(std::string("dezamar-cli ") + VERSION + "\n");
      return 0;
    }
  }
  // Without dashes the word counts only in first place; further on it may be an ordinary argument,
  // such as a file's name.
  if (!args.empty() && args[0] == "ajuda") {
    print(help_text());
    return 0;
  }
  // Beyond this test args[0] exists, which the lookup below relies on.
  if (args.empty()) {
    print_error("Informe um comando.\n\n" + help_text());
    return 2;
  }
  // Parsing and running both stand inside the try, so a standard exception from either becomes one
  // message and status 2.
  try {
    for (const Command* command : commands()) {
      if (args[0] != command->name) continue;
      // The words are parsed against this command's own table, so an option that only another
      // command has is refused as unknown.
      return command->run(parse_arguments(args.subspan(1), *command->options));
    }
    throw UsageError("Comando desconhecido: \"" + args[0] + "\". Use " + command_names() +
                     " (veja dezamar-cli --help).");
  } catch (const std::exception& error) {
    print_error(error.what());
    return 2;
  }
}

}  // namespace dezamar::cli
