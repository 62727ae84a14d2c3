#pragma once

// The processor's optional instructions that a few inner loops are built for twice, and chosen
// between once per process: the same results either way. DEZAMAR_VECTOR=0 in the environment
// keeps the baseline instructions everywhere, to compare the two builds of a loop.

namespace dezamar {

// AVX2 (with POPCNT): the run's block functions.
bool has_avx2();
// POPCNT: the count of a mask's bits in one instruction.
bool has_popcount();

}  // namespace dezamar
