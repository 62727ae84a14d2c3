/*
 * Averages doubles as if the sum had infinite precision, with a single rounding, ties to even, at
 * the division. A short span is first summed in the header's fixed point; a longer one, or one
 * with a value that does not fit, takes the general path. There each double is added into a wide
 * integer at its own bit position, and the magnitude of that sum is scaled, divided by the count
 * and rounded by hand.
 */
#include "generation/exact_mean.hpp"

#include <array>
#include <bit>
#include <cmath>

#include "generation/score.hpp"

namespace dezamar {

namespace {

using u128 = unsigned __int128;

// A wide two's complement integer, least significant limb first. Every finite double is a whole
// number of units of 2^-1074 below 2^2098; the sum of up to 2^64 of them stays below 2^2162.
constexpr int LIMBS = 36;
constexpr int UNIT_EXPONENT = -1074;
using Wide = std::array<std::uint64_t, LIMBS>;

// `position` counts units of 2^-1074. For 1.0 the mantissa is 2^52 and the position 1022, so limb
// 15 and offset 62 put its bit at 1074. A 53-bit mantissa shifted by at most 63 fits 128 bits,
// hence two parts.
void add_shifted(Wide& wide, std::uint64_t mantissa, int position, bool negative) {
  const int limb = position / 64;
  const int offset = position % 64;
  const u128 shifted = static_cast<u128>(mantissa) << offset;
  std::uint64_t parts[2] = {static_cast<std::uint64_t>(shifted),
                            static_cast<std::uint64_t>(shifted >> 64)};
  if (!negative) {
    std::uint64_t carry = 0;
    for (int i = limb; i < LIMBS; ++i) {
      const std::uint64_t add = (i - limb < 2) ? parts[i - limb] : 0;
      const u128 total = static_cast<u128>(wide[i]) + add + carry;
      wide[i] = static_cast<std::uint64_t>(total);
      carry = static_cast<std::uint64_t>(total >> 64);
      // The second part must go in even when the first limb gave no carry, so the loop may stop
      // only from the second limb on.
      if (carry == 0 && i - limb >= 1) break;
    }
  } else {
    std::uint64_t borrow = 0;
    for (int i = limb; i < LIMBS; ++i) {
      const std::uint64_t sub = (i - limb < 2) ? parts[i - limb] : 0;
      // With all ones in `sub` and a borrow, this is 2^64, which needs the wider type.
      const u128 take = static_cast<u128>(sub) + borrow;
      borrow = static_cast<u128>(wide[i]) < take ? 1 : 0;
      wide[i] = static_cast<std::uint64_t>(static_cast<u128>(wide[i]) - take);
      if (borrow == 0 && i - limb >= 1) break;
    }
  }
}

void negate(Wide& wide) {
  std::uint64_t carry = 1;
  for (auto& limb : wide) {
    const u128 total = static_cast<u128>(~limb) + carry;
    limb = static_cast<std::uint64_t>(total);
    carry = static_cast<std::uint64_t>(total >> 64);
  }
}

int bit_length(const Wide& wide) {
  for (int i = LIMBS - 1; i >= 0; --i)
    if (wide[i] != 0) return i * 64 + 64 - std::countl_zero(wide[i]);
  return 0;
}

Wide shifted_left(const Wide& wide, int shift) {
  Wide out{};
  const int limbs = shift / 64;
  const int bits = shift % 64;
  for (int i = LIMBS - 1; i >= limbs; --i) {
    std::uint64_t value = wide[i - limbs] << bits;
    // With `bits` at 0 the right shift would be by 64, which is undefined.
    if (bits != 0 && i - limbs - 1 >= 0) value |= wide[i - limbs - 1] >> (64 - bits);
    out[i] = value;
  }
  return out;
}

// Divides in place; returns the remainder.
std::uint64_t divide(Wide& wide, std::uint64_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = LIMBS - 1; i >= 0; --i) {
    const u128 current = (static_cast<u128>(remainder) << 64) | wide[i];
    // The remainder is below the divisor, so each partial quotient fits one limb.
    wide[i] = static_cast<std::uint64_t>(current / divisor);
    remainder = static_cast<std::uint64_t>(current % divisor);
  }
  return remainder;
}

bool bit_at(const Wide& wide, int position) {
  return (wide[position / 64] >> (position % 64)) & 1u;
}

// Bits [position, position + count) as an integer, count ≤ 63.
std::uint64_t bits_at(const Wide& wide, int position, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int at = position + i;
    value = (value << 1) | (at < LIMBS * 64 && bit_at(wide, at) ? 1u : 0u);
  }
  return value;
}

bool any_below(const Wide& wide, int position) {
  const int limbs = position / 64;
  for (int i = 0; i < limbs; ++i)
    if (wide[i] != 0) return true;
  const int bits = position % 64;
  return bits != 0 && (wide[limbs] & ((std::uint64_t{1} << bits) - 1)) != 0;
}

}  // namespace

double exact_mean_general(std::span<const double> values) {
  if (values.empty()) return 0.0;
  Wide sum{};
  for (double value : values) {
    if (!std::isfinite(value)) {
      // Not a number to average exactly; let the plain arithmetic say inf or nan.
      double total = 0.0;
      for (double v : values) total += v;
      return total / static_cast<double>(values.size());
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = UNIT_EXPONENT;
    if (biased != 0) {
      mantissa |= std::uint64_t{1} << 52;
      // 1075 is the exponent bias 1023 plus the 52 fraction bits. Subnormals share the exponent of
      // biased 1, which is -1074.
      exponent = biased - 1075;
    }
    if (mantissa != 0) add_shifted(sum, mantissa, exponent - UNIT_EXPONENT, negative);
  }
  const bool negative = (sum[LIMBS - 1] >> 63) != 0;
  // Division and rounding work on the magnitude; the sign returns at the end.
  if (negative) negate(sum);
  const int length = bit_length(sum);
  if (length == 0) return 0.0;

  const std::uint64_t count = values.size();
  const int count_length = 64 - std::countl_zero(count);
  // Scale so that the quotient has at least 56 bits.
  const int scale = std::max(0, count_length + 56 - length);
  Wide quotient = shifted_left(sum, scale);
  const bool remainder = divide(quotient, count) != 0;
  // The result's last bit weighs 2^(shift - 1074 - scale), never less than 2^-1074.
  const int shift = std::max(bit_length(quotient) - 53, scale);
  std::uint64_t mantissa = bits_at(quotient, shift, 54);
  const bool half = bit_at(quotient, shift - 1);
  const bool sticky = remainder || any_below(quotient, shift - 1);
  // Units {1, 2} average 1.5: `mantissa` is 1, `half` is set and nothing lies below, so the odd
  // mantissa goes up to 2. Units {1, 0} average 0.5 and stay at the even 0.
  if (half && (sticky || (mantissa & 1) != 0)) mantissa += 1;
  const double magnitude = std::ldexp(static_cast<double>(mantissa), shift + UNIT_EXPONENT - scale);
  return negative ? -magnitude : magnitude;
}

double exact_mean(std::span<const double> values) {
  if (values.empty()) return 0.0;
  if (values.size() <= FIXED_MAX_TERMS) {
    FixedSum sum;
    for (double value : values) {
      sum += fixed_of(value);
      // The units lack the value that did not fit, so the general path starts again from the first
      // value.
      if (!sum.exact) return exact_mean_general(values);
    }
    return fixed_mean(sum.units, values.size());
  }
  return exact_mean_general(values);
}

}  // namespace dezamar
