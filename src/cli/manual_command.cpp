// dezamar-cli manual: the manual of the filters, as the window's manual tab shows it.

#include "cli/cli.hpp"
#include "generation/manual.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> MANUAL_OPTIONS = {};

int run_manual(const Arguments& arguments) {
  if (!arguments.positional.empty()) throw UsageError("Uso: dezamar-cli manual");
  print(std::string(MANUAL_TEXT) + "\n");
  return 0;
}

}  // namespace

extern const Command MANUAL_COMMAND = {"manual", &MANUAL_OPTIONS, run_manual,
                                       R"(  manual
      Mostra o manual dos filtros, o mesmo da aba "Manual e atualizar base".
)"};

}  // namespace dezamar::cli
