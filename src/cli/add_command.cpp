// dezamar-cli add: the update form's "VALIDAR E INCLUIR NA BASE".

#include "analysis/history_texts.hpp"
#include "base/append.hpp"
#include "cli/cli.hpp"

namespace dezamar::cli {

namespace {

const std::vector<OptionSpec> ADD_OPTIONS = {};

int run_add(const Arguments& arguments) {
  const auto& p = arguments.positional;
  if (p.size() < 4) throw UsageError("Uso: dezamar-cli add BASE NÚMERO DATA DEZENAS");
  const BaseSnapshot before = read_base(p[0], true);
  std::string numbers;
  for (std::size_t i = 3; i < p.size(); ++i) numbers += (i > 3 ? " " : "") + p[i];
  // The file that the re-read has just loaded, validated again under the writers' lock.
  const RealEvent event = add_real_event(before.path, p[1], p[2], numbers);
  print(added_status_text(event.event_number) + "\n");
  const BaseSnapshot after = read_base(p[0], false);
  print(reloaded_status_text(*after.stats) + "\n" + added_message_text(event.event_number) + "\n");
  return 0;
}

}  // namespace

extern const Command ADD_COMMAND = {"add", &ADD_OPTIONS, run_add, R"(  add BASE NÚMERO DATA DEZENAS
      Valida e inclui um evento real no final do arquivo da base, e relê a base.
)"};

}  // namespace dezamar::cli
