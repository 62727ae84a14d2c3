#include "base/input_file.hpp"

#include "base/error.hpp"
#include "base/event.hpp"

namespace dezamar {

namespace fs = std::filesystem;

std::string read_input_file(const fs::path& path, std::string_view what, std::uintmax_t max_bytes) {
  const std::string name = "arquivo " + std::string(what);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) {
    throw Error("O " + name + " não foi encontrado:\n" + path.string());
  }
  if (error) throw Error(error.message() + ": " + path.string());
  if (status.type() != fs::file_type::regular) {
    throw Error("Selecione um " + name + ", não uma pasta:\n" + path.string());
  }
  const auto too_large = [&] {
    return Error("O " + name + " passa do limite de " + std::to_string(max_bytes >> 20) + " MB:\n" +
                 path.string());
  };
  // The size is checked before the read and again after it, for a file that grew meanwhile.
  if (fs::file_size(path, error) > max_bytes && !error) throw too_large();
  std::string bytes = read_file_bytes(path);
  if (bytes.size() > max_bytes) throw too_large();
  return bytes;
}

}  // namespace dezamar
