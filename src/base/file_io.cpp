#include "base/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "base/error.hpp"

namespace dezamar {

namespace fs = std::filesystem;

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

void FileDescriptor::close(const fs::path& path) {
  if (fd_ < 0) return;
  if (::close(release()) != 0) throw Error(system_error_text(errno, path));
}

std::string system_error_text(int error, const fs::path& path) {
  return std::system_category().message(error) + ": " + path.string();
}

namespace {

std::string not_regular_text(const fs::path& path) {
  return "Não é um arquivo comum: " + path.string();
}

bool holds_nul(const fs::path& path) {
  return path.native().find('\0') != std::string::npos;
}

}  // namespace

OpenedFile open_regular_file(const fs::path& path, int flags) {
  OpenedFile opened;
  // The system would stop reading the name at the NUL and open another file.
  if (holds_nul(path)) return opened;
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return opened;
    // A FIFO with no reader refuses a non-blocking open for writing; a folder refuses writing.
    if (error == ENXIO || error == EISDIR) {
      opened.outcome = OpenOutcome::not_regular;
      return opened;
    }
    throw Error(system_error_text(error, path));
  }
  FileDescriptor file(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) throw Error(system_error_text(errno, path));
  if (!S_ISREG(status.st_mode)) {
    opened.outcome = OpenOutcome::not_regular;
    return opened;
  }
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags < 0 || ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
    throw Error(system_error_text(errno, path));
  }
  opened.outcome = OpenOutcome::opened;
  opened.file = std::move(file);
  return opened;
}

std::string read_snapshot(const FileDescriptor& file, const fs::path& path) {
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw Error(system_error_text(errno, path));
  const auto size = static_cast<std::size_t>(status.st_size);
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(file.get(), bytes.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(system_error_text(errno, path));
    }
    if (n == 0) break;  // the file shrank meanwhile: what was there is the snapshot
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

std::string read_file_bytes(const fs::path& path) {
  OpenedFile opened = open_regular_file(path, O_RDONLY);
  switch (opened.outcome) {
    case OpenOutcome::opened:
      return read_snapshot(opened.file, path);
    case OpenOutcome::not_found:
      throw Error(system_error_text(ENOENT, path));
    case OpenOutcome::not_regular:
      break;
  }
  throw Error(not_regular_text(path));
}

std::optional<std::string> read_small_file(const fs::path& path, std::size_t max_size) {
  try {
    OpenedFile opened = open_regular_file(path, O_RDONLY);
    if (opened.outcome != OpenOutcome::opened) return std::nullopt;
    struct stat status {};
    if (::fstat(opened.file.get(), &status) != 0) return std::nullopt;
    if (static_cast<std::uintmax_t>(status.st_size) > max_size) return std::nullopt;
    std::string bytes = read_snapshot(opened.file, path);
    return bytes;
  } catch (const Error&) {
    return std::nullopt;
  }
}

int write_all(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // no progress: give up rather than spin
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

namespace {

// The file that is really replaced: through symlinks, their final target.
fs::path replaced_path(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
  const fs::path target = fs::weakly_canonical(path, error);
  if (error) throw Error(system_error_text(error.value(), path));
  return target;
}

// A name beside the file that no other save of this process or another one uses.
fs::path temporary_beside(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  fs::path name = path;
  name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return name;
}

}  // namespace

void replace_file(const fs::path& path, std::string_view bytes) {
  if (holds_nul(path)) throw Error(system_error_text(EINVAL, path));
  const fs::path target = replaced_path(path);

  struct stat former {};
  const bool existed = ::stat(target.c_str(), &former) == 0;
  if (existed && S_ISDIR(former.st_mode)) throw Error(system_error_text(EISDIR, path));
  if (existed && !S_ISREG(former.st_mode)) throw Error(not_regular_text(path));
  const std::string kept = existed ? "\nO arquivo anterior foi mantido sem alteração." : "";

  const fs::path temporary = temporary_beside(target);
  int fd = -1;
  do {
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Error(system_error_text(errno, path) + kept);
  FileDescriptor file(fd);

  int error = write_all(fd, bytes);
  // The replaced file keeps its permissions.
  if (error == 0 && existed && ::fchmod(fd, former.st_mode & 07777) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error == 0 && ::close(file.release()) != 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw Error(system_error_text(error, path) + kept);
  }
  // The rename itself reaches the disk with the folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const FileDescriptor folder_file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_file.is_open()) ::fsync(folder_file.get());
}

}  // namespace dezamar
