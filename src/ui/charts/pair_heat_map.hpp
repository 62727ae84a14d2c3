#pragma once

#include <QWidget>
#include <optional>

#include "analysis/number_statistics.hpp"

namespace dezamar::ui {

// How often every pair of numbers came out together, as a 25 × 25 grid of cells shaded from the
// fewest draws (light) to the most (dark), with its legend: the shades' counts and what chance
// gives a pair. A cell's count shows in its tooltip; the grid's accessible description says the
// most and least frequent pairs.
class PairHeatMap : public QWidget {
  Q_OBJECT
 public:
  explicit PairHeatMap(QWidget* parent = nullptr);

  // The pairs of a newly loaded history, or none.
  void show_pairs(std::optional<PairStatistics> pairs);
  // The pair under a point of the widget, when it is on a cell off the diagonal.
  std::optional<std::pair<int, int>> pair_at(QPoint point) const;

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Geometry {
    double cell = 0;
    QPointF origin;  // top left of the grid
  };
  Geometry geometry() const;

  std::optional<PairStatistics> pairs_;
  int lowest_ = 0;
  int highest_ = 0;
};

}  // namespace dezamar::ui
