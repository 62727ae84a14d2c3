// The file reads that are the same on every system, over the platform's primitives.

#include "base/file_io.hpp"

#include <atomic>
#include <charconv>

#include "base/error.hpp"
#include "base/platform.hpp"

namespace dezamar {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TEMPORARY_PREFIX = ".dezamar-";
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";

}  // namespace

const std::string_view SAVE_OVER_BASE_TEXT =
    "Este arquivo é a base de eventos; escolha outro nome.";

void replace_file(const fs::path& path, std::string_view bytes, const fs::path& protected_base) {
  // same_file is false for a path that does not exist yet, so a new file passes. This must come
  // before replace_file_bytes, which follows symlinks and could reach the base through one.
  if (!protected_base.empty() && same_file(path, protected_base)) {
    throw Error(std::string(SAVE_OVER_BASE_TEXT));
  }
  replace_file_bytes(path, bytes);
}

fs::path temporary_in(const fs::path& folder) {
  // Atomic, so saves on several threads draw different numbers; the process id separates programs
  // running at once.
  static std::atomic<unsigned> counter{0};
  return folder / (std::string(TEMPORARY_PREFIX) + std::to_string(platform::process_id()) + "-" +
                   std::to_string(counter++) + std::string(TEMPORARY_SUFFIX));
}

void remove_stale_temporaries(const fs::path& folder) {
  std::error_code error;
  // A folder that cannot be listed ends the loop quietly: the cleanup must not stop the save that
  // called it.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = platform::text_of(it->path().filename());
    if (!name.starts_with(TEMPORARY_PREFIX) || !name.ends_with(TEMPORARY_SUFFIX)) continue;
    // ".dezamar-{process}-{count}.tmp": the process's id comes first.
    const char* first = name.data() + TEMPORARY_PREFIX.size();
    // The prefix and suffix cannot overlap in a matching name, so first never passes last.
    const char* last = name.data() + name.size() - TEMPORARY_SUFFIX.size();
    std::int64_t process = 0;
    const auto [end_of_id, failed] = std::from_chars(first, last, process);
    // In ".dezamar-412-7.tmp" the parse gives 412 and stops at the second "-". A name without that
    // shape is somebody else's file and is kept.
    if (failed != std::errc() || end_of_id == first || end_of_id == last || *end_of_id != '-') {
      continue;
    }
    // This process's own temporaries are kept because another thread may still be writing one.
    if (process == platform::process_id() || platform::process_is_running(process)) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
}

std::string not_regular_text(const fs::path& path) {
  return "Não é um arquivo comum: " + platform::text_of(path);
}

std::string read_file_bytes(const fs::path& path) {
  OpenedFile opened = open_regular_file(path, FileAccess::read);
  switch (opened.outcome) {
    case OpenOutcome::opened:
      return read_snapshot(opened.file, path);
    case OpenOutcome::not_found:
      throw Error(missing_file_text(path));
    case OpenOutcome::not_regular:
      break;
  }
  throw Error(not_regular_text(path));
}

std::optional<std::string> read_small_file(const fs::path& path, std::size_t max_size) {
  try {
    OpenedFile opened = open_regular_file(path, FileAccess::read);
    if (opened.outcome != OpenOutcome::opened) return std::nullopt;
    // Measured before reading, so a file already over the limit is not loaded; exactly `max_size`
    // bytes is accepted.
    if (file_size(opened.file, path) > max_size) return std::nullopt;
    return read_snapshot(opened.file, path);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace dezamar
