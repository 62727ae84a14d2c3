#pragma once

#include <functional>

namespace dezamar::wheels {

// How many threads a job uses: the number asked for, or every core when it is 0.
unsigned worker_count(unsigned requested);

// Runs job(worker) once for each worker 0 … workers-1 on the process's worker pool, side by side
// as far as the pool's width allows, and returns when all have ended. An exception thrown by a
// job is thrown again here (the first one).
void run_workers(unsigned workers, const std::function<void(unsigned worker)>& job);

}  // namespace dezamar::wheels
