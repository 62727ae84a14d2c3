#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_session.hpp"
#include "ui/session/base_watcher.hpp"
#include "ui/widgets/dialogs.hpp"

class QLabel;
class QProgressBar;
class QSettings;
class QTimer;
class QPushButton;
class QTabWidget;

namespace dezamar::ui {

class CheckTab;
class ConfigurationTab;
class ElidedLabel;
class GenerationRunner;
class HistoryChartsTab;
class ResultsTab;
class TextVar;
class UpdateForm;
class ValidationTab;
struct GenerationOutcome;

inline constexpr const char* WINDOW_TITLE = "Dezamar — Gerador de Eventos Final V6";
inline constexpr const char* WAITING_STATUS = "Aguardando o carregamento da base.";
// The window's size, position and last tab, in the user's configuration folder; config.json
// keeps only the path of the base.
inline constexpr const char* WINDOW_SETTINGS_FILE = "window.ini";

struct AppOptions {
  // The program's folder, where config.json lives; empty: the executable's folder.
  QString app_dir;
  // The user's configuration folder, for a program folder that cannot be written and for the
  // window's size, position and last tab; empty: the platform's application configuration
  // folder.
  QString user_config_dir;
  // The built-in default base; empty: a file on the user's Desktop.
  QString default_base;
  // Message boxes and file dialogs; null: the toolkit's own.
  std::shared_ptr<Dialogs> dialogs;
  // The start-up load and the change watch run on their timers; tests may drive them instead,
  // or shorten the intervals.
  bool start_timers = true;
  WatchIntervals intervals;
};

// The main window: the header, the tabs, the bottom bar and the life of the base (select,
// load, reload, the change watch). Every user action starts here or in its tab and reads as one
// path: re-read the base, gather the texts, call the core, present the one result.
class App : public QMainWindow, public ActionHost {
  Q_OBJECT
 public:
  explicit App(AppOptions options = {}, QWidget* parent = nullptr);
  ~App() override;

  // --- The base (select, load, reload, watch).
  void select_base_file();
  // Reloads and reports every failure itself (status line, base line, error box).
  void load_base() override;
  // The one reload routine. `before_action` is the re-read at the start of an action: the
  // next-event fields keep what they hold. Gives the last event number; throws Error with the
  // message for the user (the state is untouched unless the settings file could not be
  // written).
  std::int64_t reload_base_from_disk(bool before_action = false);
  // The first step of every action that uses the history: reload_base_from_disk(true); on
  // failure one error box "Base TXT" and false, the action must not run.
  bool reread_before_action();
  // Never fails; the watcher schedules the next look.
  void monitor_base_file();

  const QString& base_path() const { return session_.base_path; }
  const std::vector<EventRecord>& events() const { return session_.events(); }
  // None when no base is loaded. A run keeps the pointer it took at its start.
  std::shared_ptr<const Stats> stats() const { return session_.stats; }
  const std::optional<std::string>& loaded_base_fingerprint() const {
    return session_.loaded_base_fingerprint;
  }

  // --- The generate button: re-read, read the configuration, run off the UI thread, present.
  void start_generation();
  // The configuration tab's texts, read and validated; throws Error with the message of the
  // first unusable value.
  Configuration read_configuration() const;

  void set_status(const QString& text) override;

  // --- The filter files of the configuration tab.
  // Asks for a file and sets the tab's filters from it; a bad file changes nothing.
  void open_filters();
  // Reads the tab's filters as a run would, asks for a file name and writes them there.
  void save_filters();

  ConfigurationTab& configuration() const { return *configuration_tab_; }
  ResultsTab& results_view() const { return *results_view_; }
  GenerationRunner& generation_runner() const { return *generation_runner_; }
  ValidationTab& validation_view() const { return *validation_view_; }
  HistoryChartsTab& charts_view() const { return *charts_view_; }

  // --- The host of the tabs' actions.
  std::int64_t reread_base_before_action() override;
  std::shared_ptr<const Stats> current_stats() const override { return session_.stats; }
  std::filesystem::path current_base_path() const override;
  void show_error(const QString& title, const QString& text) override;
  void show_information(const QString& title, const QString& text) override;
  QString ask_save_file_name(FilePurpose purpose, const QString& title, const QString& filters,
                             const QString& default_suffix, const QString& proposed_name) override;
  QString ask_open_file_name(FilePurpose purpose, const QString& title,
                             const QString& filters) override;
  int run_dialog(QDialog& dialog) override;
  bool choose_printer(QPrinter& printer) override;
  std::int64_t game_price() const override { return session_.game_price; }
  void set_game_price(std::int64_t price) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _build_interface();
  QWidget* _build_header();
  QWidget* _build_bottom_bar();
  void _show_loaded(bool before_action);
  void _flush_redraws();
  void _set_generation_running(bool running);
  void _present_generation(const GenerationOutcome& outcome);
  void _present_generation_failure(const QString& message);
  void _add_shortcuts();
  void _restore_window();
  void _remember_window();

  std::shared_ptr<Dialogs> dialogs_;
  BaseSession session_;
  // Where each kind of file dialog opens, while the program runs.
  FolderMemory folders_;
  BaseWatcher* watcher_ = nullptr;

  // The tab widget of the pages (named as the window's notebook).
  QTabWidget* notebook = nullptr;
  QWidget* results_page_ = nullptr;
  ConfigurationTab* configuration_tab_ = nullptr;
  ResultsTab* results_view_ = nullptr;
  UpdateForm* update_form_ = nullptr;
  CheckTab* check_view_ = nullptr;
  ValidationTab* validation_view_ = nullptr;
  HistoryChartsTab* charts_view_ = nullptr;
  GenerationRunner* generation_runner_ = nullptr;

  QSettings* window_settings_;
  QTimer* remember_timer_;

  TextVar* status_var_ = nullptr;
  ElidedLabel* status_label_ = nullptr;
  // The status line shows a failed look of the change watch; the text it replaced comes back
  // with the next look that goes well.
  bool watch_error_shown_ = false;
  QString status_before_watch_error_;
  QPushButton* export_button_ = nullptr;
  QPushButton* print_button_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QPushButton* generate_button_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

// The folder of a user's Desktop, the start folder of the file dialog.
QString desktop_folder();
// The built-in default base path.
QString default_base_path();
// Where the window's size, position and last tab are kept.
QString window_settings_path(const QString& user_config_dir);

}  // namespace dezamar::ui
