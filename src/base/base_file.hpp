#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dezamar {

// The path checks of a reload, on the text of the path entry: surrounding whitespace removed
// (an empty text names the current directory), then "A base TXT não foi encontrada:\n{path}",
// "Selecione diretamente o arquivo TXT da base." and "A base precisa ser um arquivo com
// extensão .txt." in this order. Gives the path.
std::filesystem::path checked_base_path(std::string_view entry_text);

// The path of the entry text, trimmed, without any check.
std::filesystem::path entry_path(std::string_view entry_text);

// True when the extension of the final name is ".txt" in any case; dots that open the name are
// set aside first, so ".txt" and "..txt" have no extension.
bool has_txt_extension(const std::filesystem::path& path);

}  // namespace dezamar
