#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"

namespace dezamar::ui {

// The engine that a run calls on its thread; tests put their own in its place.
using GenerationEngine = std::function<GenerationResult(const Configuration&, const Stats&)>;

// What a successful run gives: the ranked games, best first, its counters, and the future event
// they were generated for.
struct GenerationOutcome {
  std::shared_ptr<const std::vector<ScoreRecord>> records;
  GenerationMetadata metadata;
  std::int64_t event_number = 0;
  Date event_date{};
};

// One generation run off the UI thread. The body runs on a detached thread that owns its
// configuration and holds the statistics snapshot of its start; it touches no widget and hands
// its outcome back to the UI thread with one queued call, which emits `finished` or `failed`.
// Closing the window during a run ends the program at once: the thread keeps nothing alive and
// its outcome is dropped.
class GenerationRunner : public QObject {
  Q_OBJECT
 public:
  explicit GenerationRunner(QObject* parent = nullptr);
  ~GenerationRunner() override;

  void set_engine(GenerationEngine engine) { engine_ = std::move(engine); }
  bool running() const { return running_; }

  // Starts a run over `snapshot` (UI thread); false, and nothing started, while one is under way.
  bool start(Configuration configuration, std::shared_ptr<const Stats> snapshot);

 signals:
  // Exactly one of them per started run, on the UI thread, with `running()` already false.
  void finished(const dezamar::ui::GenerationOutcome& outcome);
  void failed(const QString& message);

 private:
  // Where the thread posts its outcome. The runner unhooks itself when it goes away, so a
  // thread that outlives the window posts nothing.
  // The outcome waits here, under the mutex, until the UI thread collects it; the queued call
  // itself carries nothing, so every hand-over goes through a lock that a race detector sees.
  struct Mailbox {
    std::mutex mutex;
    GenerationRunner* runner = nullptr;
    GenerationOutcome outcome;
    QString error;
  };

  static void _generation_worker(Configuration configuration, std::shared_ptr<const Stats> stats,
                                 GenerationEngine engine, std::shared_ptr<Mailbox> mailbox);
  // Takes the posted outcome out of the mailbox (UI thread).
  Q_INVOKABLE void _collect();
  // The one completion of a run: an empty error means success.
  void _hand_over(const GenerationOutcome& outcome, const QString& error);

  GenerationEngine engine_;
  std::shared_ptr<Mailbox> mailbox_;
  bool running_ = false;
};

}  // namespace dezamar::ui
