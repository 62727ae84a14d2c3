#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "ui/charts/bar_labels.hpp"

class QAbstractSeries;
class QBarCategoryAxis;
class QBarSeries;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QValueAxis;

namespace dezamar::ui {

class ActionHost;

// One chart in the window's palette, with its button "Salvar PNG". The owner fills the chart
// through the helpers below whenever its figures change; nothing here knows what they mean.
class ChartPanel : public QWidget {
  Q_OBJECT
 public:
  // `name` prefixes the object names of its widgets ("percentile" → "percentile_chart",
  // "percentile_save").
  ChartPanel(ActionHost& host, const QString& name, QWidget* parent = nullptr);
  ~ChartPanel() override;

  QChart* chart() const { return chart_; }
  // A line under the chart, for what the figures are taken over.
  QLabel* note() const { return note_; }

  // Empties the chart (series, axes and bar labels) and gives it a new title, which also names
  // the chart and its button for a screen reader.
  void clear(const QString& title);
  // The texts over the bars of `series`, `texts[set][category]`, written by the caller in the
  // window's number texts.
  void label_bars(QBarSeries* series, std::vector<QStringList> texts,
                  BarLabels::Placement placement = BarLabels::Placement::above);
  // The name proposed when the chart is saved ("frequencia_ate_3822.png").
  void set_file_name(const QString& name) { file_name_ = name; }
  // Bars of several sets over named categories, one colour per set in the palette's order.
  QBarSeries* add_bars(const QStringList& categories, const QStringList& set_names,
                       const std::vector<std::vector<double>>& values, const QString& x_title,
                       const QString& y_title);
  // The value axes of an x–y chart over event numbers: the x axis spans exactly x_min..x_max
  // with round ticks inside, its labels ungrouped as event numbers are written; the y axis from 0.
  void add_value_axes(double x_min, double x_max, const QString& x_title, double y_max,
                      const QString& y_title);
  // A series on the axes already there (by add_bars or add_value_axes).
  void attach(QAbstractSeries* series);

  // The button's command: asks where, then writes the chart as it is drawn now as a PNG file,
  // replacing any file there whole.
  void save_png();

 private:
  ActionHost& host_;
  QString file_name_;
  BarLabels* labels_ = nullptr;
  QChart* chart_;
  QChartView* view_;
  QPushButton* save_;
  QLabel* note_;
};

// The colours of the series, in order: ours, then what chance gives.
QColor series_colour(int index);
// The top of a y axis a little above the highest value, so that the bars' labels fit.
double axis_top(double highest);
// The labels of a value axis with one precision for all of them: whole numbers, or one decimal
// when its ticks are closer than 1.
QString value_label_format(double min, double max, int ticks);

}  // namespace dezamar::ui
