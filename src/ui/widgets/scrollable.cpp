/*
 * Builds two kinds of vertically scrolling container. ScrollableArea filters the application's
 * events, takes the wheel events aimed at itself or its descendants and turns them into steps of
 * its scroll bar; scroll_when_short makes a plain QScrollArea that leaves the wheel alone. Both
 * follow the application's focusChanged signal to bring a focused descendant into view, so the
 * QApplication must exist before either is built.
 */
#include "ui/widgets/scrollable.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace dezamar::ui {

ScrollableArea::ScrollableArea(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
  setObjectName("scrollable_surface");
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setWidgetResizable(true);
  content_->setObjectName("scrollable_content");
  content_->setProperty("plain_frame", true);
  // setWidget reparents the frame, so the scroll area owns and deletes content_.
  setWidget(content_);
  // Wheel events go to the widget under the pointer; one application-wide filter sees them
  // before a list or spinbox inside the surface can take them.
  qApp->installEventFilter(this);
  // A field that takes the focus by the keyboard comes into view, with a little room around it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && content_->isAncestorOf(now)) ensureWidgetVisible(now, 8, 24);
  });
}

ScrollableArea::~ScrollableArea() {
  qApp->removeEventFilter(this);
}

void ScrollableArea::scroll_units(int units) {
  // Whole pixels: a viewport 605 px high gives steps of 60 px. setValue clamps to the bar's range,
  // so the ends need no check here.
  const int unit = viewport()->height() / 10;
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + units * unit);
}

bool ScrollableArea::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || !watched->isWidgetType()) {
    return QScrollArea::eventFilter(watched, event);
  }
  auto* widget = static_cast<QWidget*>(watched);
  // isAncestorOf is false for the widget itself, hence the separate comparison.
  if (widget != this && !isAncestorOf(widget)) {
    return QScrollArea::eventFilter(watched, event);
  }
  const auto* wheel = static_cast<QWheelEvent*>(event);
  // A delta of -240 (wheel towards the user) gives 2 units down.
  scroll_units(wheel_units(wheel->angleDelta().y()));
  return true;
}

QScrollArea* scroll_when_short(QWidget* content) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setProperty("plain_frame", true);
  area->viewport()->setProperty("plain_frame", true);
  area->setWidget(content);
  // With the area as context object the connection ends when the area is destroyed, so the
  // captured pointers are not used after that.
  QObject::connect(qApp, &QApplication::focusChanged, area,
                   [area, content](QWidget*, QWidget* now) {
                     if (now && content->isAncestorOf(now)) area->ensureWidgetVisible(now, 8, 24);
                   });
  return area;
}

QWidget* fill_with_scrollable_area(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new ScrollableArea(page);
  outer->addWidget(area);
  QWidget* content = area->content();
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(0);
  return content;
}

}  // namespace dezamar::ui
