#pragma once

#include <QScrollArea>

namespace dezamar::ui {

// The scrollable surface of the configuration and manual tabs: its content frame always spans
// the visible width, and only vertical scrolling is ever needed.
//
// The wheel, while the pointer is over the surface or any widget inside it, scrolls the surface
// (a list or spinbox under the pointer keeps its value): n = trunc(-delta / 120) units, a unit
// being one tenth of the visible height.
class ScrollableArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit ScrollableArea(QWidget* parent = nullptr);
  ~ScrollableArea() override;

  QWidget* content() const { return content_; }
  // Scrolls the view by whole units; positive is down.
  void scroll_units(int units);
  static int wheel_units(int angle_delta) { return -angle_delta / 120; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* content_;
};

// A page that fills its tab and scrolls up and down only when the window is too short for the
// smallest heights of its parts (its tables keep their own wheel). A field that takes the focus
// comes into view.
QScrollArea* scroll_when_short(QWidget* content);

// Fills `page` with a scrollable area and gives its content frame, which already has a
// QGridLayout (inner margin 8 px, no spacing) for the caller's boxes.
QWidget* fill_with_scrollable_area(QWidget* page);

}  // namespace dezamar::ui
