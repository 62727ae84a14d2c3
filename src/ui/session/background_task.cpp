#include "ui/session/background_task.hpp"

namespace dezamar::ui {

BackgroundTaskBase::BackgroundTaskBase(QObject* parent) : QObject(parent) {
  // A job's thread only signals; the hand-over itself is read here, under the mutex.
  connect(this, &BackgroundTaskBase::_posted, this, &BackgroundTaskBase::_collect,
          Qt::QueuedConnection);
}

BackgroundTaskBase::~BackgroundTaskBase() {
  {
    const std::lock_guard lock(mutex_);
    for (Worker& worker : workers_) worker.run->cancel = true;
    current_.reset();
  }
  for (Worker& worker : workers_) worker.thread.join();
}

void BackgroundTaskBase::cancel() {
  const std::lock_guard lock(mutex_);
  if (current_) current_->cancel = true;
}

void BackgroundTaskBase::_launch(std::shared_ptr<Run> run, std::function<void()> body) {
  _reap();
  {
    const std::lock_guard lock(mutex_);
    // The newest request wins: the job under way stops and its outcome is dropped.
    if (current_) current_->cancel = true;
    current_ = run;
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([body = std::move(body), done] {
      body();
      done->store(true, std::memory_order_release);
    });
    workers_.push_back({std::move(run), std::move(done), std::move(thread)});
  } catch (const std::exception& error) {
    {
      const std::lock_guard lock(mutex_);
      current_.reset();
    }
    emit failed(qs(error));
  }
}

void BackgroundTaskBase::_reap() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done->load(std::memory_order_acquire)) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

void BackgroundTaskBase::_collect() {
  enum class Event { none, progress, finished, failed, cancelled } event = Event::none;
  std::size_t done = 0;
  std::size_t total = 0;
  QString error;
  {
    const std::lock_guard lock(mutex_);
    // Only the current job is heard; a replaced or finished one is not.
    if (!current_) return;
    Run& run = *current_;
    if (run.reports_pending > 0) {
      // One signal for each report, in order, before the end.
      --run.reports_pending;
      event = Event::progress;
      done = run.done;
      total = run.total;
    } else if (run.ended) {
      if (!run.error.isEmpty()) {
        event = Event::failed;
        error = run.error;
      } else if (run.cancel) {
        event = Event::cancelled;
      } else {
        event = Event::finished;
        _take_result(run);
      }
      current_.reset();
    }
  }
  switch (event) {
    case Event::none:
      break;
    case Event::progress:
      emit progressed(static_cast<qsizetype>(done), static_cast<qsizetype>(total));
      break;
    case Event::finished:
      _emit_finished();
      break;
    case Event::failed:
      emit failed(error);
      break;
    case Event::cancelled:
      emit cancelled();
      break;
  }
  _reap();
}

}  // namespace dezamar::ui
