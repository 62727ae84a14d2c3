#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "generation/game_filters.hpp"

namespace dezamar {

// The tests of a run, in the order it puts a game through them: the first that drops a game is
// what the history validation reports for a real draw. Each is named here once: by its key, as
// the run's counters name it (the filters of the game's numbers by their GameFilter keys, in
// their order; the run examines only the games that keep one of the chosen repeated counts, so
// that test has no counter), and by its label, as the validation's table shows it.
enum class Elimination : std::uint8_t {
  repeated,
  odd,
  quadrants,
  rule,
  fixed,
  excluded,
  primes,
  fibonacci,
  frame,
  multiples_of_3,
  sum,
  max_run,
  columns,
  history,
  force,
  lunar
};
inline constexpr std::array<std::string_view, 16> ELIMINATION_KEYS = {
    "repeated", "odd",       "quadrants", "rule_11_22",     "fixed", "excluded",
    "primes",   "fibonacci", "frame",     "multiples_of_3", "sum",   "max_run",
    "columns",  "history",   "force",     "lunar"};
inline constexpr std::array<std::string_view, 16> ELIMINATION_LABELS = {"dezenas repetidas",
                                                                        "dezenas ímpares",
                                                                        "quadrantes",
                                                                        "regra 11–22",
                                                                        "dezenas fixas",
                                                                        "dezenas excluídas",
                                                                        "primos",
                                                                        "Fibonacci",
                                                                        "moldura",
                                                                        "múltiplos de 3",
                                                                        "soma",
                                                                        "sequência máxima",
                                                                        "colunas do volante",
                                                                        "já sorteado",
                                                                        "força global",
                                                                        "filtro lunar"};

// The test of a filter of the game's numbers.
constexpr Elimination elimination_of(GameFilter filter) {
  return static_cast<Elimination>(static_cast<int>(Elimination::fixed) + static_cast<int>(filter));
}
inline constexpr std::string_view key_of(Elimination test) {
  return ELIMINATION_KEYS[static_cast<std::size_t>(test)];
}
inline constexpr std::string_view label_of(Elimination test) {
  return ELIMINATION_LABELS[static_cast<std::size_t>(test)];
}

// The filters of the game's numbers keep their place and their keys among the run's tests.
static_assert([] {
  for (int f = 0; f < GAME_FILTER_COUNT; ++f)
    if (key_of(elimination_of(static_cast<GameFilter>(f))) != GAME_FILTERS[f].key) return false;
  return key_of(Elimination::history) == "history";
}());

}  // namespace dezamar
