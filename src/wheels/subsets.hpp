#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace dezamar::wheels {

// A set of numbers as bits: bit n-1 for the number n (the same key as number_mask), or, in the
// compact form of a design, bit i for the i-th point.
using Mask = std::uint32_t;

inline constexpr int MAX_POINTS = 25;

// Binomial coefficients C(n, r) for n, r up to 32, exact in 64 bits.
std::uint64_t binomial(int n, int r);

// The colex rank of a set of points: the sum of C(e_i, i) over its points e_1 < e_2 < … (i from
// 1). The sets of one size are numbered 0, 1, … with no gap, so the rank indexes a dense table.
class ColexRank {
 public:
  ColexRank();
  std::uint32_t operator()(Mask set) const {
    std::uint32_t rank = 0;
    for (int i = 0; set != 0; ++i, set &= set - 1) rank += table_[std::countr_zero(set)][i];
    return rank;
  }

 private:
  // table_[e][i] = C(e, i + 1).
  std::array<std::array<std::uint32_t, MAX_POINTS + 1>, 32> table_{};
};

// Every set of `size` points among the first `points`, in colex order (the rank is the index).
std::vector<Mask> all_subsets(int points, int size);

// The set made of the listed elements whose positions are the bits of `pattern`.
inline Mask spread(Mask pattern, std::span<const Mask> element_bits) {
  Mask set = 0;
  for (; pattern != 0; pattern &= pattern - 1) set |= element_bits[std::countr_zero(pattern)];
  return set;
}

// The single bits of a set, lowest first.
std::vector<Mask> bits_of(Mask set);

// The numbers of a set of numbers (bit n-1 for n), ascending.
std::vector<int> numbers_of(Mask numbers);

}  // namespace dezamar::wheels
