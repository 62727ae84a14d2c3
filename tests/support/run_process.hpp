#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dezamar::test {

// Runs the program (argv[0]) with its arguments, standard output and error going to the two
// files, and gives its exit status (-1 when it could not start or did not exit normally).
int run_process(const std::vector<std::string>& argv, const std::filesystem::path& out,
                const std::filesystem::path& err);

}  // namespace dezamar::test
