#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/base_snapshot.hpp"
#include "analysis/history_texts.hpp"
#include "base/error.hpp"
#include "generation/configuration_form.hpp"

namespace dezamar::cli {

// A command line that cannot be read: shown like every other error, with the usage hint.
class UsageError : public Error {
 public:
  using Error::Error;
};

struct OptionSpec {
  std::string_view name;  // without the leading "--"
  bool takes_value = true;
  bool repeatable = false;
};

// The arguments of one subcommand: positionals in order, each option's values in order.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>, std::less<>> options;

  bool has(std::string_view name) const { return options.find(name) != options.end(); }
  // The single value of an option, or nullopt when it was not given.
  std::optional<std::string> value(std::string_view name) const;
  const std::vector<std::string>& values(std::string_view name) const;
};

// "--name value" and "--name=value"; "--" ends the options.
Arguments parse_arguments(std::span<const std::string> args, std::span<const OptionSpec> specs);

// A value of one of the tab's lists: its own text, or a short lowercase alias.
struct Choice {
  std::string_view text;
  std::vector<std::string_view> aliases;
};
std::string choose(std::string_view value, std::span<const Choice> choices, std::string_view what);

// The re-read of the base that every subcommand begins with. A subcommand that stands for an
// action of the window (generate, check, add) words the failure as the action's re-read does.
BaseSnapshot read_base(std::string_view entry_text, bool before_action);

// A file named on the command line, from its UTF-8 text (every argument is UTF-8, whatever the
// system). Every file argument goes through here: on Windows a std::string made into a path
// directly would be read in the system's code page and lose every accented letter.
std::filesystem::path file_argument(std::string_view text);

// Writes the whole text to standard output.
void print(std::string_view text);

// The filter options that generate and backtest share (a function, so that the other
// subcommands' tables can be built from it while the program starts).
const std::vector<OptionSpec>& filter_options();
// Those options filled into a configuration form, as the configuration tab's widgets fill one
// (the future draw and the forces aside).
ConfigurationForm configuration_form(const Arguments& arguments);
// The --forces text ("1,2,11"; "" ticks none) as ticks of the base's force list.
std::vector<int> forces_of(std::string_view text, const std::vector<ForceEntry>& list);
// The --threads text: a whole number from 1 to 1024.
unsigned threads_of(std::string_view text);
// The price of one game in centavos: the --price text ("3,50"), or the default price.
std::int64_t price_of(const Arguments& arguments);

// One subcommand: its name, its options, what runs it and its part of the help text. Each is
// defined in its own file and listed once in commands.cpp.
struct Command {
  std::string_view name;
  const std::vector<OptionSpec>* options;
  int (*run)(const Arguments&);
  std::string_view help;
};

// Every subcommand, in the order of the help text.
std::span<const Command* const> commands();
// The whole help text, with every subcommand's part.
std::string help_text();
// The program without its main: the arguments after the program's name give the exit status.
int run_command_line(std::span<const std::string> args);

}  // namespace dezamar::cli
