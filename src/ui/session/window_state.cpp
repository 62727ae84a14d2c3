/*
 * Saves the window's geometry and current tab to an INI file once changes pause, and restores them
 * on request. Moves and resizes come through an event filter and tab changes through a signal;
 * both restart one timer, whose timeout writes both values.
 */
#include "ui/session/window_state.hpp"

#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

namespace dezamar::ui {

namespace {

// Each change restarts the wait: changes at 0, 100 and 300 ms lead to one write, at about 700 ms.
constexpr int REMEMBER_DELAY_MS = 400;
const char* const GEOMETRY_KEY = "window/geometry";
const char* const TAB_KEY = "window/tab";

}  // namespace

QString window_settings_path(const QString& user_config_dir) {
  return QDir(user_config_dir).filePath(WINDOW_SETTINGS_FILE);
}

WindowState::WindowState(QMainWindow& window, QTabWidget& notebook, const QString& user_config_dir)
    : QObject(&window),
      window_(window),
      notebook_(notebook),
      settings_(new QSettings(window_settings_path(user_config_dir), QSettings::IniFormat, this)),
      timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(REMEMBER_DELAY_MS);
  connect(timer_, &QTimer::timeout, this, &WindowState::_remember);
  connect(&notebook_, &QTabWidget::currentChanged, timer_, qOverload<>(&QTimer::start));
  window_.installEventFilter(this);
}

void WindowState::restore() {
  const QByteArray geometry = settings_->value(GEOMETRY_KEY).toByteArray();
  if (!geometry.isEmpty()) window_.restoreGeometry(geometry);
  bool known = false;
  const int tab = settings_->value(TAB_KEY).toInt(&known);
  // A missing or non-numeric value leaves known false, and a saved index of 5 is skipped when
  // there are only 4 tabs.
  if (known && tab >= 0 && tab < notebook_.count()) notebook_.setCurrentIndex(tab);
}

bool WindowState::eventFilter(QObject* watched, QEvent* event) {
  // Moves and resizes before the window is shown are not the user's, so they start no save.
  if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      window_.isVisible()) {
    timer_->start();
  }
  // The event is only observed; the base filter returns false, so the window still handles it.
  return QObject::eventFilter(watched, event);
}

void WindowState::_remember() {
  settings_->setValue(GEOMETRY_KEY, window_.saveGeometry());
  settings_->setValue(TAB_KEY, notebook_.currentIndex());
  settings_->sync();
}

}  // namespace dezamar::ui
