#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "validation/walk.hpp"

namespace dezamar {

// The columns of the walk's table, one row per draw.
inline constexpr std::array<std::string_view, 13> WALK_HEADINGS = {
    "Concurso", "Data",      "Passou",    "Eliminado por",
    "Posição",  "Aprovados", "Percentil", "Melhor acerto",
    "11",       "12",        "13",        "14",
    "15"};

// The cells of one draw's row: "—" where a figure does not apply (no position for a draw that
// did not pass, no best hit without kept games).
std::vector<std::string> walk_cells(const DrawOutcome& draw);

// "Validando no histórico: 37 de 100 concursos", the walk's progress.
std::string progress_text(std::size_t done, std::size_t total);

// What the walk covers when it is less than the range asked for ("Pedidos 5.000 concursos: a
// base tem 3.820 com dois concursos antes deles; todos foram validados."); empty when the
// range was walked as asked.
std::string walk_span_note(const std::vector<EventRecord>& history, const WalkRange& range,
                           const WalkSpan& span);

// The range as the user typed it: the last K draws, or an interval of event numbers where an
// empty end means the first or the last draw of the base.
struct WalkRangeTexts {
  bool interval = false;
  std::string last = "100";
  std::string from;
  std::string to;
};

// Reads the texts of the chosen form only; throws Error naming the field that cannot be read.
WalkRange read_walk_range(const WalkRangeTexts& texts);

}  // namespace dezamar
