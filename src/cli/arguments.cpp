/*
 * Turns the words after a subcommand's name into positionals and option values, checked against
 * the option table the subcommand hands in, and holds small helpers that the subcommands share.
 * Parsing only stores text: numbers, prices and paths are converted later, when a run function
 * asks for them. Words that break the table's rules end in a UsageError, and so does a value that
 * choose cannot find in its list.
 */
#include <algorithm>
#include <cstdio>

#include "analysis/history_defaults.hpp"
#include "base/platform.hpp"
#include "base/price.hpp"
#include "cli/cli.hpp"

namespace dezamar::cli {

std::optional<std::string> Arguments::value(std::string_view name) const {
  const auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

const std::vector<std::string>& Arguments::values(std::string_view name) const {
  // Static, because a reference is returned: it must stay valid after the call when the option was
  // not given.
  static const std::vector<std::string> none;
  const auto it = options.find(name);
  return it == options.end() ? none : it->second;
}

std::int64_t price_of(const Arguments& arguments) {
  const std::optional<std::string> text = arguments.value("price");
  return text ? read_price(*text) : DEFAULT_GAME_PRICE;
}

Arguments parse_arguments(std::span<const std::string> args, std::span<const OptionSpec> specs) {
  Arguments result;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A word without the two dashes, or too short to name an option, is a positional, so "-5" gets
    // through as it stands.
    if (options_ended || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      result.positional.push_back(arg);
      continue;
    }
    std::string_view name = std::string_view(arg).substr(2);
    std::optional<std::string> inline_value;
    // Cut at the first "=" only: "--a=b=c" has the value "b=c", and "--forces=" has an empty
    // value, which still counts as given.
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      inline_value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    const auto option = std::find_if(specs.begin(), specs.end(),
                                     [&](const OptionSpec& s) { return s.name == name; });
    if (option == specs.end()) throw UsageError("Opção desconhecida: --" + std::string(name) + ".");
    std::string value;
    if (option->takes_value) {
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like: "--last --json" gives last the value
        // "--json", and json is not set.
        value = args[++i];
      } else {
        throw UsageError("A opção --" + std::string(name) + " precisa de um valor.");
      }
    } else if (inline_value) {
      throw UsageError("A opção --" + std::string(name) + " não aceita valor.");
    }
    auto& values = result.options[std::string(name)];
    if (!values.empty() && !option->repeatable) {
      throw UsageError("A opção --" + std::string(name) + " foi informada mais de uma vez.");
    }
    // A flag stores an empty string here, which is what makes has() true for it.
    values.push_back(std::move(value));
  }
  return result;
}

std::string choose(std::string_view value, std::span<const Choice> choices, std::string_view what) {
  // Texts are tried before aliases, so a text wins over an equal alias of an earlier choice. Both
  // must match exactly, and the caller gets the choice's own text either way.
  for (const Choice& choice : choices) {
    if (value == choice.text) return std::string(choice.text);
  }
  for (const Choice& choice : choices) {
    for (std::string_view alias : choice.aliases) {
      if (value == alias) return std::string(choice.text);
    }
  }
  // Appended piece by piece: "\"" + std::string(…) makes g++ -O3 warn of an overlapping copy
  // (-Wrestrict) inside the library.
  std::string message = "Valor desconhecido para ";
  message.append(what).append(": \"").append(value).append("\". Opções: ");
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) message += ", ";
    message.append("\"").append(choices[i].text).append("\"");
  }
  message += '.';
  throw UsageError(message);
}

BaseSnapshot read_base(std::string_view entry_text, bool before_action) {
  try {
    return read_base_snapshot(entry_text);
  } catch (const Error& error) {
    if (!before_action) throw;
    throw Error(reread_failure_text(error.what()));
  }
}

std::filesystem::path file_argument(std::string_view text) {
  return platform::path_of(text);
}

void print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace dezamar::cli
