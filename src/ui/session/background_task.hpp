#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "ui/widgets/text.hpp"

namespace dezamar::ui {

template <typename Result>
class BackgroundTask;

// What a job sees on its thread: whether it was asked to stop, and where it reports how far it
// has come.
class TaskControl {
 public:
  // Once true the job should stop soon; its outcome is dropped and the task reports
  // `cancelled()`. The engine's loops take this flag (RunOptions::cancel, WalkControl::cancel).
  const std::atomic<bool>* cancel_flag() const { return cancel_; }
  bool cancel_requested() const { return cancel_->load(std::memory_order_relaxed); }
  // Hands `done` of `total` to the UI thread, which emits `progressed` once for each report.
  void progress(std::size_t done, std::size_t total) const { report_(done, total); }

 private:
  template <typename>
  friend class BackgroundTask;
  TaskControl(const std::atomic<bool>* cancel, std::function<void(std::size_t, std::size_t)> report)
      : cancel_(cancel), report_(std::move(report)) {}

  const std::atomic<bool>* cancel_;
  std::function<void(std::size_t, std::size_t)> report_;
};

// The signals and the threads of a background task; BackgroundTask<Result> is the typed part.
// Every signal comes on the UI thread, after `running()` has turned false for the ends.
class BackgroundTaskBase : public QObject {
  Q_OBJECT
 public:
  explicit BackgroundTaskBase(QObject* parent = nullptr);
  // Cancels every job still under way and waits for its thread: nothing outlives the task.
  ~BackgroundTaskBase() override;

  bool running() const { return current_ != nullptr; }
  // Asks the job under way to stop; it then reports `cancelled()`. Nothing when none is.
  void cancel();

 signals:
  void progressed(qsizetype done, qsizetype total);
  // Exactly one of these three for every job started and not replaced by a newer one.
  void finished();
  void failed(const QString& message);
  void cancelled();
  // From a job's thread: something waits in the mailbox (queued to `_collect`).
  void _posted();

 protected:
  // One job: its cancel flag and what it has handed over, under the task's mutex.
  struct Run {
    std::atomic<bool> cancel{false};
    std::size_t reports_pending = 0;
    std::size_t done = 0;
    std::size_t total = 0;
    bool ended = false;
    QString error;
  };

  // Starts `body` on a thread of its own as the current job, cancelling the one under way.
  void _launch(std::shared_ptr<Run> run, std::function<void()> body);
  // Posts from a job's thread; the state is already under the mutex's protection.
  void _post() { emit _posted(); }
  // The typed end: the result's hand-over; called on the UI thread with the mutex held.
  virtual void _take_result(Run& run) = 0;
  virtual void _emit_finished() = 0;

  std::mutex mutex_;
  std::shared_ptr<Run> current_;

 private:
  void _collect();
  // Joins the threads whose job has ended.
  void _reap();

  struct Worker {
    std::shared_ptr<Run> run;
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
  };
  std::vector<Worker> workers_;
};

// A long job off the UI thread: `start(job)` runs it on a thread of its own that touches no
// widget; the job's value comes back to the UI thread with `finished()` (read it with
// `result()`), its Error text with `failed`, a stop asked for with `cancelled()`. Starting a job
// while one is under way cancels the older one, whose outcome is never shown: the newest request
// wins. The task joins its threads when it goes away, so closing the window waits only for the
// jobs to notice their cancel flag.
template <typename Result>
class BackgroundTask : public BackgroundTaskBase {
 public:
  using Job = std::function<Result(const TaskControl&)>;
  using BackgroundTaskBase::BackgroundTaskBase;
  void start(Job job) {
    auto run = std::make_shared<TypedRun>();
    _launch(run, [this, run, job = std::move(job)] {
      std::optional<Result> value;
      QString error;
      const TaskControl control(&run->cancel, [this, run](std::size_t done, std::size_t total) {
        {
          const std::lock_guard lock(mutex_);
          ++run->reports_pending;
          run->done = done;
          run->total = total;
        }
        _post();
      });
      try {
        value.emplace(job(control));
      } catch (const std::exception& failure) {
        error = qs(failure);
        if (error.isEmpty()) error = QStringLiteral("Erro desconhecido.");
      }
      {
        const std::lock_guard lock(mutex_);
        run->ended = true;
        run->error = std::move(error);
        run->value = std::move(value);
      }
      _post();
    });
  }

  // The value of the job that has just finished; valid while `finished()` is being handled.
  const Result& result() const { return *result_; }

 private:
  struct TypedRun : Run {
    std::optional<Result> value;
  };

  void _take_result(Run& run) override { result_ = std::move(static_cast<TypedRun&>(run).value); }
  void _emit_finished() override {
    emit finished();
    result_.reset();
  }

  std::optional<Result> result_;
};

}  // namespace dezamar::ui
