#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dezamar {

// An open file descriptor, closed on every way out. Every read and write of the program's files
// goes through one.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports the system's error (a delayed write error shows here).
  void close(const std::filesystem::path& path);

 private:
  int fd_ = -1;
};

// How an open of a path that should be a regular file went.
enum class OpenOutcome { opened, not_found, not_regular };

struct OpenedFile {
  OpenOutcome outcome = OpenOutcome::not_found;
  FileDescriptor file;
};

// Opens without blocking (a FIFO or a device never makes the open wait), then checks on the
// descriptor itself that it is a regular file, and only then clears O_NONBLOCK. `flags` are
// open(2)'s access flags (O_RDONLY, O_RDWR | O_APPEND…). Nothing at the path and a path holding
// a NUL give not_found; another error throws Error with the system's text.
OpenedFile open_regular_file(const std::filesystem::path& path, int flags);

// The system's description of `error`, then the path: "Permission denied: /x/base.txt".
std::string system_error_text(int error, const std::filesystem::path& path);

// Reads the file as one snapshot: at most the size it had when this call measured it, so a file
// that grows meanwhile is not followed. Throws Error with the system's text.
std::string read_snapshot(const FileDescriptor& file, const std::filesystem::path& path);

// Opens and reads a regular file whole; fails with the system's description, or with
// "Não é um arquivo comum: {path}" for a folder, a FIFO or a device.
std::string read_file_bytes(const std::filesystem::path& path);

// A small regular file's bytes; nullopt when the file is missing, unreadable, not a regular file
// or larger than `max_size` bytes.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_size);

// Writes every byte at the descriptor's position; gives 0 or the errno that stopped it.
int write_all(int fd, std::string_view bytes);

// Replaces the file whole: the bytes go to a temporary file in the same folder, which is flushed
// to disk and renamed over the old one, so any failure leaves the former file untouched (and no
// temporary behind). A symlink keeps pointing where it did: its target is replaced. A FIFO or a
// device at the path is refused. Throws Error with the system's text, which ends by saying the
// former file was kept.
void replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace dezamar
