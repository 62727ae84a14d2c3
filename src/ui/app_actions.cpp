// The main window's operations behind the results, manual and check tabs and the two buttons of
// the bottom bar. The work itself is in the tabs and the generation runner; App only builds them
// into its pages and forwards its operations to them.

#include "ui/app_actions.hpp"

#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/app.hpp"
#include "ui/check_tab.hpp"
#include "ui/generation_runner.hpp"
#include "ui/manual_tab.hpp"
#include "ui/results_tab.hpp"
#include "ui/scrollable.hpp"
#include "ui/update_form.hpp"

namespace dezamar::ui {

// The App passed in is both the Qt parent, which deletes this object along with the window, and
// the target of the operations below; nothing else is kept here, so the window's state has one
// home.
AppActions::AppActions(App& app) : QObject(&app), app_(app) {}

// Hands back the number App gives, unchanged; the `true` is what sets this call apart from the
// plain load below.
std::int64_t AppActions::reread_base_before_action() {
  return app_.reload_base_from_disk(true);
}

void AppActions::load_base() {
  app_.load_base();
}

// The figures are shared and const: a tab that holds the pointer keeps them alive even after the
// window moves on to another base, and cannot alter them.
std::shared_ptr<const Stats> AppActions::current_stats() const {
  return app_.stats();
}

std::filesystem::path AppActions::current_base_path() const {
  return to_path(app_.base_path());
}

Configuration AppActions::read_run_configuration() {
  return app_.read_configuration();
}

void AppActions::set_status(const QString& text) {
  app_.set_status(text);
}

// Calls must come in pairs. After `true` the button stays disabled, so no second run starts from
// it, until `false` enables it again and stops the progress.
void AppActions::set_generation_running(bool running) {
  app_.generate_button->setEnabled(!running);
  if (running) {
    app_.start_progress();
  } else {
    app_.stop_progress();
  }
}

void AppActions::set_save_enabled(bool enabled) {
  app_.save_button->setEnabled(enabled);
}

// Takes over the caller's pointer; the previous results are freed once their last holder lets go.
void AppActions::store_results(std::shared_ptr<const std::vector<ScoreRecord>> results) {
  app_.results = std::move(results);
}

void AppActions::show_results_page() {
  app_.notebook->setCurrentWidget(app_.results_tab);
}

void AppActions::show_error(const QString& title, const QString& text) {
  app_.dialogs().error(&app_, title, text);
}

void AppActions::show_information(const QString& title, const QString& text) {
  app_.dialogs().information(&app_, title, text);
}

QString AppActions::ask_save_file_name(const QString& title, const QString& filters,
                                       const QString& default_suffix) {
  return app_.dialogs().save_file(&app_, title, QString(), filters, default_suffix);
}

// --- App's operations.

void App::_build_results_tab() {
  // Order matters: the view must exist before its table is taken and before the runner, which
  // works on it by reference. App owns the runner as its QObject parent.
  auto* layout = new QVBoxLayout(results_tab);
  layout->setContentsMargins(0, 0, 0, 0);
  results_view = new ResultsTab(*actions_, results_summary_var);
  layout->addWidget(results_view);
  results_tree = results_view->table();
  generation_runner = new GenerationRunner(*actions_, *results_view, this);
}

void App::_build_manual_tab() {
  // This call must come first, because the search for the ScrollableArea and the grid layout used
  // below both depend on what it builds inside manual_tab. The cast to QGridLayout is unchecked.
  QWidget* content = _build_scrollable(manual_tab);
  manual_area = manual_tab->findChild<ScrollableArea*>();
  manual_view = new ManualTab(
      *actions_, {update_number_var, update_date_var, update_numbers_var, update_status_var});
  static_cast<QGridLayout*>(content->layout())->addWidget(manual_view, 0, 0);
  // Borrowed from the manual view, and used by add_real_event, which therefore needs this page
  // built.
  update_form = manual_view->update_form();
}

void App::_build_check_tab() {
  auto* layout = new QVBoxLayout(check_tab);
  layout->setContentsMargins(0, 0, 0, 0);
  check_view = new CheckTab(*actions_, check_numbers_var, check_summary_var);
  layout->addWidget(check_view);
  check_tree = check_view->table();
}

// Needs _build_results_tab to have run, since the runner is created there.
void App::start_generation() {
  generation_runner->start_generation();
}

void App::finish_generation(std::shared_ptr<const std::vector<ScoreRecord>> results,
                            const GenerationMetadata& metadata, const QString& error) {
  generation_runner->finish_generation(std::move(results), metadata, error);
}

void App::show_result_details() {
  results_view->show_result_details();
}

void App::save_generated_games() {
  results_view->save_generated_games();
}

void App::check_event() {
  check_view->check_event();
}

void App::add_real_event() {
  update_form->add_real_event();
}

}  // namespace dezamar::ui
