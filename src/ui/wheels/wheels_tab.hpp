#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/stats.hpp"
#include "base/event.hpp"
#include "wheels/design.hpp"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace dezamar::ui {

class ActionHost;
class BaseController;
template <typename Result>
class BackgroundTask;

// The tab "Fechamentos": the chosen numbers on a 5×5 grid (or typed), the guarantee, the
// condition and the time of the search; GERAR FECHAMENTO runs the search off the UI thread with
// its progress and Cancelar; the design's games and its facts; save, export, print and copy like
// the results tab; the reduction of the generated games and the check of any games file.
class WheelsTab : public QWidget {
  Q_OBJECT
 public:
  // `generated` gives the games of the last generation, for "Usar os jogos gerados".
  WheelsTab(ActionHost& host, BaseController& base,
            std::function<std::vector<Combination>()> generated, QWidget* parent = nullptr);

  // The actions of the tab's buttons.
  void generate();
  void use_generated_games();
  void verify_games_file();
  void cancel();
  void save_games();
  void export_games();
  void print_games();
  void copy_games();

 private:
  // The chosen numbers, from the grid.
  wheels::Mask chosen() const;
  void set_chosen(wheels::Mask numbers);
  void grid_changed();
  void entry_edited();
  // The guarantee as the fields hold it; Error naming the field otherwise.
  wheels::Guarantee guarantee() const;
  wheels::SearchOptions options() const;
  void start(const QString& what,
             std::function<wheels::WheelDesign(const wheels::SearchOptions&)> job);
  void show_design(std::shared_ptr<const wheels::WheelDesign> design);
  void set_running(bool running);

  // The latest figures of the search, written by its thread and read on the UI thread.
  struct Board;

  ActionHost& host_;
  BaseController& base_;
  std::function<std::vector<Combination>()> generated_;
  BackgroundTask<wheels::WheelDesign>* task_;
  std::shared_ptr<Board> board_;
  std::array<QPushButton*, 25> numbers_{};
  QLineEdit* entry_;
  QLabel* count_;
  QSpinBox* guarantee_;
  QSpinBox* condition_;
  QSpinBox* seconds_;
  QPushButton* generate_button_;
  QPushButton* cancel_button_;
  QPushButton* use_results_button_;
  QPushButton* verify_button_;
  QProgressBar* progress_;
  QLabel* progress_label_;
  QLabel* facts_;
  QTableWidget* table_;
  std::vector<QPushButton*> design_buttons_;
  std::shared_ptr<const wheels::WheelDesign> design_;
  std::shared_ptr<const Stats> stats_;
  QString action_;  // the title of the action under way, for its error box
  bool updating_ = false;
};

}  // namespace dezamar::ui
