/*
 * Reads the base file through one descriptor, passes its parsed events to the caller's `choose`,
 * and appends one line for each event that comes back. The chosen events are returned only after
 * the write and fsync succeed. System call failures become an Error carrying the system's message
 * and the path.
 */
#include "importing/append_unlocked.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/error.hpp"

namespace dezamar {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(int error, const fs::path& path) {
  throw Error(std::system_category().message(error) + ": " + path.string());
}

}  // namespace

std::vector<RealEvent> append_real_events_unlocked(
    const fs::path& base_path,
    const std::function<std::vector<RealEvent>(const std::vector<EventRecord>& events)>& choose) {
  std::error_code ec;
  if (!fs::is_regular_file(base_path, ec)) {
    throw Error("O arquivo TXT da base não está disponível.");
  }
  const int fd = ::open(base_path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) fail(errno, base_path);
  // Closes the descriptor on every way out, including an exception thrown by `choose`.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat before {};
  if (::fstat(fd, &before) != 0) fail(errno, base_path);
  std::string bytes(static_cast<std::size_t>(before.st_size), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, base_path);
    // The file ended before the size fstat gave; the resize below drops the unread zero bytes.
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);

  const std::string text = decode_base_text(bytes);
  const std::vector<RealEvent> chosen = choose(load_events_from_bytes(bytes));
  if (chosen.empty()) return chosen;

  // Every line in one write; the line break goes first when the file does not end with one.
  std::string addition;
  // An empty base gets no leading break, so its first line is not blank.
  if (!text.empty() && text.back() != '\n') addition += LINE_BREAK;
  for (const RealEvent& e : chosen) addition += event_line(e.event_number, e.event_date, e.numbers);
  std::size_t written = 0;
  int error = 0;
  while (written < addition.size()) {
    const ssize_t n = ::write(fd, addition.data() + written, addition.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno; EIO stands in, and the loop cannot spin.
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // `error` already holds the first failure's code, since ftruncate and fsync may overwrite errno.
  if (error != 0) {
    // Nothing of the addition stays: the base keeps exactly its former bytes.
    if (::ftruncate(fd, before.st_size) == 0) ::fsync(fd);
    fail(error, base_path);
  }
  return chosen;
}

}  // namespace dezamar
