#include "base/format.hpp"

#include <charconv>

namespace dezamar {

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
    if (i > 0 && (count - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[first + i]);
  }
  return out;
}

std::string grouped_decimal(std::int64_t value, int decimals) {
  if (decimals <= 0) return grouped(value);
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // The magnitude as unsigned, so that the lowest value has one too.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(scale);
  std::string out = value < 0 ? "-" : "";
  out += grouped(static_cast<std::int64_t>(whole));
  const std::string fraction = std::to_string(magnitude % static_cast<std::uint64_t>(scale));
  out += ',';
  out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  out += fraction;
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
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text;
  // A whole value reads "13" from to_chars; the details window writes it "13.0".
  if (text.find_first_of(".eEn") == std::string_view::npos) out += ".0";
}

std::string count_text(std::int64_t count, std::string_view singular, std::string_view plural) {
  return integer_text(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace dezamar
