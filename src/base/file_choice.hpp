#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dezamar {

// What a file dialog is asked for. Each purpose keeps its own folder: importing a results file
// from Downloads does not move where the games are saved.
enum class FilePurpose { import, games, filters, export_games, chart_image };
inline constexpr std::size_t FILE_PURPOSES = 5;

// The folders the user last chose a file in, one per purpose, for as long as the program runs.
class FolderMemory {
 public:
  // The folder a dialog for `purpose` opens in: the folder last chosen for it, else the folder
  // of the base file, else `home`. Only a folder that exists now: a dialog given a missing one
  // shows its name as the file name.
  std::filesystem::path start_folder(FilePurpose purpose, const std::filesystem::path& base_file,
                                     const std::filesystem::path& home) const;
  // The path a save dialog proposes: `file_name` in the start folder.
  std::filesystem::path proposed_path(FilePurpose purpose, std::string_view file_name,
                                      const std::filesystem::path& base_file,
                                      const std::filesystem::path& home) const;
  // A file was chosen for `purpose`: its folder is where the next dialog for it opens.
  void remember(FilePurpose purpose, const std::filesystem::path& chosen_file);

 private:
  std::array<std::optional<std::filesystem::path>, FILE_PURPOSES> folders_;
};

// The names proposed for saves, after what the file holds.
// "jogos_concurso_3823.txt": the games generated for the future draw.
std::string games_file_name(std::int64_t future_event_number, std::string_view extension);
// "validacao_3723-3822.png", "validacao_percentil_3723-3822.png": a walk over those draws.
std::string validation_file_name(std::string_view what, std::int64_t first, std::int64_t last,
                                 std::string_view extension);
// "filtros_concurso_3823.json" for the future draw typed (a number), "filtros.json" otherwise.
std::string filters_file_name(std::string_view future_number);
// "frequencia_ate_3822.png": a figure of the history up to that draw.
std::string history_file_name(std::string_view what, std::int64_t last_event_number,
                              std::string_view extension);

}  // namespace dezamar
