/*
 * Derives the colex ranks of point sets from a Pascal's triangle built once, on first use, and
 * lists the sets of one size in that same order, so rank and index agree.
 */
#include "wheels/subsets.hpp"

namespace dezamar::wheels {

namespace {

constexpr int TABLE_SIZE = 33;

const std::array<std::array<std::uint64_t, TABLE_SIZE>, TABLE_SIZE>& pascal() {
  static const auto table = [] {
    std::array<std::array<std::uint64_t, TABLE_SIZE>, TABLE_SIZE> t{};
    for (int n = 0; n < TABLE_SIZE; ++n) {
      t[n][0] = 1;
      for (int r = 1; r <= n; ++r) t[n][r] = t[n - 1][r - 1] + (r < n ? t[n - 1][r] : 0);
    }
    return t;
  }();
  return table;
}

}  // namespace

std::uint64_t binomial(int n, int r) {
  if (n < 0 || r < 0 || r > n || n >= TABLE_SIZE) return 0;
  return pascal()[n][r];
}

ColexRank::ColexRank() {
  for (int e = 0; e < 32; ++e) {
    for (int i = 0; i <= MAX_POINTS; ++i) {
      // The largest entry, C(31, 15) = 300540195, fits 32 bits; entries with i + 1 > e are 0.
      table_[e][i] = static_cast<std::uint32_t>(binomial(e, i + 1));
    }
  }
}

std::vector<Mask> all_subsets(int points, int size) {
  std::vector<Mask> sets;
  sets.reserve(binomial(points, size));
  // The step below divides by the lowest set bit, which an empty set lacks.
  if (size == 0) {
    sets.push_back(0);
    return sets;
  }
  // Gosper's hack walks the sets of one size in ascending order of their masks: colex order.
  const Mask end = Mask{1} << points;
  for (Mask set = (Mask{1} << size) - 1; set < end;) {
    sets.push_back(set);
    const Mask low = set & (~set + 1);
    const Mask ripple = set + low;
    // From 0110, low is 0010 and ripple 1000; (1110 >> 2) / 0010 = 0001 returns the spare bit to
    // the bottom: 1001.
    set = ripple | (((set ^ ripple) >> 2) / low);
  }
  return sets;
}

std::vector<Mask> bits_of(Mask set) {
  std::vector<Mask> bits;
  for (; set != 0; set &= set - 1) bits.push_back(set & (~set + 1));
  return bits;
}

std::vector<int> numbers_of(Mask numbers) {
  std::vector<int> out;
  for (; numbers != 0; numbers &= numbers - 1) out.push_back(std::countr_zero(numbers) + 1);
  return out;
}

}  // namespace dezamar::wheels
