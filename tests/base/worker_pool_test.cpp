/*
 * Checks that a WorkerPool runs each task index once, copes with nested jobs and failures, and
 * heeds a cancel flag. run returns only when its job has ended, so the tests read their counters
 * right after it. The caller works too: three workers give a width of 4, and a pool of none still
 * runs the job.
 */
#include "base/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace dezamar {
namespace {

TEST(WorkerPoolTest, EveryTaskRunsOnceWhateverTheirNumberAgainstTheWorkers) {
  WorkerPool pool(3);
  EXPECT_EQ(pool.width(), 4u);
  for (unsigned tasks : {0u, 1u, 2u, 4u, 9u, 64u}) {
    std::vector<std::atomic<int>> runs(tasks);
    pool.run(tasks, [&](unsigned i) { runs[i] += 1; });
    for (unsigned i = 0; i < tasks; ++i) EXPECT_EQ(runs[i].load(), 1) << tasks << " tasks, " << i;
  }
}

// Each outer task holds its thread while it waits for five inner ones, so inner jobs must advance
// on the waiting threads or all would block. 6 × 5 gives 30.
TEST(WorkerPoolTest, AJobAskedForInsideAJobEndsWithEveryWorkerBusy) {
  WorkerPool pool(2);
  std::atomic<int> inner{0};
  pool.run(6, [&](unsigned) { pool.run(5, [&](unsigned) { inner += 1; }); });
  EXPECT_EQ(inner.load(), 30);
}

TEST(WorkerPoolTest, APoolWithoutWorkersRunsTheJobOnTheCaller) {
  WorkerPool pool(0);
  int runs = 0;  // one thread: no race
  pool.run(5, [&](unsigned) { ++runs; });
  EXPECT_EQ(runs, 5);
}

// Task 3 throws, yet the other seven still end before run rethrows; they use the caller's locals
// by reference, so an earlier return would leave those dangling.
TEST(WorkerPoolTest, TheFirstFailureIsThrownAfterTheOtherTasksEnd) {
  WorkerPool pool(3);
  std::atomic<int> ended{0};
  EXPECT_THROW(pool.run(8,
                        [&](unsigned i) {
                          if (i == 3) throw std::runtime_error("falhou");
                          ended += 1;
                        }),
               std::runtime_error);
  EXPECT_EQ(ended.load(), 7);
  // The pool goes on serving jobs.
  std::atomic<int> again{0};
  pool.run(4, [&](unsigned) { again += 1; });
  EXPECT_EQ(again.load(), 4);
}

// The flag is read before a task starts: task 2 sets it and still finishes, while 3 to 5 never
// start.
TEST(WorkerPoolTest, OnceCancelledTheTasksNotStartedAreSkipped) {
  WorkerPool pool(0);  // the tasks run one after the other, in order
  std::atomic<bool> cancel{false};
  std::vector<int> ran;
  pool.run(
      6,
      [&](unsigned i) {
        ran.push_back(static_cast<int>(i));
        if (i == 2) cancel = true;
      },
      &cancel);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST(WorkerPoolTest, TheSharedPoolSpansTheMachine) {
  WorkerPool& pool = WorkerPool::shared();
  EXPECT_EQ(&pool, &WorkerPool::shared());
  EXPECT_GE(pool.width(), 1u);
  std::atomic<int> runs{0};
  pool.run(pool.width() * 2, [&](unsigned) { runs += 1; });
  EXPECT_EQ(runs.load(), static_cast<int>(pool.width() * 2));
}

}  // namespace
}  // namespace dezamar
