/*
 * Runs a walk over the history on a detached thread and turns its outcome into signals. The worker
 * and the runner share a Mailbox, made afresh by start: the worker writes to it under the mutex
 * and queues _collect_progress or _collect_end, which read it and emit. running_ stays true until
 * _collect_end has run, so start refuses a second walk until then.
 */
#include "ui/validation/validation_runner.hpp"

#include <QMetaObject>
#include <exception>
#include <thread>

#include "base/error.hpp"
#include "ui/widgets/text.hpp"

namespace dezamar::ui {

ValidationRunner::ValidationRunner(QObject* parent)
    : QObject(parent),
      engine_([](const std::vector<EventRecord>& history, const WalkRange& range,
                 const WalkSettings& settings, const WalkControl& control) {
        return walk_history(history, range, settings, control);
      }) {}

ValidationRunner::~ValidationRunner() {
  if (!mailbox_) return;
  // A walk still under way stops soon and posts nothing.
  mailbox_->cancel = true;
  // Waits for a post in progress to finish. Once the pointer is null under the lock, the worker
  // can no longer queue a call on a destroyed runner.
  const std::lock_guard lock(mailbox_->mutex);
  mailbox_->runner = nullptr;
}

bool ValidationRunner::start(std::shared_ptr<const Stats> snapshot, WalkRange range,
                             WalkSettings settings) {
  if (running_) return false;
  running_ = true;
  mailbox_ = std::make_shared<Mailbox>();
  mailbox_->runner = this;
  try {
    // The thread gets its own copies and a share of the mailbox, so it can be detached and outlive
    // the runner.
    std::thread(_walk_worker, std::move(snapshot), range, std::move(settings), engine_, mailbox_)
        .detach();
  } catch (const std::exception& error) {
    // No thread was created, so the mailbox has no second user and needs no lock. `failed` is
    // emitted before start returns, and start still returns true.
    mailbox_->error = qs(error);
    _collect_end();
  }
  return true;
}

void ValidationRunner::cancel() {
  if (running_) mailbox_->cancel = true;
}

void ValidationRunner::_walk_worker(std::shared_ptr<const Stats> stats, WalkRange range,
                                    WalkSettings settings, WalkEngine engine,
                                    std::shared_ptr<Mailbox> mailbox) {
  std::optional<WalkResult> result;
  QString error;
  try {
    if (!stats) throw Error("A base real de eventos não está carregada.");
    WalkControl control;
    control.cancel = &mailbox->cancel;
    // Called one draw at a time by the walk's threads.
    control.progress = [&mailbox](std::size_t done, std::size_t total) {
      const std::lock_guard lock(mailbox->mutex);
      if (!mailbox->runner) return;
      mailbox->done = done;
      mailbox->total = total;
      QMetaObject::invokeMethod(mailbox->runner, "_collect_progress", Qt::QueuedConnection);
    };
    result = engine(stats->events, range, settings, control);
  } catch (const std::exception& failure) {
    result.reset();
    error = qs(failure);
  }
  stats.reset();

  const std::lock_guard lock(mailbox->mutex);
  if (!mailbox->runner) return;  // the window is gone: the outcome is dropped
  mailbox->result = std::move(result);
  mailbox->error = std::move(error);
  QMetaObject::invokeMethod(mailbox->runner, "_collect_end", Qt::QueuedConnection);
}

void ValidationRunner::_collect_progress() {
  std::size_t done = 0;
  std::size_t total = 0;
  {
    // Reads the latest figures, not those of the call that was queued: if draws 3 and 4 are both
    // waiting, both calls may report 4.
    const std::lock_guard lock(mailbox_->mutex);
    done = mailbox_->done;
    total = mailbox_->total;
  }
  emit progressed(static_cast<qsizetype>(done), static_cast<qsizetype>(total));
}

void ValidationRunner::_collect_end() {
  std::optional<WalkResult> result;
  QString error;
  {
    const std::lock_guard lock(mailbox_->mutex);
    result = std::move(mailbox_->result);
    error = std::move(mailbox_->error);
    mailbox_->result.reset();
  }
  // Cleared before the signals, and with the outcome already in locals, so a slot may start a new
  // walk that replaces the mailbox.
  running_ = false;
  if (!error.isEmpty()) {
    emit failed(error);
  } else if (!result) {
    emit cancelled();
  } else {
    emit finished(std::make_shared<const WalkResult>(std::move(*result)));
  }
}

}  // namespace dezamar::ui
