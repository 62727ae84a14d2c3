#pragma once

#include <chrono>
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

// Today's local date.
Date today_local();

}  // namespace dezamar
