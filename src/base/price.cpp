#include "base/price.hpp"

#include <algorithm>

#include "base/error.hpp"
#include "base/format.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Digits grouped by "." in threes after a first group of one to three ("1.234.567").
bool grouped_digits(std::string_view text) {
  std::size_t group = 0;
  for (std::size_t start = 0;; ++group) {
    const std::size_t end = std::min(text.find('.', start), text.size());
    const std::string_view piece = text.substr(start, end - start);
    if (piece.empty() || piece.size() > 3 || (group > 0 && piece.size() != 3)) return false;
    for (char c : piece) {
      if (!is_digit(c)) return false;
    }
    if (end == text.size()) return true;
    start = end + 1;
  }
}

}  // namespace

std::string reais_text(std::int64_t centavos) {
  return "R$ " + price_text(centavos);
}

std::string price_text(std::int64_t centavos) {
  // Exact for every count of centavos below 2^53: the nearest double to the value in reais is
  // far closer than half a centavo.
  return decimal_text(reais_value(centavos), 2);
}

std::int64_t read_price(std::string_view text) {
  const Error refused(
      "Preço de um jogo: informe um valor em reais maior que zero e até R$ 1.000.000,00, como "
      "3,50.");
  std::string_view rest = trim(text);
  if (rest.starts_with("R$")) rest = trim(rest.substr(2));
  // The whole part, and the decimals after the last "," (or after a lone "." followed by one
  // or two digits, as "3.50" is typed on a keyboard with a decimal point).
  std::string_view whole = rest;
  std::string_view fraction;
  if (const std::size_t comma = rest.rfind(','); comma != std::string_view::npos) {
    whole = rest.substr(0, comma);
    fraction = rest.substr(comma + 1);
    if (fraction.empty()) throw refused;
  } else if (const std::size_t point = rest.rfind('.'); point != std::string_view::npos &&
                                                        rest.size() - point <= 3 &&
                                                        rest.find('.') == point) {
    whole = rest.substr(0, point);
    fraction = rest.substr(point + 1);
    if (fraction.empty()) throw refused;
  }
  if (whole.empty() || fraction.size() > 2) throw refused;
  std::string digits;
  if (whole.find('.') != std::string_view::npos) {
    if (!grouped_digits(whole)) throw refused;
    for (char c : whole) {
      if (c != '.') digits.push_back(c);
    }
  } else {
    digits = std::string(whole);
  }
  for (char c : digits) {
    if (!is_digit(c)) throw refused;
  }
  for (char c : fraction) {
    if (!is_digit(c)) throw refused;
  }
  // Leading zeros say nothing; anything longer than the highest price is refused unread.
  const std::size_t nonzero = digits.find_first_not_of('0');
  digits = nonzero == std::string::npos ? "0" : digits.substr(nonzero);
  if (digits.size() > 7) throw refused;
  std::int64_t centavos = std::stoll(digits) * 100;
  if (!fraction.empty()) {
    centavos += std::stoll(std::string(fraction)) * (fraction.size() == 1 ? 10 : 1);
  }
  if (centavos <= 0 || centavos > MAX_GAME_PRICE) throw refused;
  return centavos;
}

double reais_value(std::int64_t centavos) {
  return static_cast<double>(centavos) / 100.0;
}

std::int64_t games_cost(std::int64_t games, std::int64_t price) {
  return games * price;
}

}  // namespace dezamar
