#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generation/run.hpp"
#include "generation/score.hpp"

namespace dezamar {

struct ResultColumn {
  std::string_view id;
  std::string_view heading;
  int width;
  bool centred;
};
inline constexpr std::array<ResultColumn, 15> RESULT_COLUMNS = {{
    {"position", "Posição", 60, true},
    {"final_index", "Índice final", 85, true},
    {"lunar_score", "Nota lunar", 80, true},
    {"phase", "Fase utilizada", 115, true},
    {"phase_occurrence", "Ocorrência lunar", 105, true},
    {"first_step", "1ª etapa", 75, true},
    {"second_step", "2ª etapa", 75, true},
    {"third_step", "3ª etapa", 75, true},
    {"numbers", "15 dezenas", 390, false},
    {"odd", "Ímpares", 60, true},
    {"repeated", "Repetidas", 70, true},
    {"rule", "Regra 11–22", 120, true},
    {"force", "Força global", 80, true},
    {"sum", "Soma", 55, true},
    {"quadrants", "Quadrantes 1–5", 110, true},
}};

// The 15 cell texts of a results-table row; position is the rank, 1 for the best.
std::array<std::string, 15> result_cells(const ScoreRecord& record, std::size_t position);

// The details window's text: 32 lines joined by LF, no LF after the last.
std::string details_text(const ScoreRecord& record);

// "{examined} combinações analisadas integralmente • … • {presented} apresentadas".
std::string summary_text(const GenerationMetadata& metadata, std::size_t presented);

// The saved-games file: one 45-byte line per game, LF ended.
std::string saved_games_text(const std::vector<ScoreRecord>& records);

// Creates or replaces the file whole with saved_games_text (a failure leaves the former file
// as it was); throws Error with the system's text.
void save_games(const std::filesystem::path& path, const std::vector<ScoreRecord>& records,
                const std::filesystem::path& base);

}  // namespace dezamar
