#include "ui/results/generation_bar.hpp"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "base/format.hpp"
#include "generation/results_text.hpp"
#include "ui/results/results_tab.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

GenerationOutcome run_generation_job(const decltype(JobEngines::generate)& engine,
                                     const Configuration& configuration, const Stats& stats,
                                     const TaskControl& control) {
  GenerationResult result = engine(configuration, stats, control.cancel_flag());
  GenerationOutcome outcome;
  outcome.records = std::make_shared<const std::vector<ScoreRecord>>(std::move(result.records));
  outcome.metadata = result.metadata;
  outcome.event_number = configuration.event_number;
  outcome.event_date = configuration.event_date;
  return outcome;
}

GenerationBar::GenerationBar(ActionHost& host, BaseController& base, ResultsTab& results,
                             ConfigurationSource configuration, QWidget* parent)
    : QWidget(parent),
      host_(host),
      base_(base),
      results_(results),
      configuration_(std::move(configuration)),
      task_(new BackgroundTask<GenerationOutcome>(this)) {
  setObjectName("generation_bar");
  task_->setObjectName("generation_task");
  auto* row = new QHBoxLayout(this);
  // Buttons 8 px on every side; the bar 12 px on the right of the progress bar.
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  save_button_ = _add_button("SALVAR &JOGOS", "save_button");
  connect(save_button_, &QPushButton::clicked, &results_, &ResultsTab::save_generated_games);

  generate_button_ = _add_button("&GERAR TODOS OS EVENTOS COMPATÍVEIS", "generate_button");
  set_accent(generate_button_);
  connect(generate_button_, &QPushButton::clicked, this, &GenerationBar::start_generation);
  // Shown only while a run goes, so that the status line keeps the room the rest of the time.
  cancel_button_ = _add_button("Cancelar", "cancel_generation_button");
  cancel_spacing_ = row->itemAt(row->count() - 1);
  connect(cancel_button_, &QPushButton::clicked, this, &GenerationBar::cancel_generation);
  // Esc stops a run under way from anywhere in the window; it is armed only while one runs, so
  // that it leaves Esc to a walk of the validation tab.
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape_->setContext(Qt::WindowShortcut);
  connect(escape_, &QShortcut::activated, this, &GenerationBar::cancel_generation);
  cancel_button_->setToolTip(shortcut_tooltip(QStringLiteral("Esc")));

  progress_ = new QProgressBar;
  progress_->setObjectName("progress");
  progress_->setFixedWidth(230);
  progress_->setTextVisible(false);
  row->addWidget(progress_);

  connect(task_, &BackgroundTaskBase::finished, this, &GenerationBar::_present);
  connect(task_, &BackgroundTaskBase::failed, this, &GenerationBar::_present_failure);
  connect(task_, &BackgroundTaskBase::cancelled, this, &GenerationBar::_present_cancelled);
  _set_running(false);

  press_on_keys(this, generate_button_,
                {QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::CTRL | Qt::Key_Return),
                 QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                "Ctrl+G ou Ctrl+Enter");
  press_on_keys(this, save_button_, {QKeySequence(Qt::CTRL | Qt::Key_S)}, "Ctrl+S");
}

QPushButton* GenerationBar::_add_button(const char* text, const char* name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setEnabled(false);
  layout()->addWidget(button);
  static_cast<QHBoxLayout*>(layout())->addSpacing(8 + 8);
  return button;
}

void GenerationBar::start_generation() {
  if (task_->running()) return;
  base_.with_fresh_base(QStringLiteral("Configuração"), [this](const LoadedBase& base) {
    // The configuration is read before the thread starts and is owned by the run; the snapshot
    // is the statistics that the re-read has just built, which a later reload leaves alone.
    Configuration configuration = configuration_();
    _set_running(true);
    host_.set_status(
        "Analisando todas as combinações compatíveis. Não existe limite artificial de "
        "varredura...");
    task_->start([configuration = std::move(configuration), stats = base.stats,
                  engine = job_engines().generate](const TaskControl& control) {
      return run_generation_job(engine, configuration, *stats, control);
    });
  });
}

void GenerationBar::cancel_generation() {
  if (!task_->running()) return;
  task_->cancel();
  cancel_button_->setEnabled(false);
  host_.set_status("Cancelando a geração...");
}

void GenerationBar::_set_running(bool running) {
  set_idle(progress_, !running);
  generate_button_->setEnabled(!running);
  cancel_button_->setEnabled(running);
  cancel_button_->setVisible(running);
  cancel_spacing_->spacerItem()->changeSize(running ? 8 + 8 : 0, 0);
  layout()->invalidate();
  escape_->setEnabled(running);
  if (running) {
    progress_->setRange(0, 0);
  } else {
    progress_->setRange(0, 1);
    progress_->setValue(0);
  }
}

void GenerationBar::_present() {
  const GenerationOutcome& outcome = task_->result();
  _set_running(false);
  save_button_->setEnabled(!outcome.records->empty());
  const QString summary = qs(summary_text(outcome.metadata, outcome.records->size()));
  results_.show_results(outcome.records, summary, outcome.event_number, outcome.event_date);
  host_.set_status("Geração concluída e ordenada do maior índice para o menor.");
  emit generated();
  host_.show_information("Geração concluída", summary);
}

void GenerationBar::_present_failure(const QString& message) {
  // The previous results stay as they were.
  _set_running(false);
  host_.set_status("Erro durante a geração.");
  host_.show_error("Erro", message);
}

void GenerationBar::_present_cancelled() {
  // Nothing of the cancelled run is kept: the previous results stay as they were, and the status
  // line says so.
  _set_running(false);
  const auto kept = static_cast<std::int64_t>(results_.results().size());
  host_.set_status(
      kept == 0 ? QStringLiteral("Geração cancelada. Nenhum jogo foi gerado.")
                : QStringLiteral("Geração cancelada. %1 %2 da geração anterior.")
                      .arg(kept == 1 ? QStringLiteral("Mantido") : QStringLiteral("Mantidos"),
                           qs(count_text(kept, "jogo", "jogos", Digits::grouped))));
}

}  // namespace dezamar::ui
