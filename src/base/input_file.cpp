#include "base/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/error.hpp"
#include "base/file_io.hpp"

namespace dezamar {

namespace fs = std::filesystem;

std::string read_input_file(const fs::path& path, std::string_view what, std::uintmax_t max_bytes) {
  const std::string name = "arquivo " + std::string(what);
  OpenedFile opened = open_regular_file(path, O_RDONLY);
  if (opened.outcome == OpenOutcome::not_found) {
    throw Error("O " + name + " não foi encontrado:\n" + path.string());
  }
  if (opened.outcome == OpenOutcome::not_regular) {
    throw Error("Selecione um " + name + ", não uma pasta:\n" + path.string());
  }
  // The size is checked on the open file before a byte is read, and the read takes at most that.
  struct stat status {};
  if (::fstat(opened.file.get(), &status) != 0) throw Error(system_error_text(errno, path));
  if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
    throw Error("O " + name + " passa do limite de " + std::to_string(max_bytes >> 20) + " MB:\n" +
                path.string());
  }
  return read_snapshot(opened.file, path);
}

}  // namespace dezamar
