#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.hpp"
#include "base/file_io.hpp"

namespace dezamar {

// A base larger than this is refused before a byte of it is read: it is more than a million
// draws' lines, far above any real history, and a base this large is surely another file (or one
// with garbage after the history), which the change watch must not read every few seconds.
inline constexpr std::uint64_t MAX_BASE_BYTES = 64u << 20;

// The bytes of an open base file as one snapshot; a file larger than MAX_BASE_BYTES is refused
// with its path, before it is read, and so is a file in UTF-16.
std::string read_base_file(const FileHandle& file, const std::filesystem::path& path);

// The path of the entry text, trimmed, without any check.
std::filesystem::path entry_path(std::string_view entry_text);

// True when the extension of the final name is ".txt" in any case; dots that open the name are
// set aside first, so ".txt" and "..txt" have no extension.
bool has_txt_extension(const std::filesystem::path& path);

// A base file read by a reload: the checked path and the bytes of one snapshot of it.
struct CheckedBase {
  std::filesystem::path path;
  std::string bytes;
};

// The checks of a reload on the text of the path entry, made on the opened file itself so that
// nothing can be swapped in between the check and the read: surrounding whitespace removed (an
// empty text names the current directory), then "A base TXT não foi encontrada:\n{path}",
// "Selecione diretamente o arquivo TXT da base." and "A base precisa ser um arquivo com
// extensão .txt." in this order (a path that holds a NUL gets the last one at once). Then the
// file's bytes, read as one snapshot.
CheckedBase read_checked_base(std::string_view entry_text);

// The same checks without the read. Gives the path.
std::filesystem::path checked_base_path(std::string_view entry_text);

// The checks of a base file's path ("A base não foi encontrada:\n{path}", "Selecione o arquivo
// TXT da base, não uma pasta."), then its bytes as one snapshot.
std::string read_base_bytes(const std::filesystem::path& path);

// Reads, decodes and parses a base file; at least one record.
std::vector<EventRecord> load_events(const std::filesystem::path& path);

// The same, over bytes already read (the reload hashes and parses one read of the file).
std::vector<EventRecord> load_events_from_bytes(std::string_view bytes);

}  // namespace dezamar
