/*
 * Starts a program with posix_spawn, its output going to files, and later collects its exit status
 * with waitpid; the pid kept in Process links the two calls.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/run_process.hpp"

extern char** environ;

namespace dezamar::test {

Process start_process(const std::vector<std::string>& argv, const std::filesystem::path& out,
                      const std::filesystem::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawn wants writable char pointers; they point into this copy, so it must not change
  // once they are taken.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  const int started =
      posix_spawn(&pid, args[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return Process{started == 0 ? pid : -1};
}

int wait_process(const Process& process) {
  // Passed on to waitpid, -1 would mean any child of this process.
  if (process.native < 0) return -1;
  int status = 0;
  if (::waitpid(static_cast<pid_t>(process.native), &status, 0) < 0) return -1;
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace dezamar::test
