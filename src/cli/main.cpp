// dezamar-cli: every job of the program without the window, over the same core.

#include <string>
#include <vector>

#include "base/platform.hpp"
#include "cli/cli.hpp"

int main(int argc, char** argv) {
  dezamar::platform::prepare_standard_streams();
  const std::vector<std::string> args = dezamar::platform::command_line_arguments(argc, argv);
  return dezamar::cli::run_command_line(args);
}
