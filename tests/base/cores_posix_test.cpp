// The cores the process counts as its own on a POSIX system.

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "base/platform.hpp"

namespace dezamar {
namespace {

#if defined(__linux__)
// Held to one core, as `taskset -c 0` holds the program, the process counts that core alone.
TEST(UsableCores, AreThoseTheThreadMayRunOn) {
  unsigned seen = 0;
  std::thread held([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) seen = platform::usable_cores();
  });
  held.join();
  EXPECT_EQ(seen, 1u);
  EXPECT_GE(platform::usable_cores(), 1u);
}
#endif

}  // namespace
}  // namespace dezamar
