#include "base/base_file.hpp"

#include <algorithm>

#include "base/base_format.hpp"
#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/platform.hpp"
#include "base/typed_values.hpp"
#include "base/unicode.hpp"

namespace dezamar {

namespace fs = std::filesystem;

namespace {

// The two wordings of the one path check: a reload's, and a plain load's.
struct PathMessages {
  const char* not_found;  // followed by the path
  const char* not_regular;
};

constexpr PathMessages RELOAD_MESSAGES{"A base TXT não foi encontrada:\n",
                                       "Selecione diretamente o arquivo TXT da base."};
constexpr PathMessages LOAD_MESSAGES{"A base não foi encontrada:\n",
                                     "Selecione o arquivo TXT da base, não uma pasta."};

constexpr const char* NOT_TXT = "A base precisa ser um arquivo com extensão .txt.";

// Opens the base for reading: nothing there, or no regular file, fails with the messages given.
FileHandle open_base(const fs::path& path, const PathMessages& messages) {
  OpenedFile opened = open_regular_file(path, FileAccess::read);
  switch (opened.outcome) {
    case OpenOutcome::opened:
      return std::move(opened.file);
    case OpenOutcome::not_found:
      throw Error(messages.not_found + platform::text_of(path));
    case OpenOutcome::not_regular:
      break;
  }
  throw Error(messages.not_regular);
}

// The reload's checks; gives the open file.
FileHandle open_checked_base(const fs::path& path) {
  // The system would stop reading the name at the NUL and open another file than the one whose
  // extension was checked.
  if (path.native().find('\0') != std::string::npos) throw Error(NOT_TXT);
  FileHandle file = open_base(path, RELOAD_MESSAGES);
  if (!has_txt_extension(path)) throw Error(NOT_TXT);
  return file;
}

}  // namespace

std::string read_base_file(const FileHandle& file, const fs::path& path) {
  if (file_size(file, path) > MAX_BASE_BYTES) {
    throw Error("A base passa do limite de " + std::to_string(MAX_BASE_BYTES >> 20) +
                " MB (mais de um milhão de concursos) e não foi lida; confira se é mesmo o "
                "arquivo da base:\n" +
                platform::text_of(path));
  }
  std::string bytes = read_snapshot(file, path);
  // Read as UTF-8 it holds no record, and an append in UTF-8 would make it neither.
  if (utf16_order(bytes)) {
    throw Error(
        "A base está em UTF-16 e não foi lida: salve-a como texto UTF-8 (o formato do Bloco de "
        "Notas \"UTF-8\") para usá-la:\n" +
        platform::text_of(path));
  }
  return bytes;
}

fs::path entry_path(std::string_view entry_text) {
  const std::string_view text = trim(entry_text);
  // An empty entry names the current directory, which is no regular file.
  return text.empty() ? fs::path(".") : platform::path_of(text);
}

bool has_txt_extension(const fs::path& path) {
  const std::string name = platform::text_of(path.filename());
  const std::size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < first) return false;
  std::string extension = name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".txt";
}

CheckedBase read_checked_base(std::string_view entry_text) {
  CheckedBase base;
  base.path = entry_path(entry_text);
  const FileHandle file = open_checked_base(base.path);
  base.bytes = read_base_file(file, base.path);
  return base;
}

fs::path checked_base_path(std::string_view entry_text) {
  const fs::path path = entry_path(entry_text);
  open_checked_base(path);
  return path;
}

std::string read_base_bytes(const fs::path& path) {
  return read_base_file(open_base(path, LOAD_MESSAGES), path);
}

std::vector<EventRecord> load_events_from_bytes(std::string_view bytes) {
  std::vector<EventRecord> records = parse_event_text(decode_base_text(bytes));
  if (records.empty()) {
    throw Error("O arquivo foi localizado, mas nenhum evento válido foi encontrado.");
  }
  return records;
}

std::vector<EventRecord> load_events(const fs::path& path) {
  return load_events_from_bytes(read_base_bytes(path));
}

}  // namespace dezamar
