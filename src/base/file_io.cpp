// The file reads that are the same on every system, over the platform's primitives.

#include "base/file_io.hpp"

#include "base/error.hpp"
#include "base/platform.hpp"

namespace dezamar {

namespace fs = std::filesystem;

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
    if (file_size(opened.file, path) > max_size) return std::nullopt;
    return read_snapshot(opened.file, path);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace dezamar
