#include "ui/generation_runner.hpp"

#include <QMetaObject>
#include <exception>
#include <thread>

#include "base/error.hpp"
#include "generation/results_text.hpp"
#include "ui/action_host.hpp"
#include "ui/results_tab.hpp"

namespace dezamar::ui {

GenerationRunner::GenerationRunner(ActionHost& host, ResultsTab& results_tab, QObject* parent)
    : QObject(parent),
      host_(host),
      results_tab_(results_tab),
      // The window's runs use every core.
      engine_([](const Configuration& c, const Stats& s) { return run_generation(c, s); }),
      mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->runner = this;
}

GenerationRunner::~GenerationRunner() {
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->runner = nullptr;
}

void GenerationRunner::start_generation() {
  if (running_) return;

  // Step 1: the base as it is on disk now.
  try {
    host_.reread_base_before_action();
  } catch (const std::exception& error) {
    show_reread_failure(host_, QString::fromUtf8(error.what()));
    return;
  }

  // Step 2: the configuration, read before the thread starts and owned by the run.
  Configuration configuration;
  try {
    configuration = host_.read_run_configuration();
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Configuração"), QString::fromUtf8(error.what()));
    return;
  }

  // Step 3.
  running_ = true;
  host_.set_generation_running(true);
  host_.set_status(
      QStringLiteral("Analisando todas as combinações compatíveis. Não existe limite artificial de "
                     "varredura..."));

  // Step 4: the snapshot is the statistics that the re-read has just built; a later reload
  // replaces the window's pointer and leaves this one alone.
  std::shared_ptr<const Stats> snapshot = host_.current_stats();
  try {
    std::thread(_generation_worker, std::move(configuration), std::move(snapshot), engine_,
                mailbox_)
        .detach();
  } catch (const std::exception& error) {
    finish_generation(nullptr, {}, QString::fromUtf8(error.what()));
  }
}

void GenerationRunner::_generation_worker(Configuration configuration,
                                          std::shared_ptr<const Stats> stats,
                                          GenerationEngine engine,
                                          std::shared_ptr<Mailbox> mailbox) {
  std::shared_ptr<const std::vector<ScoreRecord>> results;
  GenerationMetadata metadata;
  QString error;
  try {
    if (!stats) throw Error("A base real de eventos não está carregada.");
    GenerationResult outcome = engine(configuration, *stats);
    results = std::make_shared<const std::vector<ScoreRecord>>(std::move(outcome.records));
    metadata = outcome.metadata;
  } catch (const std::exception& failure) {
    results.reset();
    metadata = {};
    error = QString::fromUtf8(failure.what());
  }
  // The snapshot is let go here, on this thread, before the hand-over.
  stats.reset();

  std::lock_guard lock(mailbox->mutex);
  GenerationRunner* runner = mailbox->runner;
  if (!runner) return;  // the window is gone: the outcome is dropped
  QMetaObject::invokeMethod(
      runner,
      [runner, results = std::move(results), metadata, error = std::move(error)]() {
        runner->finish_generation(results, metadata, error);
      },
      Qt::QueuedConnection);
}

void GenerationRunner::finish_generation(std::shared_ptr<const std::vector<ScoreRecord>> results,
                                         const GenerationMetadata& metadata, const QString& error) {
  // Step 1, on both paths.
  running_ = false;
  host_.set_generation_running(false);

  // Step 2: the previous results stay as they were.
  if (!error.isEmpty() || !results) {
    host_.set_status(QStringLiteral("Erro durante a geração."));
    host_.show_error(QStringLiteral("Erro"), error);
    emit generation_finished();
    return;
  }

  // Steps 3 to 5.
  host_.store_results(results);
  host_.set_save_enabled(!results->empty());
  const QString summary = QString::fromStdString(summary_text(metadata, results->size()));
  results_tab_.show_results(std::move(results), summary);

  // Steps 6 to 8.
  host_.set_status(QStringLiteral("Geração concluída e ordenada do maior índice para o menor."));
  host_.show_results_page();
  host_.show_information(QStringLiteral("Geração concluída"), summary);
  emit generation_finished();
}

}  // namespace dezamar::ui
