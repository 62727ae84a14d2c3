#pragma once

// Every call of the core to the operating system goes through this layer: the files in
// base/file_io.hpp, the rest here. Paths are UTF-8 in the core (std::filesystem paths made from
// UTF-8 text); the Windows side opens them by their wide form. One implementation a system:
// platform_posix.cpp and platform_windows.cpp.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dezamar {

// The platform's line break, written at the end of an appended line.
extern const std::string_view LINE_BREAK;

namespace platform {

// The program's arguments (without its name) as UTF-8 texts, whatever the system's own encoding.
std::vector<std::string> command_line_arguments(int argc, char** argv);
// Standard output and error take the program's bytes as they are (UTF-8, "\n" line ends), and a
// console shows them as UTF-8.
void prepare_standard_streams();
// Whether standard error is a terminal (where a progress line can be redrawn).
bool standard_error_is_terminal();

// This process's id, and whether a process of that id runs now.
std::int64_t process_id();
bool process_is_running(std::int64_t id);

// The cores this process may run on, at least 1: its affinity, which `taskset` and a container
// held to a few cores narrow (the library's count is every core of the machine).
unsigned usable_cores();

// The calendar fields of a moment in the local time zone.
std::tm local_time(std::time_t moment);

// A path from its UTF-8 text, and back: the core holds paths as UTF-8, whatever the system's own
// notation (wide on Windows).
inline std::filesystem::path path_of(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string text_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
}  // namespace dezamar
