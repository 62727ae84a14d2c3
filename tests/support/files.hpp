#pragma once

// What the core, command line and window tests share for files and dates.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.hpp"

namespace dezamar::test {

// A whole file's bytes; "" when it cannot be read.
std::string read_text(const std::filesystem::path& path);
// Replaces the file's content with `text`.
void write_text(const std::filesystem::path& path, std::string_view text);

Date ymd(int y, unsigned m, unsigned d);

// Text of the Basic Multilingual Plane as an editor saves it in UTF-16: little-endian or
// big-endian, with the byte-order mark or without.
std::string utf16_bytes(std::string_view utf8, bool little_endian, bool mark);

// The names of the entries of a folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// The message of the error that the call throws, or "(no error)".
template <typename Call>
std::string error_text(Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// A temporary folder of its own, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to the file `name` inside the folder and gives its path.
  std::filesystem::path write(const std::string& name, std::string_view content) const;

 private:
  std::filesystem::path path_;
};

// A full disk, played by the system's file-size limit: while one lives, no file of this process
// (or of a program it starts) grows past `bytes`, and a write beyond fails as on a full disk
// (on POSIX, with EFBIG instead of raising SIGXFSZ). Windows has no such limit: there it does
// nothing, and the tests that need it skip (`available()`).
class FileSizeLimit {
 public:
  static bool available();
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  [[maybe_unused]] std::uint64_t old_limit_ = 0;
  [[maybe_unused]] void (*old_handler_)(int) = nullptr;
};

// Whether a folder's permissions stop this process from writing in it (not for the superuser).
bool permissions_bind();
// Makes a FIFO at `path` (where the system has them); whether it did.
bool make_fifo_at(const std::filesystem::path& path);

}  // namespace dezamar::test
