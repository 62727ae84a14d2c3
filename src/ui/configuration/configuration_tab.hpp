#pragma once

#include <QFrame>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration_form.hpp"
#include "generation/run.hpp"
#include "ui/session/background_task.hpp"
#include "ui/widgets/holders.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace dezamar::ui {

class CountChoiceBox;
class FreeSpinBox;
class LabelledFrame;
class NumberFiltersBox;
class ActionHost;
class BaseController;
struct LoadedBase;
class ScrollableArea;

// The first tab, "Configuração": the base file and every choice that a generation run reads.
// It owns its widgets and the value holders they are bound to; the window gives it each newly
// loaded history and asks it for the texts of a run.
class ConfigurationTab : public QFrame {
  Q_OBJECT
 public:
  ConfigurationTab(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

  // A newly loaded history: the base line, the force list and the 11–22 list rebuilt (the
  // user's ticks and 11–22 choice carried over where they still apply), the lunar summary, and,
  // unless `keep_next_event`, the suggested next event in the future fields.
  void show_history(const LoadedBase& base);
  // A load that failed: the base line shows why, and no history is loaded.
  void show_load_failure(const QString& message);

  // The configuration form the tab's widgets are bound to: their texts and choices as typed, for
  // the core's reading and validation.
  ConfigurationForm form() const;

  // "Abrir filtros…": asks for a file and sets the tab's filters from it; a bad file changes
  // nothing.
  void open_filters();
  // "Salvar filtros…": reads the tab's filters as a run would, asks for a file name and writes
  // them there.
  void save_filters();

  // The live count: how long the tab waits after the last change before counting. The count
  // takes a few ms, even over the whole game: the pause only lets a burst of keys settle.
  static constexpr int LIVE_COUNT_PAUSE_MS = 50;

  // The button "RELer TXT AGORA", which the window's reload key presses.
  QPushButton* reload_button() const { return reload_button_; }

 private:
  void change_mode(int quadrant);
  void _populate_global_forces();
  void _populate_rule_11_22();
  void _update_lunar_summary();
  // Each text holder of the tab and the text of the form it holds (the odd and repeated boxes,
  // the quadrants, the steps, the filters of the numbers and the forces are bound by hand).
  std::vector<std::pair<TextVar*, std::string ConfigurationForm::*>> _bindings() const;
  // A form's texts and choices into the widgets (the force checks of the loaded base only).
  void _show_form(const ConfigurationForm& form);
  void _create_holders();
  LabelledFrame* _build_base_box();
  LabelledFrame* _build_future_box();
  LabelledFrame* _build_quadrants_box();
  LabelledFrame* _build_lunar_box();
  LabelledFrame* _build_rule_box();
  LabelledFrame* _build_steps_box();
  LabelledFrame* _build_forces_box();
  QWidget* _build_live_count_row();
  // Every change of a filter: the count under way is cancelled and a new one is due after the
  // pause; a burst of changes gives one count.
  void _schedule_live_count();
  // Reads the filters as the run would: a text it cannot read shows the run's message at once,
  // otherwise the count starts off the UI thread.
  void _update_live_count();
  void _show_live_count(const QString& text, bool error);

  ActionHost& host_;
  BaseController& base_;
  // The statistics of the history last shown; null when none is loaded.
  std::shared_ptr<const Stats> stats_;

  ScrollableArea* configuration_area_ = nullptr;
  QPushButton* reload_button_ = nullptr;
  std::array<FreeSpinBox*, 5> quadrant_spinboxes_{};
  QFrame* rule_percentage_container_ = nullptr;
  QFrame* force_container_ = nullptr;

  TextVar* base_info_var_ = nullptr;
  IntVar* future_number_var_ = nullptr;
  TextVar* future_date_var_ = nullptr;
  IntVar* result_quantity_var_ = nullptr;
  CountChoiceBox* odd_box_ = nullptr;
  CountChoiceBox* repeat_box_ = nullptr;
  std::array<TextVar*, 5> quadrant_mode_vars_{};  // in QUADRANTS order
  std::array<IntVar*, 5> quadrant_value_vars_{};
  std::array<TextVar*, 5> quadrant_hint_vars_{};
  TextVar* lunar_selection_var_ = nullptr;
  TextVar* lunar_mode_var_ = nullptr;
  RealVar* lunar_minimum_var_ = nullptr;
  TextVar* lunar_stats_var_ = nullptr;
  TextVar* rule_11_22_var_ = nullptr;
  std::array<BoolVar*, 3> step_vars_{};
  NumberFiltersBox* number_filters_ = nullptr;
  // "Com os filtros atuais: …", or the message of the field the run could not read; empty
  // while no history is loaded.
  TextVar* live_count_var_ = nullptr;
  QLabel* live_count_label_ = nullptr;
  QTimer* live_count_timer_ = nullptr;
  BackgroundTask<GenerationMetadata>* live_counter_ = nullptr;
  // Force value → its check, ascending; rebuilt with every history (the holders live as long as
  // their check buttons).
  std::map<int, BoolVar*> force_vars_;
};

}  // namespace dezamar::ui
