#include "ui/app.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

#include "analysis/history_defaults.hpp"
#include "analysis/history_texts.hpp"
#include "base/version.hpp"
#include "generation/filter_file.hpp"
#include "generation/results_text.hpp"
#include "ui/charts/history_charts_tab.hpp"
#include "ui/checking/check_tab.hpp"
#include "ui/configuration/configuration_tab.hpp"
#include "ui/manual/manual_tab.hpp"
#include "ui/results/generation_runner.hpp"
#include "ui/results/results_tab.hpp"
#include "ui/update/update_form.hpp"
#include "ui/validation/validation_tab.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/scrollable.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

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

// One page of the notebook, filled by its tab.
QFrame* make_page(const char* name) {
  auto* page = new QFrame;
  page->setObjectName(name);
  page->setProperty("plain_frame", true);
  return page;
}

const char* const FILTER_FILE_FILTERS = "Filtros do Dezamar (*.json);;Todos os arquivos (*)";

QVBoxLayout* bare_column(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// The folder the open-file dialog starts in: that of the first path whose folder exists, else
// the user's home (a folder that is not there would be offered as a file name).
QString existing_folder_of(const QStringList& paths) {
  for (const QString& path : paths) {
    if (path.trimmed().isEmpty()) continue;
    const QDir folder = QFileInfo(path.trimmed()).absoluteDir();
    if (folder.exists()) return folder.absolutePath();
  }
  return QDir::homePath();
}

// Geometry and tab are saved a moment after they last changed, never on closing.
constexpr int REMEMBER_DELAY_MS = 400;
const char* const GEOMETRY_KEY = "window/geometry";
const char* const TAB_KEY = "window/tab";

}  // namespace

QString desktop_folder() {
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString default_base_path() {
  // An installed program starts on the sample base installed with it.
  const QString installed =
      QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(INSTALLED_SAMPLE_BASE));
  if (QFileInfo(installed).isFile()) return installed;
  return QDir(desktop_folder()).filePath("history_15of25.txt");
}

QString window_settings_path(const QString& user_config_dir) {
  return QDir(user_config_dir).filePath(WINDOW_SETTINGS_FILE);
}

App::App(AppOptions options, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(options.dialogs ? options.dialogs : std::make_shared<QtDialogs>()),
      session_(SettingsStore(app_dir_of(options), user_dir_of(options),
                             is_installed_program_folder(app_dir_of(options))),
               default_base_of(options)),
      watcher_(new BaseWatcher(options.intervals, this)),
      window_settings_(
          new QSettings(window_settings_path(user_dir_of(options)), QSettings::IniFormat, this)),
      remember_timer_(new QTimer(this)) {
  setObjectName("app");
  setWindowTitle(WINDOW_TITLE);
  resize(1480, 920);
  setMinimumSize(1120, 720);
  configure_styles(*qApp);
  // The saved path replaces the default before the path entry is built.
  session_.load_settings();
  status_var_ = new TextVar(WAITING_STATUS, this);
  _build_interface();

  generation_runner_ = new GenerationRunner(this);
  connect(generation_runner_, &GenerationRunner::finished, this, &App::_present_generation);
  connect(generation_runner_, &GenerationRunner::failed, this, &App::_present_generation_failure);

  connect(watcher_, &BaseWatcher::load_due, this, &App::load_base);
  connect(watcher_, &BaseWatcher::watch_due, this, &App::monitor_base_file);
  if (options.start_timers) watcher_->start();

  _add_shortcuts();
  _restore_window();
  remember_timer_->setSingleShot(true);
  remember_timer_->setInterval(REMEMBER_DELAY_MS);
  connect(remember_timer_, &QTimer::timeout, this, &App::_remember_window);
  connect(notebook, &QTabWidget::currentChanged, remember_timer_, qOverload<>(&QTimer::start));
  // The first key press goes to the main action.
  generate_button_->setFocus(Qt::OtherFocusReason);
}

App::~App() = default;

void App::_build_interface() {
  auto* central = new QWidget;
  central->setObjectName("central");
  central->setProperty("plain_frame", true);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(_build_header());

  notebook = new QTabWidget;
  notebook->setObjectName("notebook");
  auto* notebook_holder = new QWidget;
  notebook_holder->setProperty("plain_frame", true);
  auto* notebook_layout = new QVBoxLayout(notebook_holder);
  notebook_layout->setContentsMargins(10, 10, 10, 0);
  notebook_layout->addWidget(notebook);
  column->addWidget(notebook_holder, 1);

  configuration_tab_ = new ConfigurationTab(session_.base_path);
  connect(configuration_tab_, &ConfigurationTab::select_requested, this, &App::select_base_file);
  connect(configuration_tab_, &ConfigurationTab::reload_requested, this, &App::load_base);
  connect(configuration_tab_, &ConfigurationTab::open_filters_requested, this, &App::open_filters);
  connect(configuration_tab_, &ConfigurationTab::save_filters_requested, this, &App::save_filters);

  results_page_ = make_page("results_tab");
  results_view_ = new ResultsTab(*this);
  bare_column(results_page_)->addWidget(results_view_);

  QFrame* manual_page = make_page("manual_tab");
  auto* manual_view = new ManualTab(*this);
  static_cast<QGridLayout*>(fill_with_scrollable_area(manual_page)->layout())
      ->addWidget(manual_view, 0, 0);
  update_form_ = manual_view->update_form();

  QFrame* check_page = make_page("check_tab");
  check_view_ = new CheckTab(*this);
  bare_column(check_page)->addWidget(check_view_);

  // The walk takes the configuration tab's filters as they stand when it starts.
  validation_view_ = new ValidationTab(*this, [this] { return configuration_tab_->texts(); });
  validation_view_->setObjectName("validation_tab");
  charts_view_ = new HistoryChartsTab(*this);
  charts_view_->setObjectName("charts_tab");

  notebook->addTab(configuration_tab_, "Configuração");
  notebook->addTab(results_page_, "Eventos gerados");
  notebook->addTab(manual_page, "Manual e atualizar base");
  notebook->addTab(check_page, "Conferir evento");
  notebook->addTab(validation_view_, "Validação histórica");
  notebook->addTab(charts_view_, "Gráficos");
  notebook->setCurrentIndex(0);

  QWidget* bottom_bar = _build_bottom_bar();
  column->addWidget(bottom_bar);
  // Tab walks the window as the eye reads it: the tabs, the page shown, the bottom bar.
  std::vector<QWidget*> areas = {notebook->tabBar()};
  for (int page = 0; page < notebook->count(); ++page) areas.push_back(notebook->widget(page));
  areas.push_back(bottom_bar);
  chain_focus(areas);
  // Every multi-column table of the tabs takes the table style (file dialogs keep their own);
  // they are all read, none is edited, so Tab leaves each of them.
  for (QAbstractItemView* table : notebook->findChildren<QAbstractItemView*>()) {
    if (qobject_cast<QTreeView*>(table) || qobject_cast<QTableView*>(table)) {
      set_table_style(table);
      read_only_table_keys(table);
    }
  }
  setCentralWidget(central);
}

QWidget* App::_build_header() {
  auto* header_bar = new QFrame;
  header_bar->setObjectName("header_bar");
  header_bar->setFixedHeight(78);
  auto* layout = new QVBoxLayout(header_bar);
  layout->setContentsMargins(20, 12, 20, 0);
  layout->setSpacing(0);
  auto* title = new QLabel("DEZAMAR — GERADOR E CONFERIDOR DE EVENTOS");
  title->setObjectName("header_title");
  auto* subtitle =
      new QLabel(QString("Versão Final V%1 • análise completa sem limite artificial de "
                         "combinações")
                     .arg(VERSION));
  subtitle->setObjectName("header_subtitle");
  subtitle->setContentsMargins(2, 0, 0, 0);
  layout->addWidget(title, 0, Qt::AlignLeft);
  layout->addWidget(subtitle, 0, Qt::AlignLeft);
  layout->addStretch(1);
  return header_bar;
}

QWidget* App::_build_bottom_bar() {
  auto* bottom_bar = new QFrame;
  bottom_bar->setObjectName("bottom_bar");
  auto* row = new QHBoxLayout(bottom_bar);
  // The status line has 14 px either side; buttons 8 px on every side; the bar 12 px on the
  // right of the progress bar.
  row->setContentsMargins(14, 8, 12, 8);
  row->setSpacing(0);

  // A long message never widens the window: it ends in "…", and its tooltip holds the whole.
  status_label_ = new ElidedLabel;
  status_label_->setObjectName("status_label");
  bind(status_label_, status_var_);
  status_label_->setToolTip(status_var_->get());
  connect(status_var_, &TextVar::changed, status_label_, &QLabel::setToolTip);
  row->addWidget(status_label_, 1);
  row->addSpacing(14 + 8);

  // The ways out for the generated games, enabled together once a run has produced some.
  const auto games_button = [&](const char* text, const char* name, void (ResultsTab::*action)()) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, results_view_, action);
    row->addWidget(button);
    row->addSpacing(8 + 8);
    return button;
  };
  export_button_ = games_button("Exportar…", "export_button", &ResultsTab::export_results);
  print_button_ = games_button("Imprimir…", "print_button", &ResultsTab::print_results);
  save_button_ = games_button("SALVAR JOGOS", "save_button", &ResultsTab::save_generated_games);

  generate_button_ = new QPushButton("GERAR TODOS OS EVENTOS COMPATÍVEIS");
  generate_button_->setObjectName("generate_button");
  set_accent(generate_button_);
  connect(generate_button_, &QPushButton::clicked, this, &App::start_generation);
  row->addWidget(generate_button_);
  row->addSpacing(8 + 8);

  progress_ = new QProgressBar;
  progress_->setObjectName("progress");
  progress_->setFixedWidth(230);
  progress_->setTextVisible(false);
  row->addWidget(progress_);
  _set_generation_running(false);
  return bottom_bar;
}

void App::set_status(const QString& text) {
  watch_error_shown_ = false;
  status_var_->set(text);
}

void App::_add_shortcuts() {
  press_on_keys(this, generate_button_,
                {QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::CTRL | Qt::Key_Return),
                 QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                "Ctrl+G ou Ctrl+Enter");
  press_on_keys(this, save_button_, {QKeySequence(Qt::CTRL | Qt::Key_S)}, "Ctrl+S");
  press_on_keys(this, export_button_, {QKeySequence(Qt::CTRL | Qt::Key_E)}, "Ctrl+E");
  press_on_keys(this, print_button_, {QKeySequence(Qt::CTRL | Qt::Key_P)}, "Ctrl+P");
  press_on_keys(this, configuration_tab_->reload_button(), {QKeySequence(Qt::Key_F5)}, "F5");
  // Ctrl+1 to Ctrl+9 show the tab of that place, where there is one.
  for (int place = 1; place <= 9; ++place) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + place)), this);
    connect(shortcut, &QShortcut::activated, this, [this, place] {
      if (place <= notebook->count()) notebook->setCurrentIndex(place - 1);
    });
    if (place <= notebook->count()) {
      notebook->setTabToolTip(place - 1, shortcut_tooltip(QString("Ctrl+%1").arg(place)));
    }
  }
}

void App::_restore_window() {
  const QByteArray geometry = window_settings_->value(GEOMETRY_KEY).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  bool known = false;
  const int tab = window_settings_->value(TAB_KEY).toInt(&known);
  if (known && tab >= 0 && tab < notebook->count()) notebook->setCurrentIndex(tab);
}

void App::_remember_window() {
  window_settings_->setValue(GEOMETRY_KEY, saveGeometry());
  window_settings_->setValue(TAB_KEY, notebook->currentIndex());
  window_settings_->sync();
}

void App::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (isVisible()) remember_timer_->start();
}

void App::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (isVisible()) remember_timer_->start();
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
  status_label_->repaint();
}

void App::load_base() {
  set_status("Relendo a base real diretamente do arquivo TXT...");
  _flush_redraws();
  try {
    reload_base_from_disk(false);
  } catch (const std::exception& error) {
    session_.forget_loaded();
    configuration_tab_->show_load_failure(qs(error));
    charts_view_->show_history(nullptr);
    set_status("A base não foi carregada.");
    show_error("Base real de eventos", qs(error));
  }
}

std::int64_t App::reload_base_from_disk(bool before_action) {
  const Stats& stats = session_.reload(configuration_tab_->base_path_text());
  _show_loaded(before_action);
  return last_event(stats).event_number;
}

void App::_show_loaded(bool before_action) {
  const Stats& stats = *session_.stats;
  const QString info = qs(base_info_text(stats, session_.base_path.toStdString()));
  set_status(qs(reloaded_status_text(stats)) + session_.unsaved_choice_note());
  if (!before_action) update_form_->show_next_event(next_event_suggestion(stats));
  configuration_tab_->show_history(session_.stats, info, before_action);
  charts_view_->show_history(session_.stats);
}

bool App::reread_before_action() {
  try {
    reload_base_from_disk(true);
    return true;
  } catch (const std::exception& error) {
    show_reread_failure(*this, error);
    return false;
  }
}

void App::select_base_file() {
  const QString folder =
      existing_folder_of({configuration_tab_->base_path_text(), session_.base_path});
  const QString chosen = dialogs_->open_file(this, "Selecione a base real em TXT", folder,
                                             "Arquivo de texto (*.txt);;Todos os arquivos (*)");
  if (chosen.isEmpty()) {
    return;
  }
  configuration_tab_->set_base_path_text(chosen);
  session_.base_path = chosen;
  try {
    session_.save_settings();
  } catch (const std::exception&) {
    // Not a reason to stop: the reload writes the settings file again and says in the status
    // line why it could not.
  }
  load_base();
}

void App::monitor_base_file() {
  try {
    if (session_.content_changed(configuration_tab_->base_path_text())) {
      reload_base_from_disk(false);
    } else if (watch_error_shown_) {
      // A look that went well ends the report of the one that failed.
      set_status(status_before_watch_error_);
    }
  } catch (const std::exception& error) {
    if (!watch_error_shown_) status_before_watch_error_ = status_var_->get();
    set_status("Erro ao acompanhar o TXT: " + qs(error));
    watch_error_shown_ = true;
  }
}

// --- Generating.

Configuration App::read_configuration() const {
  return dezamar::read_configuration(configuration_tab_->texts());
}

void App::start_generation() {
  if (generation_runner_->running()) return;
  if (!reread_before_action()) return;
  // The configuration is read before the thread starts and is owned by the run.
  Configuration configuration;
  try {
    configuration = read_configuration();
  } catch (const std::exception& error) {
    show_error("Configuração", qs(error));
    return;
  }
  _set_generation_running(true);
  set_status(
      "Analisando todas as combinações compatíveis. Não existe limite artificial de "
      "varredura...");
  // The snapshot is the statistics that the re-read has just built; a later reload replaces the
  // window's pointer and leaves this one alone.
  generation_runner_->start(std::move(configuration), session_.stats);
}

void App::_set_generation_running(bool running) {
  generate_button_->setEnabled(!running);
  set_idle(progress_, !running);
  if (running) {
    progress_->setRange(0, 0);
  } else {
    progress_->setRange(0, 1);
    progress_->setValue(0);
  }
}

void App::_present_generation(const GenerationOutcome& outcome) {
  _set_generation_running(false);
  for (QPushButton* button : {save_button_, export_button_, print_button_}) {
    button->setEnabled(!outcome.records->empty());
  }
  const QString summary = qs(summary_text(outcome.metadata, outcome.records->size()));
  results_view_->show_results(outcome.records, summary, outcome.event_number, outcome.event_date);
  set_status("Geração concluída e ordenada do maior índice para o menor.");
  notebook->setCurrentWidget(results_page_);
  show_information("Geração concluída", summary);
}

void App::_present_generation_failure(const QString& message) {
  // The previous results stay as they were.
  _set_generation_running(false);
  set_status("Erro durante a geração.");
  show_error("Erro", message);
}

// --- Filter files.

void App::open_filters() {
  // The forces of a file are ticked in the force list of the loaded base.
  if (!configuration_tab_->history_loaded()) {
    show_error("Abrir filtros",
               "Carregue a base real de eventos antes de abrir um arquivo de filtros.");
    return;
  }
  const QString chosen =
      ask_open_file_name(FilePurpose::filters, "Abrir filtros", FILTER_FILE_FILTERS);
  if (chosen.isEmpty()) return;
  std::vector<int> dropped;
  try {
    dropped = configuration_tab_->open_filters(read_filter_file(to_path(chosen)));
  } catch (const std::exception& error) {
    show_error("Abrir filtros", qs(error));
    return;
  }
  set_status("Filtros abertos de " + chosen + ".");
  if (!dropped.empty()) show_information("Abrir filtros", qs(dropped_forces_text(dropped)));
}

void App::save_filters() {
  // A value the run would refuse is reported before any file is asked for.
  Filters filters;
  try {
    filters = filters_of(configuration_tab_->texts());
  } catch (const std::exception& error) {
    show_error("Salvar filtros", qs(error));
    return;
  }
  const QString chosen =
      ask_save_file_name(FilePurpose::filters, "Salvar filtros", FILTER_FILE_FILTERS, "json",
                         qs(filters_file_name(configuration_tab_->texts().future_number)));
  if (chosen.isEmpty()) return;
  try {
    save_filter_file(to_path(chosen), filters);
  } catch (const std::exception& error) {
    show_error("Salvar filtros", qs(error));
    return;
  }
  set_status("Filtros salvos em " + chosen + ".");
}

// --- The host of the tabs' actions.

std::int64_t App::reread_base_before_action() {
  return reload_base_from_disk(true);
}

void App::set_game_price(std::int64_t price) {
  session_.game_price = price;
  session_.save_settings();
}

std::filesystem::path App::current_base_path() const {
  return to_path(session_.base_path);
}

void App::show_error(const QString& title, const QString& text) {
  dialogs_->error(this, title, text);
}

void App::show_information(const QString& title, const QString& text) {
  dialogs_->information(this, title, text);
}

QString App::ask_save_file_name(FilePurpose purpose, const QString& title, const QString& filters,
                                const QString& default_suffix, const QString& proposed_name) {
  const std::filesystem::path start = folders_.proposed_path(
      purpose, proposed_name.toStdString(), to_path(session_.base_path), to_path(QDir::homePath()));
  const QString chosen =
      dialogs_->save_file(this, title, from_path(start), filters, default_suffix);
  if (!chosen.isEmpty()) folders_.remember(purpose, to_path(chosen));
  return chosen;
}

QString App::ask_open_file_name(FilePurpose purpose, const QString& title, const QString& filters) {
  const std::filesystem::path start =
      folders_.start_folder(purpose, to_path(session_.base_path), to_path(QDir::homePath()));
  const QString chosen = dialogs_->open_file(this, title, from_path(start), filters);
  if (!chosen.isEmpty()) folders_.remember(purpose, to_path(chosen));
  return chosen;
}

int App::run_dialog(QDialog& dialog) {
  return dialogs_->run_dialog(dialog);
}

bool App::choose_printer(QPrinter& printer) {
  return dialogs_->choose_printer(this, printer);
}

}  // namespace dezamar::ui
