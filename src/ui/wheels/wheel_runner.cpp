/*
 * Runs one wheel job on a detached thread and brings its progress and outcome back to the UI
 * thread. The worker and the runner share a mailbox: the worker writes into it under the mutex and
 * queues a call, and that call reads it on the runner's thread. The destructor clears the runner
 * pointer, which tells a worker still going that nobody is left to call.
 */
#include "ui/wheels/wheel_runner.hpp"

#include <QMetaObject>
#include <exception>
#include <thread>

#include "ui/widgets/text.hpp"

namespace dezamar::ui {

WheelRunner::WheelRunner(QObject* parent) : QObject(parent) {}

WheelRunner::~WheelRunner() {
  if (!mailbox_) return;
  // A job still under way stops at its next round and posts nothing.
  mailbox_->cancel = true;
  // The lock waits out a worker that is between its null check and its queued call, so the runner
  // cannot vanish in the middle.
  const std::lock_guard lock(mailbox_->mutex);
  mailbox_->runner = nullptr;
}

bool WheelRunner::start(WheelJob job, wheels::SearchOptions options) {
  if (running_) return false;
  running_ = true;
  // A new mailbox for the job starts with the cancel flag down and no design or error left from
  // the last one.
  mailbox_ = std::make_shared<Mailbox>();
  mailbox_->runner = this;
  try {
    std::thread(_job_worker, std::move(job), std::move(options), mailbox_).detach();
  } catch (const std::exception& error) {
    // No thread exists to queue the end, so it runs here, and `failed` is emitted before start
    // returns true.
    mailbox_->error = qs(error);
    _collect_end();
  }
  return true;
}

void WheelRunner::cancel() {
  if (running_) mailbox_->cancel = true;
}

void WheelRunner::_job_worker(WheelJob job, wheels::SearchOptions options,
                              std::shared_ptr<Mailbox> mailbox) {
  std::optional<wheels::WheelDesign> design;
  QString error;
  try {
    options.cancel = &mailbox->cancel;
    options.progress = [&mailbox](const wheels::SearchProgress& progress) {
      const std::lock_guard lock(mailbox->mutex);
      if (!mailbox->runner) return;
      mailbox->progress = progress;
      QMetaObject::invokeMethod(mailbox->runner, "_collect_progress", Qt::QueuedConnection);
    };
    design = job(options);
  } catch (const std::exception& failure) {
    design.reset();
    error = qs(failure);
  }
  const std::lock_guard lock(mailbox->mutex);
  if (!mailbox->runner) return;  // the window is gone: the outcome is dropped
  mailbox->design = std::move(design);
  mailbox->error = std::move(error);
  QMetaObject::invokeMethod(mailbox->runner, "_collect_end", Qt::QueuedConnection);
}

void WheelRunner::_collect_progress() {
  wheels::SearchProgress progress;
  {
    const std::lock_guard lock(mailbox_->mutex);
    progress = mailbox_->progress;
  }
  if (running_) emit progressed(progress);
}

void WheelRunner::_collect_end() {
  std::optional<wheels::WheelDesign> design;
  QString error;
  {
    const std::lock_guard lock(mailbox_->mutex);
    design = std::move(mailbox_->design);
    error = std::move(mailbox_->error);
    mailbox_->design.reset();
  }
  running_ = false;
  if (!design) {
    emit failed(error.isEmpty() ? QStringLiteral("O fechamento não terminou.") : error);
  } else {
    emit finished(std::make_shared<const wheels::WheelDesign>(std::move(*design)));
  }
}

}  // namespace dezamar::ui
