#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "ui/session/action_host.hpp"
#include "ui/session/base_watcher.hpp"
#include "ui/widgets/dialogs.hpp"

class QTabWidget;

namespace dezamar::ui {

class BaseController;
class ElidedLabel;
class TextVar;

inline constexpr const char* WINDOW_TITLE = "Dezamar — Gerador de Eventos Final V6";
inline constexpr const char* WAITING_STATUS = "Aguardando o carregamento da base.";

// What the window is built with. The program passes none of it; the window's tests give their
// own folders, answered dialogs and timers.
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

// The main window: the header, the tabs, the bottom bar and the wiring between them. The base's
// life is the BaseController's, each action is its tab's, the generation is the GenerationBar's;
// the window gives them its dialogs and its status line.
class App : public QMainWindow, public ActionHost {
  Q_OBJECT
 public:
  explicit App(AppOptions options = {}, QWidget* parent = nullptr);
  ~App() override;

  void show_error(const QString& title, const QString& text) override;
  void show_information(const QString& title, const QString& text) override;
  std::filesystem::path loaded_base() const override;
  QString ask_save_file_name(FilePurpose purpose, const QString& title, const QString& filters,
                             const QString& default_suffix, const QString& proposed_name) override;
  QString ask_open_file_name(FilePurpose purpose, const QString& title,
                             const QString& filters) override;
  QString ask_open_file_in(const QString& folder, const QString& title,
                           const QString& filters) override;
  int run_dialog(QDialog& dialog) override;
  bool choose_printer(QPrinter& printer) override;
  void set_status(const QString& text) override;
  QString status() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void _build_interface();
  QWidget* _build_header();
  QWidget* _build_bottom_bar();
  void _add_tab_shortcuts();
  void _flush_redraws();

  AppOptions options_;
  std::shared_ptr<Dialogs> dialogs_;
  TextVar* status_var_;
  BaseController* base_;
  // The tab widget of the pages (named as the window's notebook).
  QTabWidget* notebook = nullptr;
  ElidedLabel* status_label_ = nullptr;
  // Where each kind of file dialog opens, while the program runs.
  FolderMemory folders_;
};

// The built-in default base path.
QString default_base_path();

}  // namespace dezamar::ui
