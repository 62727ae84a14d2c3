// What the platform layer does the same way on every system.

#include "base/platform.hpp"

#include <thread>

namespace dezamar::platform {

bool AppendFile::lock(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace dezamar::platform
