#pragma once

#include <QWidget>
#include <memory>

#include "analysis/stats.hpp"

class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace dezamar::ui {

class ActionHost;
class BaseController;
class ChartPanel;
class PairHeatMap;

// The tab "Gráficos": the history as loaded, drawn. How often each number came (the whole
// history or its last K draws, with the hot and cold numbers there), how long each has been
// absent now and its delays, the odd count, the numbers kept from the previous draw and the sum
// of the draws beside their exact chance distributions, the lengths of the cycles of the
// numbers and how often every pair came out together. Redrawn with every loaded history.
class HistoryChartsTab : public QWidget {
  Q_OBJECT
 public:
  HistoryChartsTab(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

  // A newly loaded history, or null when the load failed.
  void show_history(std::shared_ptr<const Stats> stats);
  // Redraws the frequency chart for the range chosen.
  void redraw_frequency();

 private:
  QWidget* _build_frequency_page();
  void _draw_absence();
  void _draw_distributions();
  QWidget* _build_pairs_page();
  void _draw_cycles();
  void _draw_pairs();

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
  ChartPanel* cycle_ = nullptr;
  PairHeatMap* pairs_ = nullptr;
  QLabel* pairs_list_ = nullptr;
};

}  // namespace dezamar::ui
