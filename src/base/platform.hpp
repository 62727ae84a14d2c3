#pragma once

// Every call of the core to the operating system. Paths are UTF-8 in the core (std::filesystem
// paths); the Windows side opens them by their wide form. Failures throw Error with the system's
// own description.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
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

// The calendar fields of a moment in the local time zone.
std::tm local_time(std::time_t moment);

// The whole content of a file, read as one snapshot. Throws Error with the system's text.
std::string read_file(const std::filesystem::path& path);

// Creates the file, or replaces it whole: the bytes go to a temporary file in the same folder,
// flushed to the disk, which is then renamed over the old one; a failure leaves the old file as
// it was. Through a symbolic link, the link's target is replaced. Throws Error ("{system's
// text}: {path}").
void replace_file(const std::filesystem::path& path, std::string_view bytes);

// A file opened for reading and appending; closed on every way out.
class AppendFile {
 public:
  // Throws Error ("{system's text}: {path}") when the file cannot be opened.
  explicit AppendFile(const std::filesystem::path& path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Takes the exclusive lock that the writers of this file share, trying for up to `wait`;
  // false when another holder keeps it that long. Readers need no lock. Closing releases it.
  bool lock(std::chrono::milliseconds wait);
  // The whole content as it is now.
  std::string read_all();
  // Writes the bytes at the end and flushes them to the disk. When that fails part-way, the
  // file is cut back to the length it had before, and Error is thrown with the system's text.
  void append(std::string_view bytes);
  // Closes the file, reporting a failure of the close itself.
  void close();

 private:
  // One attempt at the lock, without waiting.
  bool try_lock();

  std::filesystem::path path_;
  std::intptr_t handle_ = -1;
};

// A path from its UTF-8 text, and back: the core holds paths as UTF-8, whatever the system's own
// notation (wide on Windows).
inline std::filesystem::path path_of(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string text_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Tests only: writes that would make a file longer than this fail as on a full disk (none when
// unset). The test of the rollback uses it on every system.
void set_file_size_limit_for_tests(std::optional<std::uint64_t> limit);

}  // namespace platform
}  // namespace dezamar
