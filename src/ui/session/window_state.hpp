#pragma once

#include <QObject>
#include <QString>

class QMainWindow;
class QSettings;
class QTabWidget;
class QTimer;

namespace dezamar::ui {

// The window's size, position and last tab, in the user's configuration folder; config.json
// keeps only the path of the base.
inline constexpr const char* WINDOW_SETTINGS_FILE = "window.ini";
QString window_settings_path(const QString& user_config_dir);

// Remembers the window's size, position and last tab a moment after they last changed (never on
// closing), and puts them back when the window is built.
class WindowState : public QObject {
  Q_OBJECT
 public:
  WindowState(QMainWindow& window, QTabWidget& notebook, const QString& user_config_dir);

  // The saved geometry and tab, where there are any.
  void restore();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _remember();

  QMainWindow& window_;
  QTabWidget& notebook_;
  QSettings* settings_;
  QTimer* timer_;
};

}  // namespace dezamar::ui
