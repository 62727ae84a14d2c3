/*
 * Runs the game engine on a detached thread and brings its result back through Qt's event queue.
 * start() launches the worker, which posts an outcome or an error text in the shared mailbox and
 * queues _collect(); that empties the mailbox and passes the content to _hand_over(), which emits
 * the closing signal. The mutex also guards the mailbox's runner pointer, which the destructor
 * clears.
 */
#include "ui/results/generation_runner.hpp"

#include <QMetaObject>
#include <exception>
#include <thread>

#include "base/error.hpp"
#include "ui/widgets/text.hpp"

namespace dezamar::ui {

GenerationRunner::GenerationRunner(QObject* parent)
    : QObject(parent),
      // The window's runs use every core.
      engine_([](const Configuration& c, const Stats& s) { return run_generation(c, s); }),
      mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->runner = this;
}

GenerationRunner::~GenerationRunner() {
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->runner = nullptr;
}

bool GenerationRunner::start(Configuration configuration, std::shared_ptr<const Stats> snapshot) {
  if (running_) return false;
  running_ = true;
  try {
    std::thread(_generation_worker, std::move(configuration), std::move(snapshot), engine_,
                mailbox_)
        .detach();
  } catch (const std::exception& error) {
    // No thread came into being, so the failure is handed over right here: `failed` is emitted
    // before this method returns true.
    _hand_over({}, qs(error));
  }
  return true;
}

void GenerationRunner::_generation_worker(Configuration configuration,
                                          std::shared_ptr<const Stats> stats,
                                          GenerationEngine engine,
                                          std::shared_ptr<Mailbox> mailbox) {
  GenerationOutcome outcome;
  QString error;
  try {
    if (!stats) throw Error("A base real de eventos não está carregada.");
    GenerationResult result = engine(configuration, *stats);
    outcome.records = std::make_shared<const std::vector<ScoreRecord>>(std::move(result.records));
    outcome.metadata = result.metadata;
    outcome.event_number = configuration.event_number;
    outcome.event_date = configuration.event_date;
  } catch (const std::exception& failure) {
    outcome = {};
    error = qs(failure);
  }
  // The snapshot is let go here, on this thread, before the hand-over.
  stats.reset();

  std::lock_guard lock(mailbox->mutex);
  GenerationRunner* runner = mailbox->runner;
  if (!runner) return;  // the window is gone: the outcome is dropped
  mailbox->outcome = std::move(outcome);
  mailbox->error = std::move(error);
  // Queued with the lock still held, so the destructor cannot clear the pointer and finish between
  // the null check and this call.
  QMetaObject::invokeMethod(runner, "_collect", Qt::QueuedConnection);
}

void GenerationRunner::_collect() {
  GenerationOutcome outcome;
  QString error;
  {
    std::lock_guard lock(mailbox_->mutex);
    outcome = std::move(mailbox_->outcome);
    error = std::move(mailbox_->error);
    mailbox_->outcome = {};
    mailbox_->error.clear();
  }
  _hand_over(outcome, error);
}

void GenerationRunner::_hand_over(const GenerationOutcome& outcome, const QString& error) {
  // Cleared before the signals go out, so that a slot can already start the next run.
  running_ = false;
  if (!error.isEmpty() || !outcome.records) {
    emit failed(error);
  } else {
    emit finished(outcome);
  }
}

}  // namespace dezamar::ui
