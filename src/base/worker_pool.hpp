#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dezamar {

// A short pause in a loop that watches memory another core writes.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Watches `ready` for up to `time`; whether it holds.
template <typename Ready>
bool watch_for(Ready ready, std::chrono::microseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    for (int i = 0; i < 32; ++i) relax();
  }
  return true;
}

// The process's worker threads, started once and reused by every long job (a run, a count, a
// walk, a search): no job pays for starting threads, and none outlives the process, since the
// pool joins its workers when it is destroyed at exit.
//
// A job is `tasks` calls of one function, work(0) … work(tasks - 1), which may run side by side.
// The thread that asks for a job takes part in it: it runs the tasks no worker has taken yet, so
// a job asked for from inside another job (a walk whose draws each run a generation) never waits
// for a free worker, and a job always ends even when every worker is busy.
//
// Waking a sleeping thread costs its waker several microseconds, far more on a virtual machine:
// the caller of a job wakes one worker and goes to work, and that worker wakes as many others
// as tasks remain, so the caller's own tasks start at once. The caller, done with its own
// tasks, watches the last ones end for a while (`WATCH`) before it sleeps.
class WorkerPool {
 public:
  // `workers` threads besides the callers'.
  explicit WorkerPool(unsigned workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  static constexpr std::chrono::microseconds WATCH{200};

  // The pool of the process: one worker fewer than the cores it may run on, as the caller works
  // too.
  static WorkerPool& shared();

  // How many tasks of one job can run at once: the workers and the caller.
  unsigned width() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // Runs work(i) for every i below `tasks` and returns when all have ended. Once `cancel` reads
  // true, the tasks not yet started are skipped (those running check it themselves). The first
  // exception a task throws is thrown here, after the others have ended.
  void run(unsigned tasks, const std::function<void(unsigned)>& work,
           const std::atomic<bool>* cancel = nullptr);

 private:
  struct Job;
  void worker_loop();
  // Once for the job: wakes as many sleeping workers as it has tasks no thread has taken yet.
  // Called under `mutex_`.
  void wake_for(Job& job);
  static void run_task(Job& job, unsigned task);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> jobs_;  // jobs with tasks not yet taken
  bool stopping_ = false;
  unsigned sleeping_ = 0;  // workers waiting on `wake_`
  std::vector<std::thread> workers_;
};

}  // namespace dezamar
