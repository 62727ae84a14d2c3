/*
 * Writes one text item per bar straight onto the chart and keeps the items in step with the bars.
 * The constructor creates the items set by set, then place() computes their positions from the
 * series' values, and runs again whenever the plot area changes. The items are indexed by set and
 * category in the same order as the series' bar sets.
 */
#include "ui/charts/bar_labels.hpp"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>

#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

// Room between a text and the bar it names.
constexpr qreal GAP = 3;

}  // namespace

BarLabels::BarLabels(QChart* chart, QBarSeries* series, std::vector<QStringList> texts,
                     Placement placement)
    : chart_(chart), series_(series), placement_(placement) {
  QFont font(QString::fromUtf8(UI_FAMILY), 8);
  for (const QStringList& set_texts : texts) {
    std::vector<QGraphicsSimpleTextItem*>& items = items_.emplace_back();
    for (const QString& text : set_texts) {
      auto* item = new QGraphicsSimpleTextItem(text, chart_);
      item->setFont(font);
      item->setZValue(10);  // over the series and any line across them
      items.push_back(item);
    }
  }
  // The signal reports later changes of the plot area, so place() is also called once for the area
  // as it is now.
  connect(chart_, &QChart::plotAreaChanged, this, &BarLabels::place);
  place();
}

// Deleting an item also takes it out of the chart's children, so the chart does not delete it a
// second time.
BarLabels::~BarLabels() {
  for (auto& items : items_) {
    for (QGraphicsSimpleTextItem* item : items) delete item;
  }
}

void BarLabels::place() {
  const QList<QBarSet*> sets = series_->barSets();
  const auto set_count = static_cast<qreal>(sets.size());
  const qreal width = series_->barWidth();
  for (std::size_t s = 0; s < items_.size() && s < static_cast<std::size_t>(sets.size()); ++s) {
    QBarSet* set = sets[static_cast<qsizetype>(s)];
    for (std::size_t c = 0; c < items_[s].size(); ++c) {
      QGraphicsSimpleTextItem* item = items_[s][c];
      // A text without a value in its set is placed as if over a bar of zero.
      const qreal value =
          c < static_cast<std::size_t>(set->count()) ? set->at(static_cast<qsizetype>(c)) : 0.0;
      // The middle of this set's bar within its category.
      const qreal x =
          static_cast<qreal>(c) - width / 2 + (static_cast<qreal>(s) + 0.5) * width / set_count;
      // Category c is centred at x = c in the series' coordinates. With a width of 0.8 and two
      // sets, the bars of category 3 have their middles at 2.8 and 3.2.
      const QPointF top = chart_->mapToPosition(QPointF(x, value), series_);
      const QPointF bottom = chart_->mapToPosition(QPointF(x, 0), series_);
      const QRectF box = item->boundingRect();
      // Pixel y grows downwards, so bottom minus top is the bar's height. A text 14 high needs a
      // bar of at least 14 + 2 × 3 = 20; a shorter one gets its text above, in the dark colour.
      const bool inside = placement_ == Placement::inside_when_tall &&
                          bottom.y() - top.y() >= box.height() + 2 * GAP;
      item->setBrush(QColor(inside ? WHITE : TEXT));
      const qreal y =
          inside ? (top.y() + bottom.y() - box.height()) / 2 : top.y() - box.height() - GAP;
      item->setPos(top.x() - box.width() / 2, y);
    }
  }
}

}  // namespace dezamar::ui
