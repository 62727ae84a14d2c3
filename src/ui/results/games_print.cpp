/*
 * Paints a list of games as a paged table on any paged device. Layout first measures fonts and
 * columns in the device's own units, and from its heights the painter works out how many rows each
 * page holds and so the page total, which the footer needs before the first page is drawn. The
 * page loop then draws head, headings, rows and footer from top to bottom, with one running index
 * carrying the games from page to page.
 */
#include "ui/results/games_print.hpp"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "base/error.hpp"
#include "generation/results_text.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

// The three columns of the printed table, as the results table names them.
constexpr std::array<std::string_view, 3> PRINTED_COLUMNS = {"position", "numbers", "final_index"};

// Each id in PRINTED_COLUMNS must exist in RESULT_COLUMNS: an unknown one gives the table's size,
// one past the last valid index.
std::size_t column_of(std::string_view id) {
  const auto found = std::find_if(RESULT_COLUMNS.begin(), RESULT_COLUMNS.end(),
                                  [id](const ResultColumn& c) { return c.id == id; });
  return static_cast<std::size_t>(found - RESULT_COLUMNS.begin());
}

QFont font_of(const char* family, double points, bool bold = false) {
  QFont font(QString::fromUtf8(family));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Everything measured once for the device: fonts, line heights and the columns' places.
struct Layout {
  QFont title = font_of(UI_FAMILY, 16, true);
  QFont event = font_of(UI_FAMILY, 11, true);
  QFont summary = font_of(UI_FAMILY, 9);
  QFont running_head = font_of(UI_FAMILY, 8);
  QFont heading = font_of(UI_FAMILY, 9, true);
  QFont row = font_of(TABLE_FAMILY, 10);
  QFont footer = font_of(UI_FAMILY, 8);

  double mm = 0;
  double width = 0;
  double height = 0;
  double first_top = 0;  // where the table starts on the first page
  double next_top = 0;   // and on the others
  double heading_height = 0;
  double row_height = 0;
  double footer_height = 0;
  // Left edge and width of each printed column.
  std::array<double, 3> column_x{};
  std::array<double, 3> column_width{};
  QRectF summary_rect;

  Layout(QPagedPaintDevice& device, const QString& summary_text) {
    // Device units in a millimetre: at 300 dpi, 300 / 25.4 is about 11.8. All gaps are multiples
    // of it, so they keep their size on paper at other resolutions.
    mm = device.logicalDpiX() / 25.4;
    width = device.width();
    height = device.height();
    // The metrics are taken for the device, not the screen, so the heights match what the painter
    // draws there.
    const auto line = [&](const QFont& font) { return QFontMetricsF(font, &device).height(); };
    const QRectF summary_box =
        QFontMetricsF(summary, &device)
            .boundingRect(QRectF(0, 0, width, height), Qt::TextWordWrap, summary_text);
    // This must agree with where the page loop draws the event line, one title height plus 2 mm
    // down, or the summary would overlap it.
    const double summary_top = line(title) + 2 * mm + line(event) + 2 * mm;
    summary_rect = QRectF(0, summary_top, width, summary_box.height());
    first_top = summary_rect.bottom() + 5 * mm;
    next_top = line(running_head) + 3 * mm;
    heading_height = line(heading) + 2.5 * mm;
    row_height = line(row) * 1.6;
    footer_height = line(footer) + 3 * mm;

    const QFontMetricsF numbers(row, &device);
    const QFontMetricsF headings(heading, &device);
    // The table spans the text block, as the title and the summary over it do: the position and
    // the index keep their room, the numbers take the rest (never less than they need).
    const double position =
        std::max(16 * mm, headings.horizontalAdvance(QStringLiteral("Posição")) + 4 * mm);
    const double index =
        std::max(26 * mm, headings.horizontalAdvance(QStringLiteral("Índice final")) + 4 * mm);
    // When both side columns are at their minimum on a block 190 mm wide, the games get 190 - 16 -
    // 4 - 26 = 144 mm, the columns start at 0, 20 and 164 mm, and the table ends at 190.
    const double games = std::max(numbers.horizontalAdvance(QString(44, QLatin1Char('0'))) + 8 * mm,
                                  width - position - 4 * mm - index);
    column_width = {position, games, index};
    column_x = {0, position + 4 * mm, position + 4 * mm + games};
  }

  double table_width() const { return column_x[2] + column_width[2]; }

  // Counts the whole rows that fit between the headings and the footer: a room of 100 with rows of
  // 9.5 gives 10. Room for less than one row still gives 1, which also keeps the page count from
  // dividing by zero.
  std::size_t rows_below(double top) const {
    const double room = height - footer_height - top - heading_height;
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(room / row_height)));
  }
};

}  // namespace

int paint_games_sheet(QPagedPaintDevice& device, const GamesSheet& sheet) {
  static const std::vector<ScoreRecord> no_records;
  // Null records count as an empty list. The static vector outlives the reference bound to it, and
  // neither branch copies the games.
  const std::vector<ScoreRecord>& records = sheet.records ? *sheet.records : no_records;
  const QString event_text = QStringLiteral("Concurso %1 • %2")
                                 .arg(sheet.event_number)
                                 .arg(qs(iso_text(sheet.event_date)));

  QPainter painter;
  if (!painter.begin(&device)) throw Error("Não foi possível iniciar a impressão.");
  const Layout layout(device, sheet.summary);
  const std::size_t first_rows = layout.rows_below(layout.first_top);
  const std::size_t next_rows = layout.rows_below(layout.next_top);
  const std::size_t rest = records.size() > first_rows ? records.size() - first_rows : 0;
  // Rounds the remaining rows up to whole pages: 100 games with 30 on the first page and 40 on the
  // others leave 70, and (70 + 39) / 40 = 2 makes 3 pages. With nothing left the division gives 0,
  // so an empty list still prints one page.
  const int pages = 1 + static_cast<int>((rest + next_rows - 1) / next_rows);

  std::array<std::size_t, 3> columns{};
  std::array<QString, 3> headings;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // The same index picks the heading here and the cell in each row below, so the two stay
    // matched if the results table reorders its columns.
    columns[c] = column_of(PRINTED_COLUMNS[c]);
    headings[c] = qs(RESULT_COLUMNS[columns[c]].heading);
  }
  // The position and the index line up on their right edge, the numbers on their left.
  const std::array<Qt::Alignment, 3> alignments = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight};
  const double pad = 2 * layout.mm;
  const auto cell_rect = [&](std::size_t c, double top, double height) {
    return QRectF(layout.column_x[c] + pad, top, layout.column_width[c] - 2 * pad, height);
  };

  // Index of the next game to draw. It is not reset between pages.
  std::size_t next = 0;
  for (int page = 1; page <= pages; ++page) {
    // The painter starts on the first page, so a new one is asked for only from the second on. If
    // this throws, the painter's destructor ends the painting.
    if (page > 1 && !device.newPage()) throw Error("Não foi possível iniciar uma nova página.");
    double top = 0;

    // The head of the page: the whole title block on the first, a running head on the others.
    if (page == 1) {
      painter.setPen(QColor(PURPLE_DARK));
      painter.setFont(layout.title);
      painter.drawText(QRectF(0, 0, layout.width, layout.height), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("DEZAMAR — JOGOS GERADOS"));
      painter.setPen(QColor(TEXT));
      painter.setFont(layout.event);
      painter.drawText(QRectF(0, QFontMetricsF(layout.title, &device).height() + 2 * layout.mm,
                              layout.width, layout.height),
                       Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Evento futuro: ") + event_text);
      painter.setPen(QColor(MUTED));
      painter.setFont(layout.summary);
      painter.drawText(layout.summary_rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       sheet.summary);
      top = layout.first_top;
    } else {
      painter.setPen(QColor(MUTED));
      painter.setFont(layout.running_head);
      painter.drawText(QRectF(0, 0, layout.width, layout.height), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Dezamar — jogos gerados • ") + event_text);
      top = layout.next_top;
    }

    // The headings, over a rule.
    painter.setPen(QColor(PURPLE_DARK));
    painter.setFont(layout.heading);
    for (std::size_t c = 0; c < headings.size(); ++c) {
      // The box is 1 mm shorter than the heading band, which keeps the bottom-aligned text clear
      // of the rule.
      painter.drawText(cell_rect(c, top, layout.heading_height - layout.mm),
                       alignments[c] | Qt::AlignBottom, headings[c]);
    }
    top += layout.heading_height;
    painter.setPen(QPen(QColor(PURPLE), 0.3 * layout.mm));
    painter.drawLine(QPointF(0, top), QPointF(layout.table_width(), top));

    // The games, every other one on a light band.
    const std::size_t count = std::min(records.size() - next, page == 1 ? first_rows : next_rows);
    painter.setFont(layout.row);
    for (std::size_t i = 0; i < count; ++i, ++next) {
      const QRectF band(0, top, layout.table_width(), layout.row_height);
      // The band follows the game's index, not its row on the page, so the stripes carry on across
      // a page break. It is filled before the text, which would otherwise be covered.
      if (next % 2 == 1) painter.fillRect(band, QColor(PURPLE_LIGHT));
      // Positions are counted from 1, and the cells cover the results table's columns, of which
      // three are drawn.
      const auto cells = result_cells(records[next], next + 1);
      painter.setPen(QColor(TEXT));
      for (std::size_t c = 0; c < columns.size(); ++c) {
        painter.drawText(cell_rect(c, top, layout.row_height), alignments[c] | Qt::AlignVCenter,
                         qs(cells[columns[c]]));
      }
      top += layout.row_height;
    }
    painter.setPen(QPen(QColor(BORDER), 0.2 * layout.mm));
    painter.drawLine(QPointF(0, top), QPointF(layout.table_width(), top));

    painter.setPen(QColor(MUTED));
    painter.setFont(layout.footer);
    // The footer's 3 mm are left blank above the text as a gap from the table, and the box ends
    // exactly at the bottom of the page.
    painter.drawText(QRectF(0, layout.height - layout.footer_height + 3 * layout.mm, layout.width,
                            layout.footer_height - 3 * layout.mm),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Página %1 de %2").arg(page).arg(pages));
  }
  // Ends the painting before the count is returned, so the caller gets the device with no painter
  // active on it.
  painter.end();
  return pages;
}

}  // namespace dezamar::ui
