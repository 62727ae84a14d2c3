/*
 * Turns numbers into text through std::to_chars, which ignores the locale, and then adds the
 * punctuation by hand. Integers pass through integer_text, which grouped and count_text build on.
 * The shortest decimals all end in write_shortest_decimal, while percentage_text and the larger
 * chances go through decimal_text.
 */
#include "base/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dezamar {

// The longest value, the int64 minimum, takes 20 characters, so the conversion cannot run out of
// room.
std::string integer_text(std::int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string two_decimals(double value) {
  char buffer[400];  // the largest double in fixed notation has 309 digits before the point
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, end);
}

std::string grouped(std::int64_t value) {
  std::string digits = integer_text(value);
  std::size_t first = (!digits.empty() && digits.front() == '-') ? 1 : 0;
  std::string out = digits.substr(0, first);
  std::size_t count = digits.size() - first;
  for (std::size_t i = 0; i < count; ++i) {
    // A point goes in where a multiple of three digits remains. For -1051050 the count is 7
    // without the sign, so points precede i = 1 and i = 4: "-1.051.050".
    if (i > 0 && (count - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[first + i]);
  }
  return out;
}

std::string numbers_text(std::span<const int> numbers) {
  std::string out;
  out.reserve(numbers.size() * 3);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out.push_back(' ');
    if (numbers[i] >= 0 && numbers[i] < 10) out.push_back('0');
    out += integer_text(numbers[i]);
  }
  return out;
}

std::string shortest_decimal(double value) {
  std::string out;
  append_shortest_decimal(out, value);
  return out;
}

void append_shortest_decimal(std::string& out, double value) {
  char buffer[SHORTEST_DECIMAL_ROOM];
  out.append(buffer, write_shortest_decimal(buffer, value));
}

char* write_shortest_decimal(char* first, double value) {
  // Two bytes are held back for the ".0" that may follow.
  char* end = std::to_chars(first, first + SHORTEST_DECIMAL_ROOM - 2, value).ptr;
  // A whole value reads "13" from to_chars; the details window writes it "13.0".
  const auto marks = [](char c) { return c == '.' || c == 'e' || c == 'E' || c == 'n'; };
  // The "n" catches "nan" and "inf", and "e" an exponent such as "1e+30"; none of these may gain a
  // ".0".
  if (std::find_if(first, end, marks) == end) {
    *end++ = '.';
    *end++ = '0';
  }
  return end;
}

std::string count_text(std::int64_t count, std::string_view singular, std::string_view plural,
                       Digits digits) {
  return (digits == Digits::grouped ? grouped(count) : integer_text(count)) + " " +
         std::string(count == 1 ? singular : plural);
}

std::string decimal_text(double value, int decimals) {
  if (!std::isfinite(value)) return "—";
  char buffer[400];  // the largest double in fixed notation has 309 digits before the point
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  // The sign is set aside so that grouping counts digits only, and is decided again from the
  // rounded text: with two decimals -0.004 gives "0,00" and -0.006 gives "-0,01".
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  // With zero decimals there is no point, and npos makes this the whole text.
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  std::string out;
  // "-0,00" reads as a figure below zero that is not there.
  if (negative && text.find_first_not_of("0.") != std::string_view::npos) out.push_back('-');
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(whole[i]);
  }
  if (!fraction.empty()) {
    out.push_back(',');
    out += fraction;
  }
  return out;
}

std::string percentage_text(double percentage, int decimals) {
  return decimal_text(percentage, decimals) + "%";
}

std::string chance_text(double probability) {
  // Written as a negation so that NaN also ends here.
  if (!(probability > 0)) return "0%";
  if (probability >= 0.01) return percentage_text(probability * 100, 2);
  // Well inside int64 for every chance of this game (the rarest is 1 in 3.268.760).
  const double one_in = std::min(std::round(1 / probability), 1e18);
  // The cap keeps this cast in range even when 1 / probability overflows to infinity. A chance of
  // 0.0099 gives 101.01, shown as "1 em 101".
  return "1 em " + grouped(static_cast<std::int64_t>(one_in));
}

}  // namespace dezamar
