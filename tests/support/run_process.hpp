#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dezamar::test {

// A program started by start_process (a pid on POSIX, a process handle on Windows; -1 when it
// could not start).
struct Process {
  std::intptr_t native = -1;
};

// Starts the program (argv[0]) with its arguments, standard output and error going to the two
// files, without waiting for it.
Process start_process(const std::vector<std::string>& argv, const std::filesystem::path& out,
                      const std::filesystem::path& err);
// Waits for it to end and gives its exit status (-1 when it did not start or did not exit
// normally).
int wait_process(const Process& process);

}  // namespace dezamar::test
