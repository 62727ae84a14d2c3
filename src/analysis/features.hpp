#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/dates.hpp"
#include "base/event.hpp"

namespace dezamar {

// Lunar phase buckets, in the canonical order; the texts are the system's keys.
enum class Phase : std::uint8_t { nova, crescente, cheia, minguante };
inline constexpr std::array<std::string_view, 4> PHASE_NAMES = {"Lua Nova", "Lua Crescente",
                                                                "Lua Cheia", "Lua Minguante"};
inline constexpr std::string_view phase_name(Phase phase) {
  return PHASE_NAMES[static_cast<int>(phase)];
}
std::optional<Phase> phase_from_name(std::string_view text);

// The lunar choices of a run: which phase is wanted, and whether it scores or filters.
inline constexpr std::string_view LUNAR_OFF = "Desativada";
inline constexpr std::string_view LUNAR_AUTOMATIC = "Automática pela data futura";
inline constexpr std::array<std::string_view, 6> LUNAR_SELECTIONS = {
    LUNAR_OFF, LUNAR_AUTOMATIC, "Lua Nova", "Lua Crescente", "Lua Cheia", "Lua Minguante"};
inline constexpr std::string_view LUNAR_SCORE_ONLY = "Apenas pontuar";
inline constexpr std::string_view LUNAR_FILTER = "Filtrar obrigatoriamente";
inline constexpr std::array<std::string_view, 2> LUNAR_MODES = {LUNAR_SCORE_ONLY, LUNAR_FILTER};

// 11–22 categories.
enum class Category : std::uint8_t { both, only_11, only_22, neither };
inline constexpr std::array<std::string_view, 4> CATEGORY_NAMES = {"11 e 22 juntos", "Somente 11",
                                                                   "Somente 22", "Nenhum dos dois"};
inline constexpr std::string_view category_name(Category category) {
  return CATEGORY_NAMES[static_cast<int>(category)];
}
std::optional<Category> category_from_name(std::string_view text);

// The 11–22 rule a run may ask for: every category, "Livre" and "Pelo menos um".
inline constexpr std::array<std::string_view, 6> RULE_OPTIONS = {
    "Livre", "11 e 22 juntos", "Somente 11", "Somente 22", "Pelo menos um", "Nenhum dos dois"};

struct Quadrant {
  std::string_view name;
  int lowest;
  int highest;
};
inline constexpr std::array<Quadrant, 5> QUADRANTS = {{{"Quadrante 1", 1, 5},
                                                       {"Quadrante 2", 6, 10},
                                                       {"Quadrante 3", 11, 15},
                                                       {"Quadrante 4", 16, 20},
                                                       {"Quadrante 5", 21, 25}}};
// What a run may ask of one quadrant: nothing, an exact count, or all five numbers.
inline constexpr std::string_view MODE_FREE = "Livre";
inline constexpr std::string_view MODE_EXACT = "Quantidade exata";
inline constexpr std::string_view MODE_COMPLETE = "Quadrante completo";
inline constexpr std::array<std::string_view, 3> QUADRANT_MODES = {MODE_FREE, MODE_EXACT,
                                                                   MODE_COMPLETE};
// Index 0..4 of the quadrant that holds number n (1..25).
inline constexpr int quadrant_of(int n) {
  return (n - 1) / 5;
}

// Sunday 1 … Saturday 7, indexed by std::chrono::weekday::c_encoding() (Sunday = 0).
inline constexpr std::array<int, 7> WEEKDAY_VALUE = {1, 2, 3, 4, 5, 6, 7};
inline constexpr std::array<int, 2> MASTER = {11, 22};

inline constexpr int DEFAULT_HOUR = 21;
inline constexpr double DEFAULT_LONGITUDE = -46.649903;
inline constexpr double SYNODIC_MONTH = 29.530588853;

// A civil date-time in whole minutes, no time zone.
struct Moment {
  Date date;
  int hour = 0;
  int minute = 0;
};

int reduce_num(std::int64_t value);
int weekday_value(Date date);
// The force of a draw; takes any 64-bit event number without overflow.
int global_force(std::int64_t event_number, Date event_date, const Combination& numbers);
// The same from the sum of the 15 numbers (the engine knows the sum already).
int global_force_of_sum(std::int64_t event_number, Date event_date, int numbers_sum);
Category rule_11_22_category(std::span<const int> numbers);
Phase moon_phase_4(Date event_date, int hour = DEFAULT_HOUR);
// The lunar angle in degrees, [0, 360), behind moon_phase_4.
double moon_angle(Date event_date, int hour = DEFAULT_HOUR);
double julian_date(const Moment& moment);

struct SiderealSector {
  std::string name;  // "Setor sideral {n}"
  double hour = 0;   // sidereal hours rounded to 3 decimals
  int sector = 0;    // 0..7
};
SiderealSector sidereal_sector(Date event_date, int hour = DEFAULT_HOUR,
                               double longitude = DEFAULT_LONGITUDE);

// The double nearest to `value` rounded to `decimals` places, exact ties to even.
double round_decimals(double value, int decimals);

}  // namespace dezamar
