#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "generation/configuration_form.hpp"
#include "ui/session/background_task.hpp"
#include "validation/walk.hpp"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShortcut;
class QTabWidget;
class QTableWidget;

namespace dezamar::ui {

class ActionHost;
class BaseController;
class ChartPanel;

// The tab "Validação histórica": for every draw of a range, how the run on the base cut before
// it would have treated the real result, beside what chance gives. The filters are those of the
// configuration tab as they stand when the walk starts.
class ValidationTab : public QWidget {
  Q_OBJECT
 public:
  using FormSource = std::function<ConfigurationForm()>;
  ValidationTab(ActionHost& host, BaseController& base, FormSource configuration_form,
                QWidget* parent = nullptr);

  // The command of "VALIDAR NO HISTÓRICO": re-read the base, read the range, walk off the UI
  // thread.
  void start_validation();
  // The command of "Cancelar".
  void cancel_validation();

  // The result last shown; null before the first walk that ended.
  const std::shared_ptr<const WalkResult>& result() const { return result_; }

 private:
  QWidget* _build_range_box();
  QWidget* _build_pages();
  void _set_running(bool running, std::size_t total = 0);
  void _show_progress(qsizetype done, qsizetype total);
  void _present();
  void _present_cancelled();
  void _present_failure(const QString& message);
  void _clear_result();
  void _fill_table(const WalkResult& result);
  void _draw_percentiles(const WalkResult& result);
  void _draw_tiers(const WalkResult& result);

  ActionHost& host_;
  BaseController& base_;
  FormSource configuration_form_;
  BackgroundTask<WalkResult>* runner_;
  std::shared_ptr<const WalkResult> result_;
  // What the walk under way covers when it is less than asked for.
  QString span_note_;

  QRadioButton* last_choice_ = nullptr;
  QRadioButton* interval_choice_ = nullptr;
  QLineEdit* last_entry_ = nullptr;
  QLineEdit* from_entry_ = nullptr;
  QLineEdit* to_entry_ = nullptr;
  QPushButton* validate_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QShortcut* escape_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* summary_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTableWidget* table_ = nullptr;
  ChartPanel* percentile_chart_ = nullptr;
  ChartPanel* tiers_chart_ = nullptr;
};

}  // namespace dezamar::ui
