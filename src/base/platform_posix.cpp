// The platform layer on POSIX systems: descriptors, non-blocking opens checked with fstat,
// pread, flock, fsync, ftruncate and rename.

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>
#include <system_error>
#include <thread>

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/platform.hpp"

namespace dezamar {

const std::string_view LINE_BREAK = "\n";

namespace fs = std::filesystem;

namespace {

int fd_of(const FileHandle& file) {
  return static_cast<int>(file.native());
}

// The system's description of `error`, then the path: "Permission denied: /x/base.txt".
std::string system_error_text(int error, const fs::path& path) {
  return std::system_category().message(error) + ": " + platform::text_of(path);
}

bool holds_nul(const fs::path& path) {
  return path.native().find('\0') != std::string::npos;
}

// Writes every byte at the descriptor's position; gives 0 or the errno that stopped it.
int write_all(int fd, std::string_view bytes) {
  // Past the process's file-size limit a write fails with EFBIG, and the rollback runs, instead
  // of the signal ending the process with the file torn.
  static const bool size_signal_ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)size_signal_ignored;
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

// The file that is really replaced: through symlinks, their final target, which a dangling link
// names too (a plain write through the link would create it).
fs::path replaced_path(const fs::path& path) {
  fs::path target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
    const fs::path link = fs::read_symlink(target, error);
    if (error) throw Error(system_error_text(error.value(), path));
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  throw Error(system_error_text(ELOOP, path));
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (is_open()) ::close(static_cast<int>(native_));
    native_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (is_open()) ::close(static_cast<int>(native_));
}

void FileHandle::close(const fs::path& path) {
  if (!is_open()) return;
  if (::close(static_cast<int>(release())) != 0) throw Error(system_error_text(errno, path));
}

OpenedFile open_regular_file(const fs::path& path, FileAccess access) {
  OpenedFile opened;
  // The system would stop reading the name at the NUL and open another file.
  if (holds_nul(path)) return opened;
  const int flags = access == FileAccess::read ? O_RDONLY : O_RDWR | O_APPEND;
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
  FileHandle file(fd);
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

std::string read_snapshot(const FileHandle& file, const fs::path& path) {
  const auto size = static_cast<std::size_t>(file_size(file, path));
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(fd_of(file), bytes.data() + done, size - done, static_cast<off_t>(done));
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

std::uint64_t file_size(const FileHandle& file, const fs::path& path) {
  struct stat status {};
  if (::fstat(fd_of(file), &status) != 0) throw Error(system_error_text(errno, path));
  return static_cast<std::uint64_t>(status.st_size);
}

std::string missing_file_text(const fs::path& path) {
  return system_error_text(ENOENT, path);
}

bool try_lock_exclusive(const FileHandle& file, const fs::path& path) {
  for (;;) {
    if (::flock(fd_of(file), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) throw Error(system_error_text(errno, path));
  }
}

bool path_names_file(const fs::path& path, const FileHandle& file) {
  struct stat named {};
  struct stat open {};
  return !holds_nul(path) && ::stat(path.c_str(), &named) == 0 &&
         ::fstat(fd_of(file), &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

void truncate_durably(const FileHandle& file, const fs::path& path, std::uint64_t length) {
  int error = 0;
  do {
    error = ::ftruncate(fd_of(file), static_cast<off_t>(length)) == 0 ? 0 : errno;
  } while (error == EINTR);
  if (error == 0 && ::fsync(fd_of(file)) != 0) error = errno;
  if (error != 0) throw Error(system_error_text(error, path));
}

void append_durably(const FileHandle& file, const fs::path& path, std::string_view bytes,
                    std::uint64_t former_length) {
  const int fd = fd_of(file);
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) {
    if (::ftruncate(fd, static_cast<off_t>(former_length)) == 0) ::fsync(fd);
    throw Error(system_error_text(error, path));
  }
}

bool same_file(const fs::path& a, const fs::path& b) {
  if (holds_nul(a) || holds_nul(b)) return false;
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void replace_file_bytes(const fs::path& path, std::string_view bytes) {
  if (holds_nul(path)) throw Error(system_error_text(EINVAL, path));
  const fs::path target = replaced_path(path);

  struct stat former {};
  const bool existed = ::stat(target.c_str(), &former) == 0;
  if (existed && S_ISDIR(former.st_mode)) throw Error(system_error_text(EISDIR, path));
  if (existed && !S_ISREG(former.st_mode)) throw Error(not_regular_text(path));
  const std::string kept = existed ? "\nO arquivo anterior foi mantido sem alteração." : "";
  if (existed) {
    // A file the user may not write is refused as a plain write would refuse it.
    int probe = -1;
    do {
      probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (probe < 0 && errno == EINTR);
    if (probe < 0) throw Error(system_error_text(errno, path) + kept);
    ::close(probe);
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  remove_stale_temporaries(folder);
  const fs::path temporary = temporary_in(folder);
  int fd = -1;
  do {
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Error(system_error_text(errno, path) + kept);
  FileHandle file(fd);

  int error = write_all(fd, bytes);
  // The replaced file keeps its permissions.
  if (error == 0 && existed && ::fchmod(fd, former.st_mode & 07777) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error == 0 && ::close(static_cast<int>(file.release())) != 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    throw Error(system_error_text(error, path) + kept);
  }
  // The rename itself reaches the disk with the folder.
  const FileHandle folder_file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_file.is_open()) ::fsync(fd_of(folder_file));
}

namespace platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

void prepare_standard_streams() {}

bool standard_error_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

std::int64_t process_id() {
  return ::getpid();
}

bool process_is_running(std::int64_t id) {
  if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return false;
  // A process of another user answers EPERM: it runs.
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

unsigned usable_cores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

std::tm local_time(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return local;
}

}  // namespace platform
}  // namespace dezamar
