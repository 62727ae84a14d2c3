#include "base/base_file.hpp"

#include <algorithm>
#include <system_error>

#include "base/error.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace fs = std::filesystem;

fs::path entry_path(std::string_view entry_text) {
  const std::string_view text = trim(entry_text);
  // An empty entry names the current directory, which is no regular file.
  return text.empty() ? fs::path(".") : fs::path(std::string(text));
}

bool has_txt_extension(const fs::path& path) {
  const std::string name = path.filename().string();
  const std::size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < first) return false;
  std::string extension = name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".txt";
}

fs::path checked_base_path(std::string_view entry_text) {
  const fs::path path = entry_path(entry_text);
  std::error_code error;
  const auto status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) {
    throw Error("A base TXT não foi encontrada:\n" + path.string());
  }
  if (error) throw Error(error.message());
  if (status.type() != fs::file_type::regular) {
    throw Error("Selecione diretamente o arquivo TXT da base.");
  }
  if (!has_txt_extension(path)) throw Error("A base precisa ser um arquivo com extensão .txt.");
  return path;
}

}  // namespace dezamar
