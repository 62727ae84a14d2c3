#pragma once

#include <QObject>

namespace dezamar::ui {

// When the window loads the base at start and looks at its file for changes, in milliseconds.
struct WatchIntervals {
  int start_load = 250;
  int first_watch = 3500;
  // From the end of one look to the start of the next.
  int watch = 3000;
};

// The timers of the base's life: one load shortly after start, then the change watch for as
// long as the window lives. The window does the work when told.
class BaseWatcher : public QObject {
  Q_OBJECT
 public:
  explicit BaseWatcher(WatchIntervals intervals, QObject* parent = nullptr);

  void start();

 signals:
  void load_due();
  // The next look is scheduled once every handler has returned.
  void watch_due();

 private:
  void _watch();

  WatchIntervals intervals_;
};

}  // namespace dezamar::ui
