#include "ui/app.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

#include "analysis/history_texts.hpp"
#include "base/base_file.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "ui/app_actions.hpp"
#include "ui/scrollable.hpp"
#include "ui/theme.hpp"

namespace dezamar::ui {

namespace {

QString app_dir_of(const AppOptions& options) {
  return options.app_dir.isEmpty() ? QCoreApplication::applicationDirPath() : options.app_dir;
}

QString user_dir_of(const AppOptions& options) {
  return options.user_config_dir.isEmpty()
             ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
             : options.user_config_dir;
}

QString default_base_of(const AppOptions& options) {
  return options.default_base.isEmpty() ? default_base_path() : options.default_base;
}

QString text_of(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

}  // namespace

QString desktop_folder() {
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString default_base_path() {
  return QDir(desktop_folder()).filePath("history_15of25.txt");
}

App::App(AppOptions options, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(options.dialogs ? options.dialogs : std::make_shared<QtDialogs>()),
      session_(SettingsStore(app_dir_of(options), user_dir_of(options)), default_base_of(options)),
      timers_(options.start_timers) {
  setObjectName("app");
  setWindowTitle(WINDOW_TITLE);
  resize(1480, 920);
  setMinimumSize(1120, 720);
  _configure_styles();
  _load_settings();
  _create_holders();
  _build_interface();
  if (timers_) {
    QTimer::singleShot(START_LOAD_DELAY_MS, this, &App::load_base);
    QTimer::singleShot(FIRST_WATCH_DELAY_MS, this, &App::monitor_base_file);
  }
}

App::~App() = default;

void App::_configure_styles() {
  configure_styles(*qApp);
}

void App::_load_settings() {
  session_.load_settings();
}

void App::_save_settings() {
  session_.save_settings();
}

void App::_create_holders() {
  status_var = new TextVar(WAITING_STATUS, this);
  base_path_var = new TextVar(session_.base_path, this);
  base_info_var = new TextVar({}, this);
  future_number_var = new IntVar(0, this);
  future_date_var = new TextVar({}, this);
  result_quantity_var = new IntVar(50, this);
  exact_odd_var = new IntVar(7, this);
  exact_repeat_var = new IntVar(9, this);
  for (std::size_t i = 0; i < QUADRANTS.size(); ++i) {
    const QString name = QString::fromUtf8(QUADRANTS[i].name.data(), QUADRANTS[i].name.size());
    quadrant_mode_vars.insert(name, new TextVar(QString::fromUtf8(MODE_FREE.data()), this));
    quadrant_value_vars.insert(name, new IntVar(3, this));
    quadrant_hint_vars[i] = new TextVar("Sem restrição", this);
  }
  lunar_selection_var = new TextVar(QString::fromUtf8(LUNAR_AUTOMATIC.data()), this);
  lunar_mode_var = new TextVar(QString::fromUtf8(LUNAR_SCORE_ONLY.data()), this);
  lunar_minimum_var = new RealVar("50.0", this);
  lunar_stats_var = new TextVar("As porcentagens serão calculadas após carregar o TXT.", this);
  rule_11_22_var = new TextVar("Livre", this);
  step_1_var = new BoolVar(true, this);
  step_2_var = new BoolVar(true, this);
  step_3_var = new BoolVar(true, this);
  results_summary_var = new TextVar("Nenhum evento foi gerado.", this);
  update_number_var = new IntVar(0, this);
  update_date_var = new TextVar(QString::fromStdString(iso_text(today_local())), this);
  update_numbers_var = new TextVar({}, this);
  update_status_var = new TextVar({}, this);
  check_numbers_var = new TextVar({}, this);
  check_summary_var = new TextVar("Aguardando um evento para conferência.", this);
}

void App::_build_interface() {
  auto* central = new QWidget;
  central->setObjectName("central");
  central->setProperty("plain_frame", true);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  _build_header();
  column->addWidget(header_bar);

  notebook = new QTabWidget;
  notebook->setObjectName("notebook");
  auto* notebook_holder = new QWidget;
  notebook_holder->setProperty("plain_frame", true);
  auto* notebook_layout = new QVBoxLayout(notebook_holder);
  notebook_layout->setContentsMargins(10, 10, 10, 0);
  notebook_layout->addWidget(notebook);
  column->addWidget(notebook_holder, 1);

  const auto page = [](const char* name) {
    auto* tab = new QFrame;
    tab->setObjectName(name);
    tab->setProperty("plain_frame", true);
    return tab;
  };
  configuration_tab = page("configuration_tab");
  results_tab = page("results_tab");
  manual_tab = page("manual_tab");
  check_tab = page("check_tab");
  notebook->addTab(configuration_tab, "Configuração");
  notebook->addTab(results_tab, "Eventos gerados");
  notebook->addTab(manual_tab, "Manual e atualizar base");
  notebook->addTab(check_tab, "Conferir evento");
  notebook->setCurrentIndex(0);

  actions_ = new AppActions(*this);
  _build_configuration_tab();
  _build_results_tab();
  _build_manual_tab();
  _build_check_tab();

  _build_bottom_bar(central);
  column->addWidget(bottom_bar);
  // Every multi-column table of the tabs takes the table style (file dialogs keep their own).
  for (QAbstractItemView* table : notebook->findChildren<QAbstractItemView*>()) {
    if (qobject_cast<QTreeView*>(table) || qobject_cast<QTableView*>(table)) {
      set_table_style(table);
    }
  }
  setCentralWidget(central);
}

void App::_build_header() {
  header_bar = new QFrame;
  header_bar->setObjectName("header_bar");
  header_bar->setFixedHeight(78);
  auto* layout = new QVBoxLayout(header_bar);
  layout->setContentsMargins(20, 12, 20, 0);
  layout->setSpacing(0);
  auto* title = new QLabel("DEZAMAR — GERADOR E CONFERIDOR DE EVENTOS");
  title->setObjectName("header_title");
  auto* subtitle =
      new QLabel("Versão Final V6.0 • análise completa sem limite artificial de combinações");
  subtitle->setObjectName("header_subtitle");
  subtitle->setContentsMargins(2, 0, 0, 0);
  layout->addWidget(title, 0, Qt::AlignLeft);
  layout->addWidget(subtitle, 0, Qt::AlignLeft);
  layout->addStretch(1);
}

void App::_build_bottom_bar(QWidget* parent) {
  bottom_bar = new QFrame(parent);
  bottom_bar->setObjectName("bottom_bar");
  auto* row = new QHBoxLayout(bottom_bar);
  // The status line has 14 px either side; buttons 8 px on every side; the bar 12 px on the
  // right of the progress bar.
  row->setContentsMargins(14, 8, 12, 8);
  row->setSpacing(0);

  status_label = new QLabel;
  status_label->setObjectName("status_label");
  status_label->setTextFormat(Qt::PlainText);
  // A long message never widens the window.
  status_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bind(status_label, status_var);
  row->addWidget(status_label, 1);
  row->addSpacing(14 + 8);

  save_button = new QPushButton("SALVAR JOGOS");
  save_button->setObjectName("save_button");
  save_button->setEnabled(false);
  connect(save_button, &QPushButton::clicked, this, &App::save_generated_games);
  row->addWidget(save_button);
  row->addSpacing(8 + 8);

  generate_button = new QPushButton("GERAR TODOS OS EVENTOS COMPATÍVEIS");
  generate_button->setObjectName("generate_button");
  set_accent(generate_button);
  connect(generate_button, &QPushButton::clicked, this, &App::start_generation);
  row->addWidget(generate_button);
  row->addSpacing(8 + 8);

  progress = new QProgressBar;
  progress->setObjectName("progress");
  progress->setFixedWidth(230);
  progress->setTextVisible(false);
  stop_progress();
  row->addWidget(progress);
}

void App::set_status(const QString& text) {
  status_var->set(text);
}

void App::start_progress() {
  progress->setRange(0, 0);
}

void App::stop_progress() {
  progress->setRange(0, 1);
  progress->setValue(0);
}

QWidget* App::_build_scrollable(QWidget* tab) {
  auto* outer = new QVBoxLayout(tab);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new ScrollableArea(tab);
  outer->addWidget(area);
  QWidget* content = area->content();
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(0);
  return content;
}

void App::closeEvent(QCloseEvent* event) {
  // Nothing is asked and nothing is written: the event loop ends at once.
  event->accept();
  QCoreApplication::quit();
}

// --- The base.

void App::_flush_redraws() {
  // Only the pending layout and paint work, so that the status text shows before the blocking
  // read: no input and no timers run here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  status_label->repaint();
}

void App::load_base() {
  set_status("Relendo a base real diretamente do arquivo TXT...");
  _flush_redraws();
  try {
    reload_base_from_disk(false);
  } catch (const std::exception& error) {
    session_.forget_loaded();
    base_info_var->set(text_of(error));
    set_status("A base não foi carregada.");
    dialogs_->error(this, "Base real de eventos", text_of(error));
  }
}

std::set<int> App::_ticked_forces() const {
  std::set<int> ticked;
  for (const auto& [force, var] : force_vars) {
    if (var->get()) {
      ticked.insert(force);
    }
  }
  return ticked;
}

std::int64_t App::reload_base_from_disk(bool before_action) {
  const std::set<int> noted = _ticked_forces();
  const Stats& stats = session_.reload(base_path_var->get());
  _show_loaded(stats, before_action);
  // The user's earlier ticks win over the defaults, where their forces still occur.
  if (!noted.empty()) {
    for (const auto& [force, var] : force_vars) {
      var->set(noted.contains(force));
    }
  }
  return last_event(stats).event_number;
}

void App::_show_loaded(const Stats& stats, bool before_action) {
  const EventRecord& last = last_event(stats);
  base_info_var->set(
      QString::fromStdString(base_info_text(stats, session_.base_path.toStdString())));
  set_status(QString::fromStdString(reloaded_status_text(stats)) + session_.unsaved_choice_note());
  if (!before_action) {
    const auto next = next_day(last.event_date);
    // After 9999-12-31 there is no next day to suggest.
    const QString next_text = next ? QString::fromStdString(iso_text(*next)) : QString();
    future_number_var->set_number(last.event_number + 1);
    update_number_var->set_number(last.event_number + 1);
    future_date_var->set(next_text);
    update_date_var->set(next_text);
  }
  _populate_global_forces();
  _populate_rule_11_22();
  _update_lunar_summary();
}

bool App::reread_before_action() {
  try {
    reload_base_from_disk(true);
    return true;
  } catch (const std::exception& error) {
    dialogs_->error(this, "Base TXT",
                    "Não foi possível ler o arquivo TXT atualizado:\n" + text_of(error));
    return false;
  }
}

void App::select_base_file() {
  const QString chosen = dialogs_->open_file(this, "Selecione a base real em TXT", desktop_folder(),
                                             "Arquivo de texto (*.txt);;Todos os arquivos (*)");
  if (chosen.isEmpty()) {
    return;
  }
  base_path_var->set(chosen);
  session_.base_path = chosen;
  // The reload writes the settings file again and says in the status line if it cannot.
  try {
    _save_settings();
  } catch (const std::exception&) {
  }
  load_base();
}

void App::monitor_base_file() {
  try {
    if (session_.content_changed(base_path_var->get())) {
      reload_base_from_disk(false);
    }
  } catch (const std::exception& error) {
    set_status("Erro ao acompanhar o TXT: " + text_of(error));
  }
  if (timers_) {
    QTimer::singleShot(WATCH_INTERVAL_MS, this, &App::monitor_base_file);
  }
}

std::string App::_base_file_fingerprint(const QString& path) const {
  return base_file_fingerprint(entry_path(path.toStdString()));
}

}  // namespace dezamar::ui
