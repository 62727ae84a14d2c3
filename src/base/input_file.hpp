#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace dezamar {

// The bytes of a file the user chose to read (a results file, a games file), at most
// `max_bytes`. `what` names the file in the messages ("de jogos": "O arquivo de jogos não foi
// encontrado:\n{path}", "Selecione um arquivo de jogos, não uma pasta:\n{path}", "O arquivo de
// jogos passa do limite de {N} MB:\n{path}").
std::string read_input_file(const std::filesystem::path& path, std::string_view what,
                            std::uintmax_t max_bytes);

}  // namespace dezamar
