/*
 * Turns single-shot timers into one load signal and a repeating watch signal.
 */
#include "ui/session/base_watcher.hpp"

#include <QTimer>

namespace dezamar::ui {

BaseWatcher::BaseWatcher(WatchIntervals intervals, QObject* parent)
    : QObject(parent), intervals_(intervals) {}

void BaseWatcher::start() {
  QTimer::singleShot(intervals_.start_load, this, &BaseWatcher::load_due);
  QTimer::singleShot(intervals_.first_watch, this, &BaseWatcher::_watch);
}

void BaseWatcher::_watch() {
  emit watch_due();
  // Armed after the emit, so a slow look delays the next instead of overlapping it.
  QTimer::singleShot(intervals_.watch, this, &BaseWatcher::_watch);
}

}  // namespace dezamar::ui
