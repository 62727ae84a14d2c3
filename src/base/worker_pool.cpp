#include "base/worker_pool.hpp"

#include <algorithm>
#include <exception>

#include "base/platform.hpp"

namespace dezamar {

struct WorkerPool::Job {
  const std::function<void(unsigned)>* work = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  unsigned tasks = 0;
  std::atomic<unsigned> next{0};      // the next task to take
  std::atomic<unsigned> finished{0};  // written under `mutex`, watched by the caller
  bool woken = false;  // under the pool's mutex: a worker has woken the others for it
  std::mutex mutex;    // guards what follows
  std::condition_variable ended;
  std::exception_ptr failure;
};

WorkerPool::WorkerPool(unsigned workers) {
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { worker_loop(); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

WorkerPool& WorkerPool::shared() {
  static WorkerPool pool(platform::usable_cores() - 1);
  return pool;
}

void WorkerPool::run_task(Job& job, unsigned task) {
  std::exception_ptr failure;
  if (!(job.cancel && job.cancel->load(std::memory_order_relaxed))) {
    try {
      (*job.work)(task);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The last touch of the job: once the count is full, its caller may return and end it.
  const std::lock_guard lock(job.mutex);
  if (failure && !job.failure) job.failure = failure;
  if (job.finished.fetch_add(1, std::memory_order_release) + 1 == job.tasks) job.ended.notify_all();
}

void WorkerPool::wake_for(Job& job) {
  const unsigned taken = std::min(job.next.load(std::memory_order_relaxed), job.tasks);
  const unsigned untaken = job.tasks - taken;
  if (job.woken || sleeping_ == 0 || untaken == 0) return;
  job.woken = true;
  if (untaken >= sleeping_) {
    wake_.notify_all();
  } else {
    for (unsigned i = 0; i < untaken; ++i) wake_.notify_one();
  }
}

void WorkerPool::worker_loop() {
  while (true) {
    Job* job = nullptr;
    unsigned task = 0;
    {
      // A task is taken while the job is still queued, so its caller is still waiting for it.
      std::unique_lock lock(mutex_);
      ++sleeping_;
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      --sleeping_;
      if (stopping_) return;
      job = jobs_.front();
      task = job->next.fetch_add(1);
      if (task + 1 >= job->tasks) jobs_.pop_front();
      if (task >= job->tasks) continue;
      wake_for(*job);
    }
    run_task(*job, task);
  }
}

void WorkerPool::run(unsigned tasks, const std::function<void(unsigned)>& work,
                     const std::atomic<bool>* cancel) {
  if (tasks == 0) return;
  Job job;
  job.work = &work;
  job.cancel = cancel;
  job.tasks = tasks;
  if (tasks > 1 && !workers_.empty()) {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(&job);
    if (sleeping_ > 0) wake_.notify_one();
  }
  for (unsigned task = job.next.fetch_add(1); task < tasks; task = job.next.fetch_add(1))
    run_task(job, task);
  {
    // Every task is taken: the job is no longer offered, then the running ones are awaited.
    const std::lock_guard lock(mutex_);
    std::erase(jobs_, &job);
  }
  const auto all_finished = [&] {
    return job.finished.load(std::memory_order_acquire) == job.tasks;
  };
  watch_for(all_finished, WATCH);
  // The job's mutex is taken even when every task is seen finished: the last one lets go of
  // it only after its last touch of the job.
  std::unique_lock lock(job.mutex);
  job.ended.wait(lock, all_finished);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace dezamar
