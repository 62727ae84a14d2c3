#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"

namespace dezamar::ui {

class ActionHost;
class ResultsTab;

// The engine that a run calls on its thread; tests put their own in its place.
using GenerationEngine = std::function<GenerationResult(const Configuration&, const Stats&)>;

// One generation run from the button to the filled table. The body runs on a detached thread
// that owns its configuration and holds the statistics snapshot of its start; it touches no
// widget and hands its outcome back to the UI thread with one queued call. Closing the window
// during a run ends the program at once: the thread keeps nothing alive and its outcome is
// dropped.
class GenerationRunner : public QObject {
  Q_OBJECT
 public:
  GenerationRunner(ActionHost& host, ResultsTab& results_tab, QObject* parent = nullptr);
  ~GenerationRunner() override;

  void set_engine(GenerationEngine engine) { engine_ = std::move(engine); }
  bool running() const { return running_; }

  // The generate button's command (UI thread).
  void start_generation();
  // The one completion of a run (UI thread): the ranked games and counters, or an error.
  void finish_generation(std::shared_ptr<const std::vector<ScoreRecord>> results,
                         const GenerationMetadata& metadata, const QString& error);

 signals:
  // After finish_generation has handled a run, on either path.
  void generation_finished();

 private:
  // Where the thread posts its outcome. The runner unhooks itself when it goes away, so a
  // thread that outlives the window posts nothing.
  struct Mailbox {
    std::mutex mutex;
    GenerationRunner* runner = nullptr;
  };

  static void _generation_worker(Configuration configuration, std::shared_ptr<const Stats> stats,
                                 GenerationEngine engine, std::shared_ptr<Mailbox> mailbox);

  ActionHost& host_;
  ResultsTab& results_tab_;
  GenerationEngine engine_;
  std::shared_ptr<Mailbox> mailbox_;
  bool running_ = false;
};

}  // namespace dezamar::ui
