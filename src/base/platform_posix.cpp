// The platform layer on POSIX systems: descriptors, pread/write, fsync and ftruncate.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/error.hpp"
#include "base/platform.hpp"

namespace dezamar {

const std::string_view LINE_BREAK = "\n";

namespace platform {

namespace {

namespace fs = std::filesystem;

std::optional<std::uint64_t> file_size_limit;

std::string error_text(int error) {
  return std::system_category().message(error);
}

[[noreturn]] void fail(int error, const fs::path& path) {
  throw Error(error_text(error) + ": " + text_of(path));
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string read_from(int fd, const fs::path& path, bool with_path) {
  std::string bytes;
  char buffer[1 << 16];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (with_path) fail(errno, path);
      throw Error(error_text(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return bytes;
}

// Writes every byte, or gives the error that stopped it.
int write_all(int fd, std::string_view bytes, off_t start) {
  std::size_t room = bytes.size();
  if (file_size_limit) {
    const auto limit = static_cast<off_t>(*file_size_limit);
    room =
        start >= limit ? 0 : std::min<std::size_t>(room, static_cast<std::size_t>(limit - start));
  }
  std::size_t written = 0;
  while (written < room) {
    const ssize_t n = ::write(fd, bytes.data() + written, room - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // no progress: give up rather than spin
    written += static_cast<std::size_t>(n);
  }
  return written < bytes.size() ? EFBIG : 0;
}

}  // namespace

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

void prepare_standard_streams() {}

std::tm local_time(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return local;
}

std::string read_file(const fs::path& path) {
  Descriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) throw Error(error_text(errno));
  return read_from(file.fd, path, false);
}

void write_file(const fs::path& path, std::string_view bytes) {
  Descriptor file;
  file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file.fd < 0) fail(errno, path);
  if (const int error = write_all(file.fd, bytes, 0)) fail(error, path);
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) fail(errno, path);
}

AppendFile::AppendFile(const fs::path& path) : path_(path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) fail(errno, path_);
  handle_ = fd;
}

AppendFile::~AppendFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::string AppendFile::read_all() {
  return read_from(static_cast<int>(handle_), path_, true);
}

void AppendFile::append(std::string_view bytes) {
  const int fd = static_cast<int>(handle_);
  struct stat before {};
  if (::fstat(fd, &before) != 0) fail(errno, path_);
  int error = write_all(fd, bytes, before.st_size);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) {
    // Whatever went wrong part-way is cut off again: the file keeps its former content.
    if (::ftruncate(fd, before.st_size) == 0) ::fsync(fd);
    fail(error, path_);
  }
}

void AppendFile::close() {
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  if (::close(fd) != 0) fail(errno, path_);
}

void set_file_size_limit_for_tests(std::optional<std::uint64_t> limit) {
  file_size_limit = limit;
}

}  // namespace platform
}  // namespace dezamar
