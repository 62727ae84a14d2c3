#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dezamar {

// A civil date of the proleptic Gregorian calendar, years 1 to 9999.
using Date = std::chrono::year_month_day;

// YYYY-MM-DD, the year in four digits with leading zeros.
std::string iso_text(Date date);

// The date after `date`; nullopt after 9999-12-31.
std::optional<Date> next_day(Date date);

// The ten characters YYYY-MM-DD exactly (no trimming); nullopt when they name no real date
// (month outside 1..12, a day beyond its month, the year zero) or are not of that shape.
std::optional<Date> parse_calendar_date(std::string_view text);

// The ISO 8601 date forms that the future date and the update form accept, after trimming
// surrounding whitespace: YYYY-MM-DD, YYYYMMDD, YYYY-Www-D, YYYYWwwD, YYYY-Www and YYYYWww
// (a week without a day stands for its Monday). nullopt for any other text or a date that does
// not exist.
std::optional<Date> parse_iso_date(std::string_view text);

// Draw dates and the future date are kept within these years: a date far outside them is a typing
// slip, and the calendar arithmetic of later actions (the day after, the lunar phase) needs room.
inline constexpr int FIRST_DRAW_YEAR = 1900;
inline constexpr int LAST_DRAW_YEAR = 2999;

// Throws Error naming `field` when the date's year is outside FIRST_DRAW_YEAR..LAST_DRAW_YEAR.
void check_draw_year(Date date, std::string_view field);

// Why draw `number` cannot be dated `date` between its neighbours by number (`previous_number`
// or `next_number` -1 when there is none): a draw is never dated before an earlier draw nor
// after a later one (two draws may share a date). Empty when the order holds.
std::string date_order_fault(std::int64_t number, Date date, std::int64_t previous_number,
                             Date previous_date, std::int64_t next_number, Date next_date);

// Today's local date.
Date today_local();

}  // namespace dezamar
