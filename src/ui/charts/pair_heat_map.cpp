/*
 * Draws a table of pair counts as coloured cells and finds which pair lies under the mouse.
 * show_pairs stores the statistics, takes the ends of the colour scale from them and asks for a
 * repaint; paintEvent and the tooltip branch of event then read that stored state. Painting and
 * hit testing both take the cell size and the origin from geometry(), worked out afresh from the
 * widget's size, so they still agree after a resize. With no statistics stored, a message takes
 * the grid's place and no pair tooltip shows.
 */
#include "ui/charts/pair_heat_map.hpp"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "base/format.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

constexpr int LABEL_SPACE = 26;    // the numbers along the top and the left
constexpr int LEGEND_WIDTH = 150;  // the shades and their counts, at the right
constexpr int LEGEND_STEPS = 5;

// Pads to two places with a zero, so 7 gives "07" and 12 stays "12".
QString two_digits(int n) {
  return QString("%1").arg(n, 2, 10, QChar('0'));
}

// From PURPLE_LIGHT at t = 0 to PURPLE_DARK at t = 1.
QColor shade(double t) {
  const QColor light(PURPLE_LIGHT);
  const QColor dark(PURPLE_DARK);
  // A count outside the scale's ends takes the nearest end colour instead of an invalid one.
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(light.redF() + (dark.redF() - light.redF()) * t),
                          static_cast<float>(light.greenF() + (dark.greenF() - light.greenF()) * t),
                          static_cast<float>(light.blueF() + (dark.blueF() - light.blueF()) * t));
}

QString pair_text(const NumberGroupCount& g) {
  return two_digits(g.numbers[0]) + QLatin1Char('-') + two_digits(g.numbers[1]) +
         QStringLiteral(" (%1)").arg(g.count);
}

}  // namespace

PairHeatMap::PairHeatMap(QWidget* parent) : QWidget(parent) {
  setObjectName("pairs_heat_map");
  setAccessibleName(QStringLiteral("Mapa de pares"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

QSize PairHeatMap::minimumSizeHint() const {
  // 476 × 326 pixels: at that size geometry() has 300 pixels each way for the grid, which makes
  // cells of 12 pixels.
  return {LABEL_SPACE + 25 * 12 + LEGEND_WIDTH, LABEL_SPACE + 25 * 12};
}

void PairHeatMap::show_pairs(std::optional<PairStatistics> pairs) {
  pairs_ = std::move(pairs);
  lowest_ = highest_ = 0;
  if (pairs_) {
    // The scale's ends come from the first entry of each list, so `bottom` must begin with the
    // rarest pair and `top` with the most frequent. An empty list leaves its end at 0.
    lowest_ = pairs_->bottom.empty() ? 0 : pairs_->bottom.front().count;
    highest_ = pairs_->top.empty() ? 0 : pairs_->top.front().count;
    QStringList top, bottom;
    for (const NumberGroupCount& g : pairs_->top) top << pair_text(g);
    for (const NumberGroupCount& g : pairs_->bottom) bottom << pair_text(g);
    setAccessibleDescription(
        QStringLiteral("Mais frequentes: %1. Menos frequentes: %2. Esperado pelo acaso: %3.")
            .arg(top.join(QStringLiteral(", ")), bottom.join(QStringLiteral(", ")),
                 qs(decimal_text(pairs_->expected, 2))));
  } else {
    setAccessibleDescription(QStringLiteral("Nenhuma base carregada."));
  }
  update();
}

PairHeatMap::Geometry PairHeatMap::geometry() const {
  const double side =
      std::min<double>(width() - LABEL_SPACE - LEGEND_WIDTH, height() - LABEL_SPACE);
  Geometry g;
  // A widget smaller than its margins would make `side` negative; the floor of 1 keeps the cell
  // positive, since pair_at divides by it.
  g.cell = std::max(1.0, side / HIGHEST_NUMBER);
  g.origin = QPointF(LABEL_SPACE, LABEL_SPACE);
  return g;
}

std::optional<std::pair<int, int>> PairHeatMap::pair_at(QPoint point) const {
  const Geometry g = geometry();
  // The cast rounds toward zero, so a point just outside the grid can still give index 0: with
  // cells of 12, x = 20 gives (20 - 26) / 12 = -0.5 and so column 0. That is why the point itself
  // is compared with the origin below.
  const int column = static_cast<int>((point.x() - g.origin.x()) / g.cell);
  const int row = static_cast<int>((point.y() - g.origin.y()) / g.cell);
  if (point.x() < g.origin.x() || point.y() < g.origin.y() || column >= HIGHEST_NUMBER ||
      row >= HIGHEST_NUMBER || row == column)
    return std::nullopt;
  // Indices from 0 become numbers from 1, the row first: with cells of 12, the point (50, 30) is
  // column 2, row 0, and gives the pair {1, 3}.
  return std::pair{row + 1, column + 1};
}

bool PairHeatMap::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && pairs_) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (const auto pair = pair_at(help->pos())) {
      const auto [a, b] = *pair;
      QToolTip::showText(help->globalPos(),
                         QStringLiteral("%1 e %2: %3 concursos juntos (acaso: %4)")
                             .arg(two_digits(a), two_digits(b))
                             .arg(pairs_->counts[a][b])
                             .arg(qs(decimal_text(pairs_->expected, 2))),
                         this);
    } else {
      QToolTip::hideText();
    }
    // The event counts as handled even off the cells, where the old tooltip has just been hidden.
    return true;
  }
  return QWidget::event(event);
}

void PairHeatMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(WHITE));
  p.setPen(QColor(TEXT));
  if (!pairs_) {
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Nenhuma base carregada."));
    return;
  }
  const Geometry g = geometry();
  QFont small = font();
  // The labels follow the cell size between 6 and 9 points: a cell of 12 asks for 5.4 and gets 6,
  // one of 24 asks for 10.8 and gets 9.
  small.setPointSizeF(std::max(6.0, std::min(9.0, g.cell * 0.45)));
  p.setFont(small);
  // At least 1, so that equal ends don't divide by zero, and a double, so that the shade's
  // division keeps its fraction. With ends 100 and 150, a count of 125 gives 25 / 50 = 0.5.
  const double span = std::max(1, highest_ - lowest_);
  for (int a = 1; a <= HIGHEST_NUMBER; ++a) {
    const double offset = (a - 1) * g.cell;
    p.setPen(QColor(MUTED));
    p.drawText(QRectF(g.origin.x() + offset, 0, g.cell, LABEL_SPACE - 2),
               Qt::AlignHCenter | Qt::AlignBottom, two_digits(a));
    p.drawText(QRectF(0, g.origin.y() + offset, LABEL_SPACE - 3, g.cell),
               Qt::AlignRight | Qt::AlignVCenter, two_digits(a));
    for (int b = 1; b <= HIGHEST_NUMBER; ++b) {
      const QRectF cell(g.origin.x() + (b - 1) * g.cell, g.origin.y() + offset, g.cell, g.cell);
      const QColor colour = a == b ? QColor(WHITE) : shade((pairs_->counts[a][b] - lowest_) / span);
      p.fillRect(cell, colour);
    }
  }
  p.setPen(QColor(BORDER));
  p.drawRect(QRectF(g.origin, QSizeF(g.cell * HIGHEST_NUMBER, g.cell * HIGHEST_NUMBER)));

  // The legend: the shades from the fewest draws to the most, and what chance gives.
  const double left = g.origin.x() + g.cell * HIGHEST_NUMBER + 16;
  p.setFont(font());
  p.setPen(QColor(TEXT));
  p.drawText(QPointF(left, g.origin.y() + 12), QStringLiteral("Concursos juntos"));
  const double box = 18;
  for (int i = 0; i < LEGEND_STEPS; ++i) {
    // Runs from 1 down to 0, so the darkest box is on top. With ends 100 and 150 the boxes read
    // 150, 138, 125, 113 and 100, the halves rounded up by lround.
    const double t = static_cast<double>(LEGEND_STEPS - 1 - i) / (LEGEND_STEPS - 1);
    const double y = g.origin.y() + 22 + i * (box + 6);
    p.fillRect(QRectF(left, y, box, box), shade(t));
    p.setPen(QColor(BORDER));
    p.drawRect(QRectF(left, y, box, box));
    p.setPen(QColor(TEXT));
    p.drawText(QPointF(left + box + 8, y + box - 4),
               QString::number(std::lround(lowest_ + t * (highest_ - lowest_))));
  }
  // Starts 10 pixels under the last box's slot; each box takes 24 pixels, its 18 and a gap of 6.
  const double below = g.origin.y() + 22 + LEGEND_STEPS * (box + 6) + 10;
  p.setPen(QColor(MUTED));
  p.drawText(QRectF(left, below, LEGEND_WIDTH - 20, 60), Qt::TextWordWrap,
             QStringLiteral("Acaso: %1 por par").arg(qs(decimal_text(pairs_->expected, 2))));
}

}  // namespace dezamar::ui
