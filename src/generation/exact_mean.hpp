#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace dezamar {

// Exact sums of doubles for the means of the scores.
//
// Every score the means run over is a finite double in [0, 128), and nearly all of them are
// whole multiples of 2^-116. Such values add up exactly in a 128-bit integer counted in units of
// 2^-116 (up to 32 of them), which is what the generation keeps per kept part and per absent
// part of a game and adds per candidate. Whatever does not fit takes the general path of
// exact_mean.

inline constexpr int FIXED_FRACTION_BITS = 116;
inline constexpr int FIXED_MAX_TERMS = 32;

struct FixedSum {
  unsigned __int128 units = 0;
  bool exact = true;  // false once a value did not fit the fixed point

  FixedSum& operator+=(const FixedSum& other) {
    units += other.units;
    exact = exact && other.exact;
    return *this;
  }
  friend FixedSum operator+(FixedSum a, const FixedSum& b) { return a += b; }
};

// The value as a FixedSum of one term; `exact` is false when it is negative, not below 128, or
// not a whole multiple of 2^-116.
inline FixedSum fixed_of(double value) {
  if (!(value >= 0.0 && value < 128.0)) return {0, false};
  if (value == 0.0) return {0, true};
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return {0, false};  // subnormal: far finer than the fixed point
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = biased - 1075 + FIXED_FRACTION_BITS;
  if (shift >= 0) return {static_cast<unsigned __int128>(mantissa) << shift, true};
  if (-shift >= 64 || (mantissa & ((std::uint64_t{1} << -shift) - 1)) != 0) return {0, false};
  return {mantissa >> -shift, true};
}

// One term of the fixed-point sums, held as its double (a quarter of a FixedSum's room): it
// adds up as fixed_of makes it.
struct FixedTerm {
  double value = 0;
  operator FixedSum() const { return fixed_of(value); }
};

// The double nearest to units × 2^-116 / count (ties to even). count is 1..FIXED_MAX_TERMS and
// units the sum of at most `count` terms made by fixed_of.
inline double fixed_mean(unsigned __int128 units, std::uint64_t count) {
  if (units == 0) return 0.0;
  // Bring the sum to 64 significant bits: the bits shifted out only say whether the quotient has
  // a fraction, and the 59 or more bits of the quotient hold the 53 of the result, its rounding
  // bit and more.
  const auto high = static_cast<std::uint64_t>(units >> 64);
  const int length = high != 0 ? 128 - std::countl_zero(high)
                               : 64 - std::countl_zero(static_cast<std::uint64_t>(units));
  std::uint64_t top;
  bool inexact;
  int exponent;  // of the quotient's last bit
  if (length > 64) {
    const int drop = length - 64;
    top = static_cast<std::uint64_t>(units >> drop);
    inexact = (units & ((static_cast<unsigned __int128>(1) << drop) - 1)) != 0;
    exponent = drop - FIXED_FRACTION_BITS;
  } else {
    const int raise = 64 - length;
    top = static_cast<std::uint64_t>(units) << raise;
    inexact = false;
    exponent = -raise - FIXED_FRACTION_BITS;
  }
  const std::uint64_t quotient = top / count;
  inexact = inexact || quotient * count != top;
  const int shift = (64 - std::countl_zero(quotient)) - 53;
  std::uint64_t mantissa = quotient >> shift;
  const std::uint64_t low = quotient & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (low > half || (low == half && (inexact || (mantissa & 1) != 0))) mantissa += 1;
  exponent += shift;
  if (mantissa == (std::uint64_t{1} << 53)) {
    mantissa >>= 1;
    exponent += 1;
  }
  // mantissa × 2^exponent with 53 significant bits; far from the subnormals and from overflow.
  const std::uint64_t biased = static_cast<std::uint64_t>(exponent + 52 + 1023);
  return std::bit_cast<double>((biased << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1)));
}

// The general path of exact_mean, for any finite doubles: the exact sum in a wide integer, then
// one correctly rounded division.
double exact_mean_general(std::span<const double> values);

// The exact mean of `terms` (at most FIXED_MAX_TERMS of them) whose fixed-point sum, the sum of
// fixed_of of each, is `sum`: what exact_mean(terms) gives, from the sum when it is exact.
inline double exact_mean(const FixedSum& sum, std::span<const double> terms) {
  return sum.exact ? fixed_mean(sum.units, terms.size()) : exact_mean_general(terms);
}

}  // namespace dezamar
