#include "wheels/workers.hpp"

#include "base/worker_pool.hpp"

namespace dezamar::wheels {

unsigned worker_count(unsigned requested) {
  return requested > 0 ? requested : WorkerPool::shared().width();
}

void run_workers(unsigned workers, const std::function<void(unsigned)>& job) {
  if (workers <= 1) {
    job(0);
    return;
  }
  // The process's pool: its threads are started once for every long job of the program.
  WorkerPool::shared().run(workers, job);
}

}  // namespace dezamar::wheels
