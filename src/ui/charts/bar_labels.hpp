#pragma once

#include <QObject>
#include <QStringList>
#include <vector>

class QBarSeries;
class QChart;
class QGraphicsSimpleTextItem;

namespace dezamar::ui {

// The texts over the bars of one series, written by the window rather than by the series, so
// that every figure reads in the window's number texts ("2.317", "7,23", "1 em 654") and never in
// an exponent, and placed upright: inside a bar tall enough to hold its text (clear of a line
// drawn across the bars' tops), above it otherwise, a bar of zero included.
class BarLabels : public QObject {
  Q_OBJECT
 public:
  enum class Placement { inside_when_tall, above };

  // `texts[s][c]`: the text of set s over category c. The items are drawn by the chart and
  // removed with this object, which must go before the chart does.
  BarLabels(QChart* chart, QBarSeries* series, std::vector<QStringList> texts, Placement placement);
  ~BarLabels() override;

 private:
  void place();

  QChart* chart_;
  QBarSeries* series_;
  Placement placement_;
  std::vector<std::vector<QGraphicsSimpleTextItem*>> items_;
};

}  // namespace dezamar::ui
