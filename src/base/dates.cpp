/*
 * Converts dates to and from text and checks them, keeping no state between calls. Parsing first
 * tests the shape of the text, then turns its digit groups into integers and hands them to
 * calendar or week_date, which give nullopt for a day that does not exist or falls outside years 1
 * to 9999. Malformed or impossible text therefore yields an empty optional, while check_draw_year
 * throws and date_order_fault returns its message.
 */
#include "base/dates.hpp"

#include <cstdio>
#include <ctime>

#include "base/error.hpp"
#include "base/platform.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

using namespace std::chrono;

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Empty text is refused too, so a missing group never reads as zero.
bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return !text.empty();
}

// Nothing guards against overflow or non-digits: callers test the text with all_digits first and
// pass at most four digits.
int number_of(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The year bounds are needed besides ok(), which also accepts year zero, negative years and years
// beyond 9999.
bool in_range(const year_month_day& date) {
  return date.ok() && date.year() >= year{1} && date.year() <= year{9999};
}

std::optional<Date> calendar(int y, int m, int d) {
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                            day{static_cast<unsigned>(d)}};
  // The month and day are tested as plain integers because the chrono types need not preserve
  // values above 255; in_range then rejects days such as 2023-02-29.
  if (m < 1 || m > 12 || d < 1 || d > 31 || !in_range(date)) return std::nullopt;
  return date;
}

// Monday of ISO week 1 of an ISO year: the Monday of the week that holds 4 January.
sys_days iso_week_one(int y) {
  const sys_days january_4{year{y} / January / 4};
  const weekday wd{january_4};
  // c_encoding counts from Sunday as 0, so this shift makes Monday 0 and Sunday 6. 4 January 2024
  // is a Thursday: (4 + 6) % 7 = 3, and three days back is Monday 1 January.
  const int from_monday = (static_cast<int>(wd.c_encoding()) + 6) % 7;
  return january_4 - days{from_monday};
}

// Consecutive first Mondays lie 364 or 371 days apart. For 2020 they are 2019-12-30 and
// 2021-01-04, 371 days, hence 53 weeks.
int iso_weeks_in_year(int y) {
  return static_cast<int>((iso_week_one(y + 1) - iso_week_one(y)).count() / 7);
}

std::optional<Date> week_date(int y, int w, int d) {
  if (y < 1 || y > 9999 || w < 1 || w > iso_weeks_in_year(y) || d < 1 || d > 7) {
    return std::nullopt;
  }
  const year_month_day date{iso_week_one(y) + days{(w - 1) * 7 + (d - 1)}};
  // The last ISO week can spill into the next calendar year: day 6 of week 52 of 9999 is
  // 10000-01-01, which is refused here.
  if (!in_range(date)) return std::nullopt;
  return date;
}

}  // namespace

std::string iso_text(Date date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buffer;
}

std::optional<Date> next_day(Date date) {
  // Going through sys_days carries the month and year, so 2023-12-31 gives 2024-01-01.
  const year_month_day next{sys_days{date} + days{1}};
  if (!in_range(next)) return std::nullopt;
  return next;
}

std::optional<Date> parse_calendar_date(std::string_view text) {
  // The size is tested first, which keeps the indexing and substr calls within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !all_digits(text.substr(0, 4)) ||
      !all_digits(text.substr(5, 2)) || !all_digits(text.substr(8, 2))) {
    return std::nullopt;
  }
  return calendar(number_of(text.substr(0, 4)), number_of(text.substr(5, 2)),
                  number_of(text.substr(8, 2)));
}

std::optional<Date> parse_iso_date(std::string_view raw) {
  const std::string_view text = trim(raw);
  // The bounds test comes before substr, which would throw when the start lies past the end of a
  // short text.
  const auto digits_at = [&](std::size_t from, std::size_t count) {
    return from + count <= text.size() && all_digits(text.substr(from, count));
  };
  if (!digits_at(0, 4)) return std::nullopt;
  const int y = number_of(text.substr(0, 4));
  // YYYY-MM-DD and YYYYMMDD
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' && digits_at(5, 2) && digits_at(8, 2)) {
    return calendar(y, number_of(text.substr(5, 2)), number_of(text.substr(8, 2)));
  }
  // YYYYWwwD and YYYY-Www also have eight characters; their W fails the digit test and they go on
  // to the week forms.
  if (text.size() == 8 && digits_at(4, 4)) {
    return calendar(y, number_of(text.substr(4, 2)), number_of(text.substr(6, 2)));
  }
  // Week dates: YYYY-Www-D, YYYYWwwD, YYYY-Www, YYYYWww
  const bool dashed = text.size() > 4 && text[4] == '-';
  // A dash after the year must be matched by one before the day: 2024-W01-1 and 2024W011 are read,
  // 2024-W011 and 2024W01-1 are not.
  const std::size_t w_at = dashed ? 5 : 4;
  if (text.size() <= w_at || text[w_at] != 'W' || !digits_at(w_at + 1, 2)) return std::nullopt;
  const int week = number_of(text.substr(w_at + 1, 2));
  const std::size_t rest = w_at + 3;
  if (text.size() == rest) return week_date(y, week, 1);
  if (dashed && text.size() == rest + 2 && text[rest] == '-' && digits_at(rest + 1, 1)) {
    return week_date(y, week, text[rest + 1] - '0');
  }
  if (!dashed && text.size() == rest + 1 && digits_at(rest, 1)) {
    return week_date(y, week, text[rest] - '0');
  }
  return std::nullopt;
}

void check_draw_year(Date date, std::string_view field) {
  const int y = static_cast<int>(date.year());
  if (y < FIRST_DRAW_YEAR || y > LAST_DRAW_YEAR) {
    throw Error("O campo " + std::string(field) + " traz " + iso_text(date) +
                ": informe uma data entre os anos " + std::to_string(FIRST_DRAW_YEAR) + " e " +
                std::to_string(LAST_DRAW_YEAR) + ".");
  }
}

std::string date_order_fault(std::int64_t number, Date date, std::int64_t previous_number,
                             Date previous_date, std::int64_t next_number, Date next_date) {
  const std::string head = "A data " + iso_text(date) + " do concurso " + std::to_string(number);
  // The number's sign is tested first, so an absent neighbour's date has no effect; number 0 still
  // counts as a neighbour.
  if (previous_number >= 0 && date < previous_date) {
    return head + " é anterior à do concurso " + std::to_string(previous_number) + " (" +
           iso_text(previous_date) + ").";
  }
  if (next_number >= 0 && date > next_date) {
    return head + " é posterior à do concurso " + std::to_string(next_number) + " (" +
           iso_text(next_date) + ").";
  }
  return {};
}

Date today_local() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = platform::local_time(now);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
  return year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                        day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace dezamar
