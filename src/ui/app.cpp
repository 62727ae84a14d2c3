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
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/version.hpp"
#include "generation/configuration.hpp"
#include "ui/charts/history_charts_tab.hpp"
#include "ui/checking/check_tab.hpp"
#include "ui/configuration/configuration_tab.hpp"
#include "ui/manual/manual_tab.hpp"
#include "ui/results/generation_bar.hpp"
#include "ui/results/results_tab.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/session/window_host.hpp"
#include "ui/session/window_state.hpp"
#include "ui/update/update_form.hpp"
#include "ui/validation/validation_tab.hpp"
#include "ui/wheels/wheels_tab.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/scrollable.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

// The size the tabs are laid out for and the smallest at which they stay whole.
const QSize WINDOW_LAID_OUT_SIZE(1480, 920);
const QSize WINDOW_SMALLEST_SIZE(1120, 720);
// What a window manager's borders and title bar take around the window.
const QSize WINDOW_FRAME_ROOM(16, 48);

// One page of the notebook, filled by its tab.
QFrame* make_page(const char* name) {
  auto* page = new QFrame;
  page->setObjectName(name);
  page->setProperty("plain_frame", true);
  return page;
}

QVBoxLayout* bare_column(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

}  // namespace

AppOptions AppOptions::of_this_program() {
  AppOptions options;
  options.app_dir = QCoreApplication::applicationDirPath();
  options.user_config_dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // An installed program starts on the sample base installed with it.
  const QString installed = QDir::cleanPath(QDir(options.app_dir).filePath(INSTALLED_SAMPLE_BASE));
  options.default_base = QFileInfo(installed).isFile()
                             ? installed
                             : QDir(desktop_folder()).filePath("history_15of25.txt");
  options.dialogs = std::make_shared<QtDialogs>();
  return options;
}

WindowSizes window_sizes(QSize room) {
  return {WINDOW_LAID_OUT_SIZE.boundedTo(room), WINDOW_SMALLEST_SIZE.boundedTo(room)};
}

App::App(const AppOptions& options, QWidget* parent)
    : QMainWindow(parent),
      host_(new WindowHost(
          this, options.dialogs, [this] { return base_->session().base_path(); }, this)),
      base_(new BaseController(*host_,
                               SettingsStore(options.app_dir, options.user_config_dir,
                                             is_installed_program_folder(options.app_dir)),
                               options.default_base, options.intervals, this)) {
  setObjectName("app");
  host_->setObjectName("window_host");
  host_->set_status(WAITING_STATUS);
  base_->setObjectName("base_controller");
  setWindowTitle(WINDOW_TITLE);
  // Before the window is shown its screen is the one it will open on.
  const WindowSizes sizes =
      window_sizes(screen() ? screen()->availableSize() - WINDOW_FRAME_ROOM : WINDOW_LAID_OUT_SIZE);
  resize(sizes.first);
  setMinimumSize(sizes.smallest);
  configure_styles(*qApp);
  _build_interface();
  connect(base_, &BaseController::about_to_read, this, &App::_flush_redraws);
  _add_tab_shortcuts();
  auto* window_state = new WindowState(*this, *notebook, options.user_config_dir);
  window_state->restore();
}

App::~App() = default;

void App::start() {
  base_->start_watch();
}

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

  auto* configuration_tab = new ConfigurationTab(*host_, *base_);

  QFrame* results_page = make_page("results_tab");
  auto* results_view = new ResultsTab(*host_);
  bare_column(results_page)->addWidget(results_view);

  QFrame* manual_page = make_page("manual_tab");
  auto* manual_view = new ManualTab(*host_, *base_);
  static_cast<QGridLayout*>(fill_with_scrollable_area(manual_page)->layout())
      ->addWidget(manual_view, 0, 0);

  QFrame* check_page = make_page("check_tab");
  bare_column(check_page)->addWidget(scroll_when_short(new CheckTab(*host_, *base_)));

  // The walk takes the configuration tab's filters as they stand when it starts.
  auto* validation_view =
      new ValidationTab(*host_, *base_, [configuration_tab] { return configuration_tab->form(); });
  validation_view->setObjectName("validation_tab");
  auto* charts_view = new HistoryChartsTab(*host_, *base_);
  charts_view->setObjectName("charts_tab");
  // "Usar os jogos gerados" reduces the games of the last run as the results tab holds them.
  auto* wheels_view = new WheelsTab(*host_, *base_, [results_view] {
    std::vector<Combination> games;
    for (const ScoreRecord& record : results_view->results()) games.push_back(record.numbers);
    return games;
  });

  notebook->addTab(configuration_tab, "Configuração");
  notebook->addTab(results_page, "Eventos gerados");
  notebook->addTab(manual_page, "Manual e atualizar base");
  notebook->addTab(check_page, "Conferir evento");
  notebook->addTab(validation_view, "Validação histórica");
  notebook->addTab(charts_view, "Gráficos");
  // Its choices need more height than the smallest window gives: the page scrolls rather than
  // squeezing the number grid.
  notebook->addTab(scroll_when_short(wheels_view), "Fechamentos");
  notebook->setCurrentIndex(0);

  // The run reads the configuration tab's form as it stands when it starts.
  auto* generation_bar = new GenerationBar(*host_, *base_, *results_view, [configuration_tab] {
    return configuration_tab->form().read();
  });
  connect(generation_bar, &GenerationBar::generated, this,
          [this, results_page] { notebook->setCurrentWidget(results_page); });
  QWidget* bottom_bar = _build_bottom_bar();
  bottom_bar->layout()->addWidget(generation_bar);
  column->addWidget(bottom_bar);
  // Tab walks the window as the eye reads it: the tabs, the page shown, the bottom bar.
  // F5 reloads the base whichever tab is shown: the keys belong to the window.
  press_on_keys(this, configuration_tab->reload_button(), {QKeySequence(Qt::Key_F5)}, "F5");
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
  // The first key press goes to the main action.
  generation_bar->generate_button()->setFocus(Qt::OtherFocusReason);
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
  TextVar* status = host_->status_var();
  bind(status_label_, status);
  status_label_->setToolTip(status->get());
  connect(status, &TextVar::changed, status_label_, &QLabel::setToolTip);
  row->addWidget(status_label_, 1);
  row->addSpacing(14 + 8);
  return bottom_bar;
}

void App::_add_tab_shortcuts() {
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

void App::closeEvent(QCloseEvent* event) {
  // Nothing is asked and nothing is written: the event loop ends, and the jobs still under way
  // are cancelled and joined as the window goes.
  event->accept();
  QCoreApplication::quit();
}

void App::_flush_redraws() {
  // Only the pending layout and paint work, so that the status text shows before the blocking
  // read: no input and no timers run here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  status_label_->repaint();
}

}  // namespace dezamar::ui
