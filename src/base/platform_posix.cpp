// The platform layer on POSIX systems: descriptors, pread/write, fsync and ftruncate.

#include <fcntl.h>
#include <sys/file.h>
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

void replace_file(const fs::path& path, std::string_view bytes) {
  std::error_code error_code;
  fs::path target = path;
  if (fs::is_symlink(path, error_code)) {
    target = fs::weakly_canonical(path, error_code);
    if (error_code) fail(error_code.value(), path);
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  Descriptor file;
  file.fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (file.fd < 0) fail(errno, path);

  // The new file keeps the old one's permissions, or takes those of a newly created file.
  struct stat old {};
  mode_t mode = 0;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int error = ::fchmod(file.fd, mode) == 0 ? 0 : errno;
  if (error == 0) error = write_all(file.fd, bytes, 0);
  if (error == 0 && ::fsync(file.fd) != 0) error = errno;
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    fail(error, path);
  }
  // The rename itself reaches the disk with the folder.
  Descriptor directory;
  directory.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory.fd >= 0) ::fsync(directory.fd);
}

AppendFile::AppendFile(const fs::path& path) : path_(path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) fail(errno, path_);
  handle_ = fd;
}

AppendFile::~AppendFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool AppendFile::try_lock() {
  for (;;) {
    if (::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) fail(errno, path_);
  }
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
