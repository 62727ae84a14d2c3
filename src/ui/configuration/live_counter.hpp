#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"

namespace dezamar::ui {

// The engine of a count; it stops early, giving nullopt, once `cancel` reads true. Tests put
// their own in its place.
using CountEngine = std::function<std::optional<GenerationMetadata>(
    const Configuration&, const Stats&, const std::atomic<bool>& cancel)>;

// The count of what the current filters keep, computed off the UI thread. Each count runs on a
// detached thread of its own that owns its configuration and holds the statistics it was given;
// starting a new one cancels the one under way, whose outcome is never shown, so only the
// newest count reaches the window, with one queued call that emits `counted`. Closing the
// window cancels the count under way and drops its outcome.
class LiveCounter : public QObject {
  Q_OBJECT
 public:
  explicit LiveCounter(QObject* parent = nullptr);
  ~LiveCounter() override;

  void set_engine(CountEngine engine) { engine_ = std::move(engine); }

  // Starts a count (UI thread), cancelling the one under way.
  void start(Configuration configuration, std::shared_ptr<const Stats> stats);
  // Cancels the count under way, if any: its outcome is dropped.
  void cancel();

 signals:
  // The text of the newest count: the counters, or the failure's message.
  void counted(const QString& text);

 private:
  // One count's own cancel flag and serial number.
  struct Job {
    std::atomic<bool> cancel{false};
    std::uint64_t serial = 0;
  };
  // Where a count posts its text; the counter unhooks itself when it goes away.
  struct Mailbox {
    std::mutex mutex;
    LiveCounter* counter = nullptr;
    std::uint64_t serial = 0;
    QString text;
  };

  static void _count_worker(Configuration configuration, std::shared_ptr<const Stats> stats,
                            CountEngine engine, std::shared_ptr<Job> job,
                            std::shared_ptr<Mailbox> mailbox);
  // Takes the posted text out of the mailbox (UI thread); a stale one is dropped.
  Q_INVOKABLE void _collect();

  CountEngine engine_;
  std::shared_ptr<Mailbox> mailbox_;
  std::shared_ptr<Job> current_;
  std::uint64_t next_serial_ = 1;
};

}  // namespace dezamar::ui
