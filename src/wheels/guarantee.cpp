/*
 * Turns typed text into a mask where number n is bit n − 1, and checks and counts guarantees built
 * on such masks. One digit scanner serves both readers: the lenient one drops what does not fit,
 * the strict one throws.
 */
#include "wheels/guarantee.hpp"

#include <bit>
#include <string>

#include "base/error.hpp"

namespace dezamar::wheels {

namespace {

// Calls take(value) for every run of digits, in order; a run too long for a number reads as one
// above 25.
template <class Take>
void for_each_number(std::string_view text, Take&& take) {
  // The header has no increment because both paths advance i: a separator by one, a run of digits
  // to its end. A minus sign is a separator too, so "-5" reads as 5.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Once the value passes 1000 further digits are consumed but not added, so it stays at 10009
      // or less and cannot overflow.
      if (value <= 1000) value = value * 10 + (text[i] - '0');
    }
    take(value);
  }
}

}  // namespace

Mask typed_numbers(std::string_view text) {
  Mask numbers = 0;
  for_each_number(text, [&](long value) {
    if (value >= 1 && value <= 25) numbers |= Mask{1} << (value - 1);
  });
  return numbers;
}

Mask parse_wheel_numbers(std::string_view text) {
  Mask numbers = 0;
  int count = 0;
  bool repeated = false;
  bool outside = false;
  for_each_number(text, [&](long value) {
    ++count;
    if (value < 1 || value > 25) {
      outside = true;
      return;
    }
    const Mask bit = Mask{1} << (value - 1);
    if (numbers & bit) repeated = true;
    numbers |= bit;
  });
  // Errors wait until the whole text is read, so a number out of range is reported before a
  // repeat, wherever each stands. Past both checks, count equals the distinct numbers in the mask.
  if (outside) throw Error("As dezenas devem estar entre 1 e 25.");
  if (repeated) throw Error("Não são permitidas dezenas duplicadas.");
  if (count < MIN_WHEEL_NUMBERS) {
    throw Error("Informe pelo menos 16 dezenas (foram " + std::to_string(count) + ").");
  }
  return numbers;
}

void check_guarantee(const Guarantee& guarantee) {
  const int v = std::popcount(guarantee.numbers);
  // Bits 0 to 24 are the numbers 1 to 25, so anything left after the shift is outside the game.
  if (v < MIN_WHEEL_NUMBERS || (guarantee.numbers >> 25) != 0) {
    throw Error("Informe pelo menos 16 dezenas, de 1 a 25.");
  }
  if (guarantee.hits < MIN_GUARANTEE || guarantee.hits > MAX_GUARANTEE) {
    throw Error("Garantia: escolha de 11 a 14 acertos.");
  }
  // Hits are checked first because they are the lower end of the condition's range and appear in
  // its message.
  if (guarantee.condition < guarantee.hits || guarantee.condition > 15) {
    throw Error("Condição: escolha de " + std::to_string(guarantee.hits) +
                " a 15 dezenas sorteadas entre as escolhidas.");
  }
}

std::uint64_t condition_draws(const Guarantee& guarantee) {
  const int v = std::popcount(guarantee.numbers);
  std::uint64_t total = 0;
  for (int inside = guarantee.condition; inside <= 15; ++inside) {
    // Picks `inside` drawn numbers from the chosen ones and the rest from the others. For 18
    // numbers and condition 14: 3060 × 7 + 816 × 1 = 22236 draws.
    total += binomial(v, inside) * binomial(25 - v, 15 - inside);
  }
  return total;
}

}  // namespace dezamar::wheels
