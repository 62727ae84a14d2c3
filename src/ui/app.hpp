#pragma once

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <memory>

#include "ui/session/base_watcher.hpp"
#include "ui/widgets/dialogs.hpp"

class QTabWidget;

namespace dezamar::ui {

class BaseController;
class ElidedLabel;
class WindowHost;

inline constexpr const char* WINDOW_TITLE = "Dezamar — Gerador de Eventos Final V6";
inline constexpr const char* WAITING_STATUS = "Aguardando o carregamento da base.";

// The window's first size and its smallest: those its tabs are laid out for, each cut to `room`,
// the part of the screen's free area that the window's own frame leaves (a laptop's 1366 × 768
// less its panel has less than either).
struct WindowSizes {
  QSize first;
  QSize smallest;
};
WindowSizes window_sizes(QSize room);

// What the window is built with: where it keeps its files, its dialogs and the timing of the
// base's watch. The program gives its own (`of_this_program`); the window's tests give their
// own folders, answered dialogs and shorter intervals.
struct AppOptions {
  // The program's folder, where config.json lives.
  QString app_dir;
  // The user's configuration folder, for a program folder that cannot be written and for the
  // window's size, position and last tab.
  QString user_config_dir;
  // The built-in default base.
  QString default_base;
  // Message boxes and file dialogs.
  std::shared_ptr<Dialogs> dialogs;
  WatchIntervals intervals;

  // The executable's folder, the platform's application configuration folder, the sample base
  // installed beside the program (else a file on the user's Desktop), the toolkit's dialogs.
  static AppOptions of_this_program();
};

// The main window: the header, the tabs, the bottom bar and the wiring between them. The base's
// life is the BaseController's, each action is its tab's, the generation is the GenerationBar's;
// the window gives them its dialogs and its status line (its WindowHost).
class App : public QMainWindow {
  Q_OBJECT
 public:
  explicit App(const AppOptions& options, QWidget* parent = nullptr);
  ~App() override;

  // The start-up load, then the change watch, on their timers.
  void start();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void _build_interface();
  QWidget* _build_header();
  QWidget* _build_bottom_bar();
  void _add_tab_shortcuts();
  void _flush_redraws();

  WindowHost* host_;
  BaseController* base_;
  // The tab widget of the pages (named as the window's notebook).
  QTabWidget* notebook = nullptr;
  ElidedLabel* status_label_ = nullptr;
};

}  // namespace dezamar::ui
