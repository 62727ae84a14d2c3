#include "wheels/workers.hpp"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace dezamar::wheels {

unsigned worker_count(unsigned requested) {
  if (requested > 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

void run_workers(unsigned workers, const std::function<void(unsigned)>& job) {
  if (workers <= 1) {
    job(0);
    return;
  }
  std::exception_ptr first;
  std::mutex guard;
  {
    std::vector<std::jthread> threads;
    threads.reserve(workers - 1);
    const auto guarded = [&](unsigned worker) {
      try {
        job(worker);
      } catch (...) {
        const std::lock_guard lock(guard);
        if (!first) first = std::current_exception();
      }
    };
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back(guarded, w);
    guarded(0);
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace dezamar::wheels
