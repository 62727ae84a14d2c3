#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"
#include "generation/score.hpp"
#include "ui/base_session.hpp"
#include "ui/dialogs.hpp"
#include "ui/holders.hpp"

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace dezamar::ui {

class AppActions;
class CheckTab;
class FreeSpinBox;
class GenerationRunner;
class ManualTab;
class ResultsTab;
class ScrollableArea;
class UpdateForm;

inline constexpr int START_LOAD_DELAY_MS = 250;
inline constexpr int FIRST_WATCH_DELAY_MS = 3500;
inline constexpr int WATCH_INTERVAL_MS = 3000;

inline constexpr const char* WINDOW_TITLE = "Dezamar — Gerador de Eventos Final V6";
inline constexpr const char* WAITING_STATUS = "Aguardando o carregamento da base.";

struct AppOptions {
  // The program's folder, where config.json lives; empty: the executable's folder.
  QString app_dir;
  // The user's configuration folder, for a program folder that cannot be written; empty: the
  // platform's application configuration folder.
  QString user_config_dir;
  // The built-in default base; empty: a file on the user's Desktop.
  QString default_base;
  // Message boxes and file dialogs; null: the toolkit's own.
  std::shared_ptr<Dialogs> dialogs;
  // The start-up load and the change watch run on their timers; tests may drive them instead.
  bool start_timers = true;
};

// The main window. It owns everything that lives between two user actions: the loaded base and
// its statistics, the last generated games, and the value holders that the widgets are bound to.
class App : public QMainWindow {
  Q_OBJECT
 public:
  explicit App(AppOptions options = {}, QWidget* parent = nullptr);
  ~App() override;

  // --- The base (select, load, reload, watch).
  void select_base_file();
  // Reloads and reports every failure itself (status line, base line, error box).
  void load_base();
  // The one reload routine. `before_action` is the re-read at the start of an action: the
  // next-event fields keep what they hold. Gives the last event number; throws Error with the
  // message for the user (the state is untouched unless the settings file could not be
  // written).
  std::int64_t reload_base_from_disk(bool before_action = false);
  // The first step of every action that uses the history (generate, check, add a real event):
  // reload_base_from_disk(true); on failure one error box "Base TXT" and false, the action
  // must not run.
  bool reread_before_action();
  // Never fails; re-schedules itself WATCH_INTERVAL_MS after each run.
  void monitor_base_file();
  std::string _base_file_fingerprint(const QString& path) const;

  const QString& base_path() const { return session_.base_path; }
  void set_base_path(const QString& path) { session_.base_path = path; }
  const std::vector<EventRecord>& events() const { return session_.events(); }
  // None when no base is loaded. A run keeps the pointer it took at its start.
  std::shared_ptr<const Stats> stats() const { return session_.stats; }
  const std::optional<std::string>& loaded_base_fingerprint() const {
    return session_.loaded_base_fingerprint;
  }
  const BaseSession& session() const { return session_; }
  Dialogs& dialogs() const { return *dialogs_; }

  // --- Services of the shell.
  void set_status(const QString& text);
  void start_progress();
  void stop_progress();
  // Fills `tab` with a scrollable area and gives its content frame, which already has a
  // QGridLayout (inner margin 8 px, no spacing) for the caller's boxes.
  QWidget* _build_scrollable(QWidget* tab);

  // --- The configuration tab.
  void change_mode(int quadrant);
  void _populate_global_forces();
  void _populate_rule_11_22();
  void _update_lunar_summary();
  // The tab's texts and choices as typed, for the core's reading and validation.
  ConfigurationTexts read_configuration_texts() const;
  // Throws Error with the message of the first unusable value.
  Configuration read_configuration() const;

  // --- Generating, the results, checking a game and adding a real draw (app_actions.cpp).
  void start_generation();
  void finish_generation(std::shared_ptr<const std::vector<ScoreRecord>> results,
                         const GenerationMetadata& metadata, const QString& error);
  void show_result_details();
  void save_generated_games();
  void check_event();
  void add_real_event();

  // --- Window state.
  // The games of the last successful run, best first; shared with the table, so a run replaces
  // the pointer and never the list that a save or a details window is reading.
  std::shared_ptr<const std::vector<ScoreRecord>> results =
      std::make_shared<const std::vector<ScoreRecord>>();

  QTabWidget* notebook = nullptr;
  QWidget* configuration_tab = nullptr;
  QWidget* results_tab = nullptr;
  QWidget* manual_tab = nullptr;
  QWidget* check_tab = nullptr;
  QFrame* header_bar = nullptr;
  QFrame* bottom_bar = nullptr;
  QLabel* status_label = nullptr;
  QPushButton* save_button = nullptr;
  QPushButton* generate_button = nullptr;
  QProgressBar* progress = nullptr;
  ScrollableArea* configuration_area = nullptr;
  ScrollableArea* manual_area = nullptr;

  // The other tabs' views (app_actions.cpp).
  ResultsTab* results_view = nullptr;
  QTableView* results_tree = nullptr;
  ManualTab* manual_view = nullptr;
  UpdateForm* update_form = nullptr;
  CheckTab* check_view = nullptr;
  QTableWidget* check_tree = nullptr;
  GenerationRunner* generation_runner = nullptr;

  // Configuration tab widgets.
  QLineEdit* base_path_entry = nullptr;
  QPushButton* select_button = nullptr;
  QPushButton* reload_button = nullptr;
  QLabel* base_info_label = nullptr;
  QLineEdit* future_number_entry = nullptr;
  QLineEdit* future_date_entry = nullptr;
  QLineEdit* result_quantity_entry = nullptr;
  std::array<QComboBox*, 5> quadrant_mode_lists{};
  std::array<FreeSpinBox*, 5> quadrant_spinboxes{};
  std::array<QLabel*, 5> quadrant_hint_labels{};
  QComboBox* lunar_selection_list = nullptr;
  QComboBox* lunar_mode_list = nullptr;
  FreeSpinBox* lunar_minimum_spinbox = nullptr;
  QLabel* lunar_summary_label = nullptr;
  QFrame* rule_percentage_container = nullptr;
  QFrame* force_container = nullptr;

  // Value holders (owned by the window).
  TextVar* status_var = nullptr;
  TextVar* base_path_var = nullptr;
  TextVar* base_info_var = nullptr;
  IntVar* future_number_var = nullptr;
  TextVar* future_date_var = nullptr;
  IntVar* result_quantity_var = nullptr;
  IntVar* exact_odd_var = nullptr;
  IntVar* exact_repeat_var = nullptr;
  QMap<QString, TextVar*> quadrant_mode_vars;    // keyed by quadrant name
  QMap<QString, IntVar*> quadrant_value_vars;    // keyed by quadrant name
  std::array<TextVar*, 5> quadrant_hint_vars{};  // in QUADRANTS order
  TextVar* lunar_selection_var = nullptr;
  TextVar* lunar_mode_var = nullptr;
  RealVar* lunar_minimum_var = nullptr;
  TextVar* lunar_stats_var = nullptr;
  TextVar* rule_11_22_var = nullptr;
  BoolVar* step_1_var = nullptr;
  BoolVar* step_2_var = nullptr;
  BoolVar* step_3_var = nullptr;
  // Force value → its check, ascending; rebuilt by every reload (the holders live as long as
  // their check buttons).
  std::map<int, BoolVar*> force_vars;
  // Holders of the other tabs, created here because the reload or the shell sets them.
  TextVar* results_summary_var = nullptr;
  IntVar* update_number_var = nullptr;
  TextVar* update_date_var = nullptr;
  TextVar* update_numbers_var = nullptr;
  TextVar* update_status_var = nullptr;
  TextVar* check_numbers_var = nullptr;
  TextVar* check_summary_var = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void _configure_styles();
  void _load_settings();
  void _save_settings();
  void _build_interface();
  void _build_header();
  void _build_bottom_bar(QWidget* parent);
  void _build_configuration_tab();
  void _build_results_tab();
  void _build_manual_tab();
  void _build_check_tab();
  QWidget* _build_base_box();
  QWidget* _build_future_box();
  QWidget* _build_choice_box(const QString& title, const QString& note, IntVar* var,
                             const std::array<int, 4>& values, const QString& text_form,
                             const QString& name);
  QWidget* _build_quadrants_box();
  QWidget* _build_lunar_box();
  QWidget* _build_rule_box();
  QWidget* _build_steps_box();
  QWidget* _build_forces_box();
  void _create_holders();
  std::set<int> _ticked_forces() const;
  void _show_loaded(const Stats& stats, bool before_action);
  void _flush_redraws();

  std::shared_ptr<Dialogs> dialogs_;
  AppActions* actions_ = nullptr;
  BaseSession session_;
  bool timers_;
};

// The folder of a user's Desktop, the start folder of the file dialog.
QString desktop_folder();
// The built-in default base path.
QString default_base_path();

}  // namespace dezamar::ui
