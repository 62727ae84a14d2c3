#include "generation/results_csv.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/error.hpp"
#include "generation/results_text.hpp"

namespace dezamar {

namespace {

namespace fs = std::filesystem;

// The columns written with two decimals, which a spreadsheet in Portuguese reads with a comma.
constexpr std::string_view DECIMAL_COLUMNS[] = {"final_index", "first_step",       "lunar_score",
                                                "second_step", "phase_occurrence", "third_step"};

void append_field(std::string& out, std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

[[noreturn]] void fail(int error, const fs::path& path) {
  throw Error(std::system_category().message(error) + ": " + path.string());
}

// Replaces the file at `path` with `bytes` through a temporary file beside it.
void replace_file(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  // Through a link, its target is what gets replaced.
  const fs::path target =
      fs::is_symlink(fs::symlink_status(path, ec)) ? fs::weakly_canonical(path, ec) : path;
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    throw Error("Não é um arquivo comum: " + path.string());
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) fail(errno, path);
  int error = 0;
  for (std::size_t written = 0; written < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  const mode_t mode = exists ? (existing.st_mode & 07777) : [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    fail(error, path);
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

std::string results_csv_text(const std::vector<ScoreRecord>& records) {
  std::array<bool, RESULT_COLUMNS.size()> decimal{};
  for (std::size_t c = 0; c < RESULT_COLUMNS.size(); ++c) {
    decimal[c] = std::find(std::begin(DECIMAL_COLUMNS), std::end(DECIMAL_COLUMNS),
                           RESULT_COLUMNS[c].id) != std::end(DECIMAL_COLUMNS);
  }
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t c = 0; c < RESULT_COLUMNS.size(); ++c) {
    if (c > 0) out.push_back(';');
    append_field(out, RESULT_COLUMNS[c].heading);
  }
  out += "\r\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::array<std::string, 15> cells = result_cells(records[i], i + 1);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out.push_back(';');
      if (decimal[c]) std::replace(cells[c].begin(), cells[c].end(), '.', ',');
      append_field(out, cells[c]);
    }
    out += "\r\n";
  }
  return out;
}

void save_results_csv(const fs::path& path, const std::vector<ScoreRecord>& records) {
  replace_file(path, results_csv_text(records));
}

}  // namespace dezamar
