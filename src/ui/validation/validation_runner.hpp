#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "analysis/stats.hpp"
#include "validation/walk.hpp"

namespace dezamar::ui {

// The walk that a runner calls on its thread; tests wrap the real one.
using WalkEngine = std::function<std::optional<WalkResult>(
    const std::vector<EventRecord>&, const WalkRange&, const WalkSettings&, const WalkControl&)>;

// One walk over the history off the UI thread. The walk owns its range and filters and holds
// the statistics snapshot of its start, whose history it walks; it touches no widget. Each draw
// done is handed to the UI thread with one queued call (`progressed`), and the end with one
// more, which emits exactly one of `finished`, `cancelled` or `failed`. Cancelling is a request:
// the walk stops between draws (or inside a draw's run) and then reports `cancelled`.
class ValidationRunner : public QObject {
  Q_OBJECT
 public:
  explicit ValidationRunner(QObject* parent = nullptr);
  ~ValidationRunner() override;

  void set_engine(WalkEngine engine) { engine_ = std::move(engine); }
  bool running() const { return running_; }
  // Starts a walk (UI thread); false, and nothing started, while one is under way.
  bool start(std::shared_ptr<const Stats> snapshot, WalkRange range, WalkSettings settings);
  // Asks the walk under way to stop; nothing when none is.
  void cancel();

 signals:
  void progressed(qsizetype done, qsizetype total);
  // With `running()` already false.
  void finished(std::shared_ptr<const dezamar::WalkResult> result);
  void cancelled();
  void failed(const QString& message);

 private:
  // What the walk's threads hand to the UI thread, under the mutex. A walk has its own, so a
  // walk that outlives the runner (or its window) posts nothing.
  struct Mailbox {
    std::mutex mutex;
    ValidationRunner* runner = nullptr;
    std::atomic<bool> cancel{false};
    std::size_t done = 0;
    std::size_t total = 0;
    std::optional<WalkResult> result;
    QString error;
  };

  static void _walk_worker(std::shared_ptr<const Stats> stats, WalkRange range,
                           WalkSettings settings, WalkEngine engine,
                           std::shared_ptr<Mailbox> mailbox);
  Q_INVOKABLE void _collect_progress();
  Q_INVOKABLE void _collect_end();

  WalkEngine engine_;
  std::shared_ptr<Mailbox> mailbox_;
  bool running_ = false;
};

}  // namespace dezamar::ui
