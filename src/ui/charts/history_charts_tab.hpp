#pragma once

#include <QWidget>
#include <memory>

#include "analysis/stats.hpp"

class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace dezamar::ui {

class ActionHost;
class ChartPanel;

// The tab "Gráficos": the history as loaded, drawn. How often each number came (the whole
// history or its last K draws), how long each has been absent now, and the odd count, the
// numbers kept from the previous draw and the sum of the draws beside their exact chance
// distributions. Redrawn with every loaded history.
class HistoryChartsTab : public QWidget {
  Q_OBJECT
 public:
  explicit HistoryChartsTab(ActionHost& host, QWidget* parent = nullptr);

  // A newly loaded history, or null when the load failed.
  void show_history(std::shared_ptr<const Stats> stats);
  // Redraws the frequency chart for the range chosen.
  void redraw_frequency();

  ChartPanel* frequency_chart() const { return frequency_; }
  ChartPanel* absence_chart() const { return absence_; }
  ChartPanel* odd_chart() const { return odd_; }
  ChartPanel* repeat_chart() const { return repeat_; }
  ChartPanel* sum_chart() const { return sum_; }

 private:
  QWidget* _build_frequency_page();
  void _draw_absence();
  void _draw_distributions();

  ActionHost& host_;
  std::shared_ptr<const Stats> stats_;
  QTabWidget* pages_;
  QRadioButton* whole_choice_ = nullptr;
  QRadioButton* last_choice_ = nullptr;
  QLineEdit* last_entry_ = nullptr;
  ChartPanel* frequency_ = nullptr;
  ChartPanel* absence_ = nullptr;
  ChartPanel* odd_ = nullptr;
  ChartPanel* repeat_ = nullptr;
  ChartPanel* sum_ = nullptr;
};

}  // namespace dezamar::ui
