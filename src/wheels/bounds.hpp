#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "wheels/guarantee.hpp"

namespace dezamar::wheels {

// A proven lower bound on the number of games of any design, and the argument that gives it.
struct LowerBound {
  std::uint64_t value = 1;
  std::string reason;  // "cobertura por esferas", "Turán (de Caen)", …
};

// The best bound we can prove for a guarantee over the draws of its condition.
LowerBound guarantee_lower_bound(const Guarantee& guarantee);

// A bound for the reduction of a list of draws (distinct masks of 15 numbers) to `hits`.
LowerBound list_lower_bound(std::span<const Mask> draws, int hits);

// The parts of the bound, for the tests and the table of cells: the left-out form has c = v − 15
// and s = v − 30 + t; a lower bound on the Turán number T(n, l, r) (the fewest r-sets such that
// every l-set contains one).
std::uint64_t sphere_covering_bound(const Guarantee& guarantee);
std::uint64_t turan_lower_bound(int n, int l, int r);

}  // namespace dezamar::wheels
