/*
 * Settles where a file dialog opens and what name a save proposes. remember keeps the parent
 * folder of a chosen file in the slot of its purpose; start_folder tries that slot first, then
 * falls back, and proposed_path joins the result to a file name. The name builders are free
 * functions over joined_name and touch neither the disk nor the remembered folders.
 */
#include "base/file_choice.hpp"

#include <system_error>

namespace dezamar {

namespace {

// The error_code overload makes a missing or unreachable path count as no folder instead of
// throwing.
bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// An empty part is dropped together with its separator, so no name ends in a stray "_" or ".".
std::string joined_name(std::string_view stem, std::string_view rest, std::string_view extension) {
  std::string name(stem);
  if (!rest.empty()) name += "_" + std::string(rest);
  if (!extension.empty()) name += "." + std::string(extension);
  return name;
}

}  // namespace

std::filesystem::path FolderMemory::start_folder(FilePurpose purpose,
                                                 const std::filesystem::path& base_file,
                                                 const std::filesystem::path& home) const {
  const std::optional<std::filesystem::path>& remembered =
      folders_[static_cast<std::size_t>(purpose)];
  // Checked at each call, since a remembered folder may have been deleted. It is passed over, not
  // cleared, and serves again if it comes back.
  if (remembered && is_folder(*remembered)) return *remembered;
  if (const std::filesystem::path base_folder = base_file.parent_path(); is_folder(base_folder)) {
    return base_folder;
  }
  if (is_folder(home)) return home;
  return {};
}

std::filesystem::path FolderMemory::proposed_path(FilePurpose purpose, std::string_view file_name,
                                                  const std::filesystem::path& base_file,
                                                  const std::filesystem::path& home) const {
  const std::filesystem::path folder = start_folder(purpose, base_file, home);
  const std::filesystem::path name = std::filesystem::u8path(file_name);
  return folder.empty() ? name : folder / name;
}

void FolderMemory::remember(FilePurpose purpose, const std::filesystem::path& chosen_file) {
  const std::filesystem::path folder = chosen_file.parent_path();
  // A bare file name has no parent, and leaves the former folder in place.
  if (!folder.empty()) folders_[static_cast<std::size_t>(purpose)] = folder;
}

std::string games_file_name(std::int64_t future_event_number, std::string_view extension) {
  return joined_name("jogos_concurso", std::to_string(future_event_number), extension);
}

std::string validation_file_name(std::string_view what, std::int64_t first, std::int64_t last,
                                 std::string_view extension) {
  const std::string range = std::to_string(first) + "-" + std::to_string(last);
  return joined_name(what.empty() ? std::string("validacao") : "validacao_" + std::string(what),
                     range, extension);
}

std::string filters_file_name(std::string_view future_number) {
  const std::size_t first = future_number.find_first_not_of(" \t");
  const std::size_t last = future_number.find_last_not_of(" \t");
  // Blank text gives npos and an empty number. For " 3823 " first is 1 and last is 4, so four
  // characters are kept.
  const std::string_view number = first == std::string_view::npos
                                      ? std::string_view()
                                      : future_number.substr(first, last - first + 1);
  // A sign, an inner space or a tenth digit falls back to the plain name; leading zeros stay as
  // typed.
  const bool digits = !number.empty() && number.size() <= 9 &&
                      number.find_first_not_of("0123456789") == std::string_view::npos;
  return digits ? joined_name("filtros_concurso", number, "json") : "filtros.json";
}

std::string history_file_name(std::string_view what, std::int64_t last_event_number,
                              std::string_view extension) {
  return joined_name(what, "ate_" + std::to_string(last_event_number), extension);
}

}  // namespace dezamar
