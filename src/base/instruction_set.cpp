/*
 * Answers which optional processor instructions may be used, each answer computed at the first
 * call and kept in a static.
 */
#include "base/instruction_set.hpp"

#include <cstdlib>
#include <cstring>

namespace dezamar {

namespace {

// Just the exact text "0" counts; an unset variable leaves detection on.
bool baseline_asked() {
  const char* wanted = std::getenv("DEZAMAR_VECTOR");
  return wanted && std::strcmp(wanted, "0") == 0;
}

}  // namespace

bool has_avx2() {
#if defined(__GNUC__) && defined(__x86_64__)
  static const bool has =
      !baseline_asked() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

bool has_popcount() {
#if defined(__GNUC__) && defined(__x86_64__)
  static const bool has = !baseline_asked() && __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

}  // namespace dezamar
