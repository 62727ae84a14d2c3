/*
 * Draws one chart with a note and a save button, and writes it out as a PNG. A redraw starts with
 * clear(), which drops the old labels, series and axes; then either add_bars() brings a series
 * with its own axes, or add_value_axes() makes the axes and attach() adds series to them. Bar
 * labels come last, since they are placed from a series already on its axes. Saving grabs the view
 * as it stands, and the host supplies the file dialog, the status line and the error box.
 */
#include "ui/charts/chart_panel.hpp"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "ui/session/action_host.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

QFont ui_font(int points, bool bold = false) {
  QFont font(QString::fromUtf8(UI_FAMILY), points);
  font.setBold(bold);
  return font;
}

// Labels and titles of an axis in the window's fonts and colours.
void style_axis(QAbstractAxis* axis, const QString& title) {
  axis->setTitleText(title);
  axis->setTitleFont(ui_font(9, true));
  axis->setTitleBrush(QColor(PURPLE_DARK));
  axis->setLabelsFont(ui_font(9));
  axis->setLabelsColor(QColor(TEXT));
  axis->setLinePenColor(QColor(BORDER));
  axis->setGridLineColor(QColor(BORDER));
}

}  // namespace

// The palette repeats after four, so index 4 gives PURPLE again. The index must not be negative,
// because -1 % 4 is -1 in C++.
QColor series_colour(int index) {
  // Every one at least 3:1 against the chart's white.
  static const char* const colours[] = {PURPLE, MAGENTA, MUTED, PURPLE_DARK};
  return QColor(colours[index % 4]);
}

// Ticks enclose one interval fewer than their count: 0 to 2 with 5 ticks gives 0.5 and one
// decimal, 0 to 4 gives 1 and whole numbers. With one tick or none the whole range is used, which
// avoids a division by zero.
QString value_label_format(double min, double max, int ticks) {
  const double interval = ticks > 1 ? (max - min) / (ticks - 1) : max - min;
  return interval < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f");
}

// A highest value of 200 gives 230. With nothing above zero the top is 1, so that the axis keeps a
// range that can be drawn.
double axis_top(double highest) {
  return highest > 0 ? highest * 1.15 : 1.0;
}

// The view takes ownership of the chart. Members are initialised in their declared order, so
// chart_ must stay declared before view_.
ChartPanel::ChartPanel(ActionHost& host, const QString& name, QWidget* parent)
    : QWidget(parent),
      host_(host),
      chart_(new QChart),
      view_(new QChartView(chart_)),
      save_(new QPushButton(QStringLiteral("Salvar &PNG"))),
      note_(new QLabel) {
  setObjectName(name + "_panel");
  setProperty("plain_frame", true);
  chart_->setAnimationOptions(QChart::NoAnimation);
  // The axes' numbers as a Brazilian reader writes them: "2.317", "0,5".
  chart_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  chart_->setLocalizeNumbers(true);
  chart_->setBackgroundBrush(QColor(WHITE));
  chart_->setBackgroundRoundness(0);
  chart_->setPlotAreaBackgroundVisible(false);
  chart_->setTitleFont(ui_font(11, true));
  chart_->setTitleBrush(QColor(PURPLE_DARK));
  chart_->setMargins(QMargins(6, 6, 6, 6));
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chart_->legend()->setFont(ui_font(9));
  chart_->legend()->setLabelColor(QColor(TEXT));
  view_->setObjectName(name + "_chart");
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumHeight(260);
  view_->setFrameShape(QFrame::NoFrame);
  // The chart is read by the eye and saved by its button; it has nothing to do with the focus.
  view_->setFocusPolicy(Qt::NoFocus);
  save_->setObjectName(name + "_save");
  note_->setObjectName(name + "_note");
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  set_muted(note_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(view_, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(note_, 1);
  row->addWidget(save_);
  layout->addLayout(row);
  connect(save_, &QPushButton::clicked, this, &ChartPanel::save_png);
}

ChartPanel::~ChartPanel() {
  // Its texts are items of the chart, which the view deletes after this.
  delete labels_;
}

// The labels go first, as they point to the series and to the chart. removeAllSeries() deletes the
// series itself, but removeAxis() hands the axis back to the caller, hence the delete. The null
// pointer keeps the destructor and label_bars() from deleting the labels twice.
void ChartPanel::clear(const QString& title) {
  delete labels_;
  labels_ = nullptr;
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);
    delete axis;
  }
  chart_->setTitle(title);
  view_->setAccessibleName(QStringLiteral("Gráfico: %1").arg(title));
  save_->setAccessibleName(QStringLiteral("Salvar PNG do gráfico %1").arg(title));
  save_->setToolTip(QStringLiteral("Salva o gráfico \u201C%1\u201D como imagem PNG.").arg(title));
}

// Replaces the panel's earlier labels, so a chart has one labelled series at a time. The series
// must already be on the chart and its axes, because BarLabels maps its values to pixels at once.
void ChartPanel::label_bars(QBarSeries* series, std::vector<QStringList> texts,
                            BarLabels::Placement placement) {
  delete labels_;
  series->setLabelsVisible(false);
  labels_ = new BarLabels(chart_, series, std::move(texts), placement);
}

// `values` needs a row for each set name, in the same order, with its figures in the order of the
// categories. The chart owns the series returned, and the next clear() deletes it.
QBarSeries* ChartPanel::add_bars(const QStringList& categories, const QStringList& set_names,
                                 const std::vector<std::vector<double>>& values,
                                 const QString& x_title, const QString& y_title) {
  auto* series = new QBarSeries;
  // Wide enough bars that an upright label over each stays over its own bar.
  series->setBarWidth(0.8);
  double highest = 0;
  for (qsizetype s = 0; s < set_names.size(); ++s) {
    auto* set = new QBarSet(set_names[s]);
    set->setColor(series_colour(static_cast<int>(s)));
    set->setBorderColor(series_colour(static_cast<int>(s)));
    set->setLabelColor(QColor(TEXT));
    set->setLabelFont(ui_font(8));
    for (double v : values[static_cast<std::size_t>(s)]) {
      set->append(v);
      highest = std::max(highest, v);
    }
    series->append(set);
  }
  // Qt attaches an axis to a series once both belong to the chart, so each is added before
  // attachAxis().
  chart_->addSeries(series);
  auto* x_axis = new QBarCategoryAxis;
  x_axis->append(categories);
  style_axis(x_axis, x_title);
  chart_->addAxis(x_axis, Qt::AlignBottom);
  series->attachAxis(x_axis);
  auto* y_axis = new QValueAxis;
  y_axis->setRange(0, axis_top(highest));
  // This may move the ends of the range and change the number of ticks, so the label format is
  // worked out afterwards from what the axis then holds.
  y_axis->applyNiceNumbers();
  y_axis->setLabelFormat(value_label_format(y_axis->min(), y_axis->max(), y_axis->tickCount()));
  style_axis(y_axis, y_title);
  chart_->addAxis(y_axis, Qt::AlignLeft);
  series->attachAxis(y_axis);
  return series;
}

void ChartPanel::add_value_axes(double x_min, double x_max, const QString& x_title, double y_max,
                                const QString& y_title) {
  // Event numbers are written without grouping ("3822"), as everywhere in the window.
  QLocale numbers(QLocale::Portuguese, QLocale::Brazil);
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  chart_->setLocale(numbers);
  auto* x_axis = new QValueAxis;
  // The axis fits the draws: round ticks inside the span rather than a span widened to round
  // ends.
  x_axis->setRange(x_min, x_max);
  // At least 1, so that a single draw still gives a step. The loop takes the first step that
  // leaves ten intervals or fewer; a span over 10,000 keeps 1000.
  const double span = std::max(1.0, x_max - x_min);
  double interval = 1;
  for (const double step :
       {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0}) {
    interval = step;
    if (span / step <= 10) break;
  }
  x_axis->setTickType(QValueAxis::TicksDynamic);
  // The first multiple of the interval inside the range. For 3723 to 3822 the span of 99 gives
  // steps of 10, and the ticks run from 3730 to 3820.
  x_axis->setTickAnchor(std::ceil(x_min / interval) * interval);
  x_axis->setTickInterval(interval);
  x_axis->setLabelFormat(QStringLiteral("%.0f"));
  style_axis(x_axis, x_title);
  chart_->addAxis(x_axis, Qt::AlignBottom);
  auto* y_axis = new QValueAxis;
  y_axis->setRange(0, y_max);
  y_axis->setLabelFormat(value_label_format(0, y_max, y_axis->tickCount()));
  style_axis(y_axis, y_title);
  chart_->addAxis(y_axis, Qt::AlignLeft);
}

// Uses the axes present at this moment, so they must be made first. A series put over bars thus
// shares their scale.
void ChartPanel::attach(QAbstractSeries* series) {
  chart_->addSeries(series);
  for (QAbstractAxis* axis : chart_->axes()) series->attachAxis(axis);
}

void ChartPanel::save_png() {
  QString name =
      host_.ask_save_file_name(FilePurpose::chart_image, QStringLiteral("Salvar gráfico"),
                               QStringLiteral("Imagem PNG (*.png);;Todos os arquivos (*)"),
                               QStringLiteral("png"), file_name_);
  // No name means that nothing is to be saved, so neither a status nor an error follows.
  if (name.isEmpty()) return;
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".png");
  try {
    // The image is encoded in memory before the file is touched, so a failure to make the PNG
    // leaves an existing file as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!view_->grab().save(&buffer, "PNG")) {
      throw Error("Não foi possível gerar a imagem PNG do gráfico.");
    }
    // The view passed points into `bytes`, which must live until the call returns. The status is
    // set after it, so a write that throws ends in the error box instead.
    replace_file(to_path(name), std::string_view(bytes.constData(), bytes.size()),
                 host_.loaded_base());
    host_.set_status(QStringLiteral("Gráfico salvo em %1.").arg(name));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao salvar"), qs(error));
  }
}

}  // namespace dezamar::ui
