#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/event.hpp"

namespace dezamar {

inline constexpr std::array<std::string_view, 5> CHECK_HEADINGS = {
    "Acertos", "Quantidade encontrada", "Número do concurso", "Data",
    "Evento histórico com 14 ou 15 acertos"};
inline constexpr std::array<int, 5> CHECK_WIDTHS = {90, 150, 150, 120, 480};

struct CheckResult {
  std::array<int, 5> counts{};                   // draws with 11, 12, 13, 14 and 15 hits
  std::vector<std::array<std::string, 5>> rows;  // the table's rows, in order
  std::string summary;                           // "TXT conferido até o concurso …"
};

// A typed game against every draw of the history; last_number is the highest event number.
CheckResult check_game(const Combination& game, const std::vector<EventRecord>& events,
                       std::int64_t last_number);

}  // namespace dezamar
