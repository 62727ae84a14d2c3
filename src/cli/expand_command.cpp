// dezamar-cli expand: the 15-number games of a bet, in the games-file format.

#include "analysis/bets.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "cli/cli.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> EXPAND_OPTIONS = {{"save"}};

int run_expand(const Arguments& arguments) {
  if (arguments.positional.empty()) {
    throw UsageError("Uso: dezamar-cli expand DEZENAS [--save ARQUIVO]");
  }
  std::string typed;
  for (const std::string& piece : arguments.positional) typed += (typed.empty() ? "" : " ") + piece;
  const std::vector<Combination> games = expand_bet(parse_bet(typed));
  const std::string text = games_file_text(games);
  if (const std::optional<std::string> path = arguments.value("save")) {
    // This command reads no base: there is none to keep the save from.
    replace_file(file_argument(*path), text, {});
    print(count_text(static_cast<std::int64_t>(games.size()), "jogo gravado", "jogos gravados",
                     Digits::grouped) +
          " em " + *path + "\n");
    return 0;
  }
  print(text);
  return 0;
}

}  // namespace

extern const Command EXPAND_COMMAND = {"expand", &EXPAND_OPTIONS, run_expand,
                                       R"(  expand DEZENAS [--save ARQUIVO]
      Desdobramento: os jogos de 15 dezenas de uma aposta de 15 a 20 dezenas, um por linha,
      no formato do arquivo de jogos (que check-games confere).
      --save ARQUIVO       grava os jogos no arquivo em vez de mostrá-los
)"};

}  // namespace dezamar::cli
