#include "base/typed_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/error.hpp"
#include "base/unicode.hpp"

namespace dezamar {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// An optional sign, then digits with an optional fraction ("12.", ".5" too), then an optional
// exponent. Returns whether the whole text has that shape and whether it is a plain integer.
bool decimal_shape(std::string_view text, bool& plain_integer) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t int_digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++int_digits;
  std::size_t frac_digits = 0;
  bool point = false;
  if (i < text.size() && text[i] == '.') {
    point = true;
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  bool exponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    exponent = true;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  plain_integer = !point && !exponent;
  return i == text.size();
}

// from_chars takes no leading "+".
std::string_view without_plus(std::string_view text) {
  return !text.empty() && text[0] == '+' ? text.substr(1) : text;
}

// The power of ten of the first significant digit of a text of decimal shape ("0.004" → -3,
// "12e5" → 6), saturated far beyond the range of a double; a text of zeros gives a very low
// power. It tells an overflow from an underflow when from_chars says neither fits.
long long leading_power(std::string_view text) {
  constexpr long long FAR = 1'000'000;
  std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  long long power = 0;
  bool significant = false;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (significant) power = std::min(power + 1, FAR);
    if (text[i] != '0') significant = true;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) {
      if (significant) break;
      power = std::max(power - 1, -FAR);
      if (text[i] != '0') significant = true;
    }
    while (i < text.size() && is_digit(text[i])) ++i;
  }
  if (!significant) return -FAR;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    long long exponent = 0;
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), FAR);
    power += negative ? -exponent : exponent;
  }
  return power;
}

// A text of decimal shape as a double: one too small for a double reads as zero (of its sign);
// one too large fails.
bool to_double(std::string_view text, double& value) {
  const std::string_view body = without_plus(text);
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (end != body.data() + body.size()) return false;
  if (ec == std::errc::result_out_of_range && leading_power(body) < 0) {
    value = body.front() == '-' ? -0.0 : 0.0;
    return true;
  }
  return ec == std::errc{} && std::isfinite(value);
}

// "Não foi possível ler …", or "{field}: não foi possível ler …" when the field is named.
[[noreturn]] void conversion_error(std::string_view text, std::string_view kind,
                                   std::string_view field) {
  std::string message = field.empty() ? "Não" : std::string(field) + ": não";
  throw Error(message + " foi possível ler \"" + std::string(text) + "\" como " +
              std::string(kind) + ".");
}

enum class Beyond { fail, saturate };

std::int64_t integer_of(std::string_view raw, std::string_view field, Beyond beyond) {
  constexpr std::string_view KIND = "número inteiro";
  const std::string_view text = trim(raw);
  bool plain = false;
  if (!decimal_shape(text, plain)) conversion_error(raw, KIND, field);
  const bool negative = text.front() == '-';
  const auto saturated = [&] {
    if (beyond == Beyond::fail) conversion_error(raw, KIND, field);
    return negative ? std::numeric_limits<std::int64_t>::min()
                    : std::numeric_limits<std::int64_t>::max();
  };
  if (plain) {
    const std::string_view body = without_plus(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) return saturated();
    if (ec != std::errc{} || end != body.data() + body.size()) conversion_error(raw, KIND, field);
    return value;
  }
  double value = 0;
  if (!to_double(text, value)) {
    // Only a value too large for a double is left here: its shape was checked above.
    return saturated();
  }
  const double whole = std::trunc(value);
  // The whole part must fit in 64 bits: 2^63 is the first double outside.
  if (!(whole > -9223372036854775808.0 - 1.0 && whole < 9223372036854775808.0)) return saturated();
  return static_cast<std::int64_t>(whole);
}

}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    const std::size_t length = whitespace_length_at(text, begin);
    if (length == 0) break;
    begin += length;
  }
  while (end > begin) {
    const std::size_t length = whitespace_length_before(text, end);
    if (length == 0) break;
    end -= length;
  }
  return text.substr(begin, end - begin);
}

std::int64_t read_integer(std::string_view text, std::string_view field) {
  return integer_of(text, field, Beyond::fail);
}

std::int64_t read_count(std::string_view text, std::string_view field) {
  return integer_of(text, field, Beyond::saturate);
}

double read_real(std::string_view raw, std::string_view field) {
  const std::string_view text = trim(raw);
  bool plain = false;
  double value = 0;
  if (!decimal_shape(text, plain) || !to_double(text, value)) {
    conversion_error(raw, "número real", field);
  }
  return value;
}

}  // namespace dezamar
