#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/dates.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"
#include "ui/session/background_task.hpp"
#include "ui/session/job_engines.hpp"

class QLayoutItem;
class QProgressBar;
class QPushButton;
class QShortcut;

namespace dezamar::ui {

class ActionHost;
class BaseController;
class ResultsTab;

// What a successful run gives: the ranked games, best first, its counters, and the future event
// they were generated for.
struct GenerationOutcome {
  std::shared_ptr<const std::vector<ScoreRecord>> records;
  GenerationMetadata metadata;
  std::int64_t event_number = 0;
  Date event_date{};
};

// The body of a run on its thread: the engine over the configuration and the snapshot, with the
// task's cancel flag.
GenerationOutcome run_generation_job(const decltype(JobEngines::generate)& engine,
                                     const Configuration& configuration, const Stats& stats,
                                     const TaskControl& control);

// The generation's part of the bottom bar and the run behind it: "SALVAR JOGOS" (enabled once a
// run has produced games), "GERAR TODOS OS EVENTOS COMPATÍVEIS", "Cancelar" (shown while a run
// goes) and the progress bar. It owns the run and the state of these buttons.
class GenerationBar : public QWidget {
  Q_OBJECT
 public:
  // Reads and validates the configuration tab's texts; throws Error with the first unusable
  // value.
  using ConfigurationSource = std::function<Configuration()>;
  GenerationBar(ActionHost& host, BaseController& base, ResultsTab& results,
                ConfigurationSource configuration, QWidget* parent = nullptr);

  // The command of the generate button: re-read the base, read the configuration, run off the
  // UI thread, present.
  void start_generation();
  // The command of "Cancelar": the run stops soon, nothing of it is shown, and the status line
  // says which games stay.
  void cancel_generation();

  QPushButton* generate_button() const { return generate_button_; }

 signals:
  // A run's games are in the results tab.
  void generated();

 private:
  QPushButton* _add_button(const char* text, const char* name);
  void _set_running(bool running);
  void _present();
  void _present_failure(const QString& message);
  void _present_cancelled();

  ActionHost& host_;
  BaseController& base_;
  ResultsTab& results_;
  ConfigurationSource configuration_;
  BackgroundTask<GenerationOutcome>* task_;
  QPushButton* save_button_ = nullptr;
  QPushButton* generate_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QLayoutItem* cancel_spacing_ = nullptr;
  QShortcut* escape_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace dezamar::ui
