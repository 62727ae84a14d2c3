#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "generation/configuration_form.hpp"

namespace dezamar {

// The version written in a filter file that holds a range of odd or repeated numbers or a
// filter of the game's numbers; one that holds none of them is written as version 1, which
// every copy of the program reads. Both versions are read.
inline constexpr int FILTER_FILE_VERSION = 2;
// A filter file is a few hundred bytes; anything near this is not one.
inline constexpr std::uintmax_t FILTER_FILE_MAX_BYTES = 1 << 20;

// "A força global 4 não existe na base carregada e foi desmarcada." (one force), or the same for
// several ("As forças globais 4 e 10 não existem …").
std::string dropped_forces_text(const std::vector<int>& dropped);

// The file's JSON text: an object with "format_version" first, the filters under the names of the
// run's configuration (in version 2 also "filters", every filter of the game's numbers, null when
// off), two spaces a level, a final line feed.
std::string filter_file_text(const Filters& filters);

// Reads a filter file's text; throws Error naming the first thing that is wrong (not JSON, a
// missing or unknown member, a value out of range, a version this program does not read).
Filters parse_filter_file(std::string_view text);

// Reads and checks the file; throws Error naming the file and what is wrong with it.
Filters read_filter_file(const std::filesystem::path& path);

// Creates or replaces the file whole (a failure leaves the former file as it was); throws Error
// with the system's text.
void save_filter_file(const std::filesystem::path& path, const Filters& filters,
                      const std::filesystem::path& base);

}  // namespace dezamar
