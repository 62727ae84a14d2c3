#include "base/input_file.hpp"

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/platform.hpp"

namespace dezamar {

namespace fs = std::filesystem;

std::string read_input_file(const fs::path& path, std::string_view what, std::uintmax_t max_bytes) {
  const std::string name = "arquivo " + std::string(what);
  const std::string shown = platform::text_of(path);
  OpenedFile opened = open_regular_file(path, FileAccess::read);
  if (opened.outcome == OpenOutcome::not_found) {
    throw Error("O " + name + " não foi encontrado:\n" + shown);
  }
  if (opened.outcome == OpenOutcome::not_regular) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
      throw Error("Selecione um " + name + ", não uma pasta:\n" + shown);
    }
    // A FIFO, a device (/dev/zero) or a socket: nothing a user saved.
    throw Error("Selecione um " + name + " comum, não uma FIFO ou um dispositivo:\n" + shown);
  }
  // The size is checked on the open file before a byte is read, and the read takes at most that.
  if (file_size(opened.file, path) > max_bytes) {
    throw Error("O " + name + " passa do limite de " + std::to_string(max_bytes >> 20) + " MB:\n" +
                shown);
  }
  return read_snapshot(opened.file, path);
}

}  // namespace dezamar
