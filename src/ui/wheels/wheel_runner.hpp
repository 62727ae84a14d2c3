#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "wheels/design.hpp"

namespace dezamar::ui {

// What a fechamento job does on its thread: builds or checks a design, with the cancel flag and
// the progress callback of the search filled in.
using WheelJob = std::function<wheels::WheelDesign(const wheels::SearchOptions&)>;

// One fechamento job off the UI thread, in the shape of the other long jobs' runners: it touches
// no widget, hands the search's progress to the UI thread with queued calls, and ends with one
// more, which emits exactly one of `finished` or `failed`. Cancelling is a request: the search
// stops at its next round and the design found so far (checked like any other) is finished.
class WheelRunner : public QObject {
  Q_OBJECT
 public:
  explicit WheelRunner(QObject* parent = nullptr);
  ~WheelRunner() override;

  bool running() const { return running_; }
  // Starts a job (UI thread) with the search's budget and threads in `options`; false, and
  // nothing started, while one is under way.
  bool start(WheelJob job, wheels::SearchOptions options);
  void cancel();

 signals:
  void progressed(const dezamar::wheels::SearchProgress& progress);
  // With `running()` already false.
  void finished(std::shared_ptr<const dezamar::wheels::WheelDesign> design);
  void failed(const QString& message);

 private:
  struct Mailbox {
    std::mutex mutex;
    WheelRunner* runner = nullptr;
    std::atomic<bool> cancel{false};
    wheels::SearchProgress progress;
    std::optional<wheels::WheelDesign> design;
    QString error;
  };

  static void _job_worker(WheelJob job, wheels::SearchOptions options,
                          std::shared_ptr<Mailbox> mailbox);
  Q_INVOKABLE void _collect_progress();
  Q_INVOKABLE void _collect_end();

  std::shared_ptr<Mailbox> mailbox_;
  bool running_ = false;
};

}  // namespace dezamar::ui
