#include "base/typed_values.hpp"

#include <charconv>
#include <cmath>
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

bool to_double(std::string_view text, double& value) {
  const std::string_view body = without_plus(text);
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  return ec == std::errc{} && end == body.data() + body.size() && std::isfinite(value);
}

[[noreturn]] void integer_error(std::string_view text) {
  throw Error("Não foi possível ler \"" + std::string(text) + "\" como número inteiro.");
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

std::int64_t read_integer(std::string_view raw) {
  const std::string_view text = trim(raw);
  bool plain = false;
  if (!decimal_shape(text, plain)) integer_error(raw);
  if (plain) {
    const std::string_view body = without_plus(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec != std::errc{} || end != body.data() + body.size()) integer_error(raw);
    return value;
  }
  double value = 0;
  if (!to_double(text, value)) integer_error(raw);
  const double whole = std::trunc(value);
  // The whole part must fit in 64 bits: 2^63 is the first double outside.
  if (!(whole > -9223372036854775808.0 - 1.0 && whole < 9223372036854775808.0)) {
    integer_error(raw);
  }
  return static_cast<std::int64_t>(whole);
}

double read_real(std::string_view raw) {
  const std::string_view text = trim(raw);
  bool plain = false;
  double value = 0;
  if (!decimal_shape(text, plain) || !to_double(text, value)) {
    throw Error("Não foi possível ler \"" + std::string(raw) + "\" como número real.");
  }
  return value;
}

}  // namespace dezamar
