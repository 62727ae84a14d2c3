/*
 * Derives number and sky features from a draw: a digit-sum reduction, a class for the presence of
 * 11 and 22, the moon's phase and a sidereal sector. global_force adds the numbers and hands over
 * to global_force_of_sum, which adds the date parts and reduces the total. The moon's phase is the
 * time since a reference new moon folded into one cycle, while the sector goes through a Julian
 * date to local sidereal time. The functions keep no state, so they can be called in any order.
 */
#include "analysis/features.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dezamar {

using namespace std::chrono;

namespace {

// The reference new moon, 2000-01-06 18:14, as days since the civil epoch and minutes.
constexpr sys_days EPOCH_DAY{year{2000} / January / 6};
constexpr std::int64_t EPOCH_MINUTE_OF_DAY = 18 * 60 + 14;

// Floor modulo of doubles: the remainder takes the divisor's sign.
double floor_mod(double value, double divisor) {
  // fmod keeps the sign of the value: for −30 and 360 it gives −30, which the next line turns into
  // 330.
  double remainder = std::fmod(value, divisor);
  if (remainder != 0 && (remainder < 0) != (divisor < 0)) remainder += divisor;
  return remainder;
}

int reduce_wide(unsigned __int128 wide) {
  // The first digit sum brings any 128-bit value into 64 bits.
  std::uint64_t value = 0;
  if (wide > UINT64_MAX) {
    while (wide) {
      value += static_cast<std::uint64_t>(wide % 10);
      wide /= 10;
    }
  } else {
    value = static_cast<std::uint64_t>(wide);
  }
  // Sums digits until one is left, but stops early at 11 or 22: 29 gives 11 and stays, 33 goes on
  // to 6. Zero stays 0.
  while (value > 9 && value != 11 && value != 22) {
    std::uint64_t sum = 0;
    while (value) {
      sum += value % 10;
      value /= 10;
    }
    value = sum;
  }
  return static_cast<int>(value);
}

}  // namespace

std::optional<Phase> phase_from_name(std::string_view text) {
  // The index found becomes the enum value, so the names must stand in the order of the
  // enumerators. The match is exact; other text gives nullopt.
  for (std::size_t i = 0; i < PHASE_NAMES.size(); ++i) {
    if (PHASE_NAMES[i] == text) return static_cast<Phase>(i);
  }
  return std::nullopt;
}

std::optional<Category> category_from_name(std::string_view text) {
  for (std::size_t i = 0; i < CATEGORY_NAMES.size(); ++i) {
    if (CATEGORY_NAMES[i] == text) return static_cast<Category>(i);
  }
  return std::nullopt;
}

int reduce_num(std::int64_t value) {
  // Widened before the sign is changed, because the lowest 64-bit value has no positive
  // counterpart in 64 bits. The sign is dropped, so −29 reduces to 11 like 29.
  const unsigned __int128 magnitude =
      value < 0 ? static_cast<unsigned __int128>(-(static_cast<__int128>(value)))
                : static_cast<unsigned __int128>(value);
  return reduce_wide(magnitude);
}

int weekday_value(Date date) {
  // c_encoding counts from Sunday = 0 to Saturday = 6, so WEEKDAY_VALUE must be laid out in that
  // order.
  return WEEKDAY_VALUE[weekday{sys_days{date}}.c_encoding()];
}

int global_force_of_sum(std::int64_t event_number, Date event_date, int numbers_sum) {
  // Plain integer arithmetic, wide enough for any 64-bit event number.
  const __int128 raw =
      static_cast<__int128>(event_number) + static_cast<unsigned>(event_date.day()) +
      static_cast<unsigned>(event_date.month()) + static_cast<int>(event_date.year()) +
      numbers_sum + weekday_value(event_date);
  return reduce_wide(raw < 0 ? static_cast<unsigned __int128>(-raw)
                             : static_cast<unsigned __int128>(raw));
}

int global_force(std::int64_t event_number, Date event_date, const Combination& numbers) {
  int sum = 0;
  for (int n : numbers) sum += n;
  return global_force_of_sum(event_number, event_date, sum);
}

Category rule_11_22_category(std::span<const int> numbers) {
  bool has_11 = false;
  bool has_22 = false;
  for (int n : numbers) {
    // No branch to mispredict per number.
    has_11 |= n == 11;
    has_22 |= n == 22;
  }
  // The test for both comes first, since a draw with both numbers would also pass either test
  // below.
  if (has_11 && has_22) return Category::both;
  if (has_11) return Category::only_11;
  if (has_22) return Category::only_22;
  return Category::neither;
}

double moon_angle(Date event_date, int hour) {
  // The difference of two whole-minute moments is an exact number of seconds.
  const std::int64_t day_difference = (sys_days{event_date} - EPOCH_DAY).count();
  const std::int64_t seconds =
      (day_difference * 1440 + static_cast<std::int64_t>(hour) * 60 - EPOCH_MINUTE_OF_DAY) * 60;
  const double elapsed_days = static_cast<double>(seconds) / 86400;
  double age = std::fmod(elapsed_days, SYNODIC_MONTH);
  // Moments before the reference give a negative remainder: hour 18 on the epoch day itself is 14
  // minutes early, so it wraps to the end of a cycle.
  if (age < 0) age += SYNODIC_MONTH;
  return age / SYNODIC_MONTH * 360;
}

Phase moon_phase_4(Date event_date, int hour) {
  const double angle = moon_angle(event_date, hour);
  // Each phase is a quarter turn centred on 0, 90, 180 or 270 degrees, so nova lies across the
  // wrap and needs the "or". A lower bound belongs to its phase: 45 is already crescente.
  if (angle >= 315 || angle < 45) return Phase::nova;
  if (angle < 135) return Phase::crescente;
  if (angle < 225) return Phase::cheia;
  return Phase::minguante;
}

double julian_date(const Moment& moment) {
  int y = static_cast<int>(moment.date.year());
  int m = static_cast<int>(static_cast<unsigned>(moment.date.month()));
  const double d =
      static_cast<unsigned>(moment.date.day()) + (moment.hour + moment.minute / 60.0) / 24;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the year's end. Noon on 2000-01-01 thus uses y = 1999 and m = 13, with b = −13, and gives
  // 2452653 + 428 + 1.5 − 13 − 1524.5 = 2451545.0.
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const int a = y / 100;
  const int b = 2 - a + a / 4;
  const auto whole_years = static_cast<std::int64_t>(365.25 * (y + 4716));
  const auto whole_months = static_cast<std::int64_t>(30.6001 * (m + 1));
  return static_cast<double>(whole_years + whole_months) + d + b - 1524.5;
}

double round_decimals(double value, int decimals) {
  // to_chars rounds the exact binary value, ties to even; from_chars gives the nearest double.
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  double rounded = 0;
  std::from_chars(buffer, written.ptr, rounded);
  return rounded;
}

SiderealSector sidereal_sector(Date event_date, int hour, double longitude) {
  // Universal moment: three hours later, across day, month and year ends.
  const int shifted = hour + 3;
  // Rounds down for negative hours too, so that the hour left is 0 to 23: hour 22 becomes 25, one
  // day on at 1; hour −4 becomes −1, one day back at 23.
  const int day_shift = shifted >= 0 ? shifted / 24 : -((-shifted + 23) / 24);
  const Moment universal{year_month_day{sys_days{event_date} + days{day_shift}},
                         shifted - day_shift * 24, 0};
  const double jd = julian_date(universal);
  const double d = jd - 2451545.0;
  const double t = d / 36525.0;
  const double gmst =
      ((280.46061837 + 360.98564736629 * d) + (0.000387933 * t) * t) - ((t * t) * t) / 38710000;
  double local = floor_mod(gmst + longitude, 360);
  if (local >= 360) local = 0;  // a tiny negative remainder must not round up to a full turn
  const double sidereal_hours = local / 15;
  SiderealSector result;
  // 24 sidereal hours in steps of three give sectors 0 to 7; a full turn of 360 degrees would give
  // 8. The unrounded hour decides, so 2.9996 is stored as 3.0 but stays in sector 0.
  result.sector = static_cast<int>(std::floor(sidereal_hours / 3));
  result.name = "Setor sideral " + std::to_string(result.sector);
  result.hour = round_decimals(sidereal_hours, 3);
  return result;
}

}  // namespace dezamar
