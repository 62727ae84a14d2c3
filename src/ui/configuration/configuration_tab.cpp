// The first tab, "Configuração": the base file and every choice that a generation run reads.
#include "ui/configuration/configuration_tab.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <set>

#include "analysis/history_defaults.hpp"
#include "analysis/history_texts.hpp"
#include "generation/filter_file.hpp"
#include "generation/live_count.hpp"
#include "generation/manual.hpp"
#include "ui/configuration/count_choice_box.hpp"
#include "ui/configuration/number_filters_box.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/session/job_engines.hpp"
#include "ui/widgets/dialogs.hpp"
#include "ui/widgets/free_spin_box.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/scrollable.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

// A sentence of the manual, which the tooltips quote so that both always say the same.
QString manual_sentence(const QString& heading, const QString& start) {
  // The dezamar:: prefix is needed: this wrapper has the same name and hides the outer function,
  // which works on UTF-8 strings.
  return qs(dezamar::manual_sentence(heading.toStdString(), start.toStdString()));
}

// Gives the section line by line, as the tooltips and the count boxes take lists of lines.
QStringList manual_section(const QString& heading) {
  QStringList section;
  for (std::string_view line : dezamar::manual_section(heading.toStdString())) {
    section.append(qs(line));
  }
  return section;
}

}  // namespace

namespace {

// A titled box whose body holds `Layout` (a grid or a column) with the given margins and
// spacing; `inner_margin` is the gap between the border and the body.
template <typename Layout>
std::pair<LabelledFrame*, Layout*> make_box(const QString& title, const QString& name,
                                            QMargins margins, int spacing, int inner_margin = 10) {
  // The layout goes on the box's body and not on the box, whose own layout holds the title. The
  // box has no parent yet; it gets one when the caller adds it to a layout.
  auto* box = new LabelledFrame(title, inner_margin);
  box->setObjectName(name);
  auto* layout = new Layout(box->body());
  layout->setContentsMargins(margins);
  layout->setSpacing(spacing);
  return {box, layout};
}

QLabel* make_label(const QString& text) {
  auto* label = new QLabel(text);
  // Left to itself a label guesses whether a text is rich, and a path or message containing tags
  // would then be shown formatted.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* make_muted(const QString& text = {}) {
  auto* label = make_label(text);
  set_muted(label);
  return label;
}

// An empty column for the lists that depend on the history; the populate methods fill its layout,
// and clear_list empties it again.
QFrame* make_list_frame(const char* name) {
  auto* frame = new QFrame;
  frame->setObjectName(name);
  frame->setProperty("plain_frame", true);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return frame;
}

// Destroys every widget of a list frame at once (a rebuild shows only the new list).
void clear_list(QFrame* frame) {
  QLayout* layout = frame->layout();
  // takeAt returns null once the layout is empty, which ends the loop, and hands over the item.
  // Deleting an item does not delete its widget, so both are deleted, the widget first because the
  // item is asked for it.
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

// A wrapped label that never widens its cell (a long path or error wraps instead) and still
// asks for the height of its wrapped lines.
void let_wrap(QLabel* label) {
  label->setWordWrap(true);
  // Ignored keeps the text's own width out of the layout's sums. The new policy replaces the one
  // that word wrap had set, so the link from height to width has to be switched on again.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  label->setSizePolicy(policy);
}

// Pads with a zero: 3 becomes 03, and 25 stays 25.
QString two_digits(int n) {
  return QString("%1").arg(n, 2, 10, QChar('0'));
}

// The tooltips of the filters: what the manual says of each.
const QString LUNAR_HEADING = QStringLiteral("ANÁLISE LUNAR");
// These headings are the keys by which the manual's sections are looked up, so a change in the
// manual's wording must be made here too.
const QString QUADRANTS_HEADING = QStringLiteral("QUADRANTES");
const QString RULE_HEADING = QStringLiteral("REGRA 11–22");
const QString FORCE_HEADING = QStringLiteral("2ª ETAPA — NUMEROLOGIA DO EVENTO COMPLETO");
// In the order of step_vars_: the check box of step i takes its tooltip from entry i.
const char* const STEP_HEADINGS[] = {
    "1ª ETAPA — FORÇA DE ENTRADA, PERMANÊNCIAS E SUBSTITUIÇÕES",
    "2ª ETAPA — NUMEROLOGIA DO EVENTO COMPLETO",
    "3ª ETAPA — REFINAMENTO MATEMÁTICO",
};

QString lines(const QStringList& sentences) {
  return sentences.join(QLatin1Char('\n'));
}

// One line on the quadrant itself, then one per mode given. The colon added to each name makes the
// lookup start match the manual's "name:" form.
QString quadrant_tooltip(const Quadrant& quadrant, const QStringList& modes) {
  QStringList said{manual_sentence(QUADRANTS_HEADING, qs(quadrant.name) + ":")};
  for (const QString& mode : modes) said << manual_sentence(QUADRANTS_HEADING, mode + ":");
  return lines(said);
}

// Calls `act` after every resize of the widget it watches.
class ResizeWatcher : public QObject {
 public:
  // The watched widget becomes the parent, so the watcher needs no owner and is destroyed together
  // with it.
  ResizeWatcher(QWidget* watched, std::function<void()> act)
      : QObject(watched), act_(std::move(act)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Resize) act_();
    // False lets the event go on to the widget, which still has to lay itself out.
    return false;
  }

 private:
  std::function<void()> act_;
};

// The width `box` needs to keep its title on one line.
int one_line_width(const LabelledFrame* box) {
  const TitleLabel* title = box->title_label();
  // What the box needs beside its title is measured from its present layout: a box 300 wide with a
  // title label of 270 has 30 of insets, so a title text of 250 needs 280. Before the first layout
  // the box may have no width, and the insets then count as 0.
  const int insets = box->width() > 0 ? box->width() - title->width() : 0;
  return std::max(box->minimumSizeHint().width(),
                  title->fontMetrics().horizontalAdvance(title->text()) + insets);
}

}  // namespace

// Builds the whole page. Settings live in holders (TextVar, IntVar, BoolVar and so on) that are
// bound to the controls, so the rest of the class reads and writes holders instead of widgets. The
// holders are therefore made first: the build methods bind to them at once. The history arrives
// later through history_loaded, which fills the force and rule lists; until then stats_ is empty
// and the methods that need it return early.
ConfigurationTab::ConfigurationTab(ActionHost& host, BaseController& base, QWidget* parent)
    : QFrame(parent), host_(host), base_(base) {
  setObjectName("configuration_tab");
  setProperty("plain_frame", true);
  _create_holders();
  connect(&base_, &BaseController::history_loaded, this, &ConfigurationTab::show_history);
  connect(&base_, &BaseController::load_failed, this, &ConfigurationTab::show_load_failure);

  QWidget* content = fill_with_scrollable_area(this);
  // At this point the area just made is the one of its kind under this tab, so a search by type
  // finds it.
  configuration_area_ = findChild<ScrollableArea*>();
  configuration_area_->setObjectName("configuration_area");
  // The cast is unchecked: it holds as long as fill_with_scrollable_area gives its content a grid.
  auto* grid = static_cast<QGridLayout*>(content->layout());
  // Every box keeps 5 px on every side.
  grid->setContentsMargins(8 + 5, 8 + 5, 8 + 5, 8 + 5);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  // The three columns share the width by their content (no stretch factors: a factor would let
  // the layout squeeze a column below what its box needs to keep its title on one line), and
  // what is left over equally: every box of the two rows of three grows alike.

  grid->addWidget(_build_base_box(), 0, 0, 1, 3);
  const QStringList free_lines = {
      qs(dezamar::manual_sentence("FILTROS DAS DEZENAS DO JOGO", "Ímpares e repetidas:"))};
  odd_box_ = new CountChoiceBox({"Quantidade exata de dezenas ímpares",
                                 "Somente uma opção pode ser escolhida.",
                                 DrawCount::odd,
                                 {6, 7, 8, 9},
                                 "Exatamente %1 dezenas ímpares",
                                 "odd_box",
                                 "Faixa de ímpa&res",
                                 manual_section("QUANTIDADE EXATA DE DEZENAS ÍMPARES"),
                                 free_lines,
                                 7});
  repeat_box_ = new CountChoiceBox({"Quantidade exata de dezenas repetidas do último concurso",
                                    "O seletor é único e não aceita duas quantidades.",
                                    DrawCount::repeated,
                                    {7, 8, 9, 10},
                                    "Exatamente %1 dezenas repetidas",
                                    "repeat_box",
                                    "Faixa de repe&tidas",
                                    manual_section("QUANTIDADE EXATA DE DEZENAS REPETIDAS"),
                                    free_lines,
                                    9});
  const QList<LabelledFrame*> choices = {_build_future_box(), odd_box_, repeat_box_};
  // The two count boxes keep their own state instead of a holder of this class, so they are
  // connected here and not in _create_holders.
  for (CountChoiceBox* box : {odd_box_, repeat_box_})
    connect(box, &CountChoiceBox::changed, this, &ConfigurationTab::_schedule_live_count);
  // Added in reading order, which is the order Tab follows.
  for (int column = 0; column < 3; ++column) grid->addWidget(choices[column], 1, column);
  // Where the width cannot hold the three at their titles' length, the repeated numbers go to a
  // row of their own under the other two (row 2, empty otherwise).
  new ResizeWatcher(content, [grid, choices, stacked = false]() mutable {
    // Compares the room between the margins with what the three boxes need side by side. With a
    // spacing of 10 and boxes needing 300, 350 and 400, the row needs 20 + 1050 = 1070; at 1069
    // the third box moves down.
    const QMargins margins = grid->contentsMargins();
    const int room = grid->parentWidget()->width() - margins.left() - margins.right();
    int needs = 2 * grid->horizontalSpacing();
    for (const LabelledFrame* box : choices) needs += one_line_width(box);
    const bool stack = needs > room;
    // Leaves the grid alone while the arrangement stays the same; without this, each resize would
    // take the boxes out and lay them out again.
    if (stack == stacked) return;
    stacked = stack;
    // removeWidget takes a box out of the layout without destroying it, so the same boxes, with
    // what the user has entered, go back in at their new places.
    grid->removeWidget(choices[1]);
    grid->removeWidget(choices[2]);
    // When stacked, the second box covers columns 1 and 2, since the third has left its column
    // empty.
    grid->addWidget(choices[1], 1, 1, 1, stack ? 2 : 1);
    if (stack) {
      grid->addWidget(choices[2], 2, 0, 1, 3);
    } else {
      grid->addWidget(choices[2], 1, 2);
    }
  });
  grid->addWidget(_build_quadrants_box(), 3, 0, 1, 3);
  grid->addWidget(_build_lunar_box(), 4, 0, 1, 3);
  const QList<LabelledFrame*> lists = {_build_rule_box(), _build_steps_box(), _build_forces_box()};
  for (int column = 0; column < 3; ++column) grid->addWidget(lists[column], 5, column);
  number_filters_ = new NumberFiltersBox;
  grid->addWidget(number_filters_, 6, 0, 1, 3);
  connect(number_filters_, &NumberFiltersBox::changed, this,
          &ConfigurationTab::_schedule_live_count);
  for (LabelledFrame* box : choices + lists) {
    // Allows the boxes to share the spare width while each keeps the vertical policy it was built
    // with.
    box->setSizePolicy(QSizePolicy::Expanding, box->sizePolicy().verticalPolicy());
  }
  // Where a narrow window wraps one title of a row, the boxes beside it keep their contents on
  // the same line.
  align_titles(choices);
  // The lists are aligned apart from the choices, since a wrapped title in one row says nothing
  // about the other.
  align_titles(lists);
  // Rows keep their natural height when the page is taller than the boxes.
  grid->setRowStretch(7, 1);
  // Under the page, outside its scrolling, so that the count stays in sight of every filter; in
  // line with the boxes above (their margin, and the scroll bar's width on the right).
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(
      8 + 5, 2, 8 + 5 + configuration_area_->verticalScrollBar()->sizeHint().width(), 8);
  strip->addWidget(_build_live_count_row());
  // The strip joins the tab's own layout, below the scrolling area. The cast relies on
  // fill_with_scrollable_area having set a box layout on the tab.
  static_cast<QBoxLayout*>(layout())->addLayout(strip);
  // The wheel scrolls the page, so it hands no focus to a list or spinbox under the pointer.
  for (QWidget* control : findChildren<QWidget*>()) {
    // Runs after all boxes are built, as findChildren sees just the controls that exist by then. A
    // control added later with wheel focus would have to be changed where it is made.
    if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
  }
  // Tab order is set last, once every control of the page is in place; show_history repeats it
  // after rebuilding the lists.
  chain_focus({this});
}

// Makes the holders with their starting values, then the machinery of the live count. All have
// this tab as parent and live as long as it does, unlike the force holders, which are replaced
// with each history.
void ConfigurationTab::_create_holders() {
  base_info_var_ = new TextVar({}, this);
  future_number_var_ = new IntVar(0, this);
  future_date_var_ = new TextVar({}, this);
  result_quantity_var_ = new IntVar(50, this);
  // Each quadrant has three holders: mode, value and hint. The value 3 is kept ready while the
  // mode is free, when the spinbox is disabled.
  for (std::size_t i = 0; i < QUADRANTS.size(); ++i) {
    quadrant_mode_vars_[i] = new TextVar(qs(MODE_FREE), this);
    quadrant_value_vars_[i] = new IntVar(3, this);
    quadrant_hint_vars_[i] = new TextVar("Sem restrição", this);
  }
  lunar_selection_var_ = new TextVar(qs(LUNAR_AUTOMATIC), this);
  lunar_mode_var_ = new TextVar(qs(LUNAR_SCORE_ONLY), this);
  lunar_minimum_var_ = new RealVar("50.0", this);
  lunar_stats_var_ = new TextVar("As porcentagens serão calculadas após carregar o TXT.", this);
  rule_11_22_var_ = new TextVar("Livre", this);
  for (BoolVar*& step : step_vars_) {
    step = new BoolVar(true, this);
  }

  live_count_var_ = new TextVar({}, this);
  live_count_var_->setObjectName("live_count_text");
  // A single-shot timer delays the count until the fields have been quiet for LIVE_COUNT_PAUSE_MS,
  // so typing a number does not start a count per key.
  live_count_timer_ = new QTimer(this);
  live_count_timer_->setSingleShot(true);
  live_count_timer_->setInterval(LIVE_COUNT_PAUSE_MS);
  connect(live_count_timer_, &QTimer::timeout, this, &ConfigurationTab::_update_live_count);
  // The count runs as a background task. Its two outcomes end in the same line of text: a result
  // is put into words by live_count_text, and a failure shows its message in the error look.
  live_counter_ = new BackgroundTask<GenerationMetadata>(this);
  live_counter_->setObjectName("live_count_task");
  connect(live_counter_, &BackgroundTaskBase::finished, this,
          [this] { _show_live_count(qs(live_count_text(live_counter_->result())), false); });
  connect(live_counter_, &BackgroundTaskBase::failed, this,
          [this](const QString& message) { _show_live_count(message, true); });
  // Every holder that a run reads, but the base's own (the forces follow each rebuild).
  std::vector<TextVar*> filters;
  // The list starts from _bindings(), so a field added there triggers the live count without
  // further work. The holders it names must already exist, which is why this comes after their
  // creation.
  for (const auto& binding : _bindings()) filters.push_back(binding.first);
  filters.insert(filters.end(), quadrant_mode_vars_.begin(), quadrant_mode_vars_.end());
  filters.insert(filters.end(), quadrant_value_vars_.begin(), quadrant_value_vars_.end());
  for (TextVar* var : filters) {
    connect(var, &TextVar::changed, this, &ConfigurationTab::_schedule_live_count);
  }
  for (BoolVar* step : step_vars_) {
    connect(step, &BoolVar::changed, this, &ConfigurationTab::_schedule_live_count);
  }
}

// The path is bound straight to the controller's own holder, so it is no part of form() and filter
// files do not carry it. The two buttons call the controller, and the outcome comes back through
// history_loaded or load_failed.
LabelledFrame* ConfigurationTab::_build_base_box() {
  auto [box, grid] = make_box<QGridLayout>("Base real de eventos", "base_box", {}, 6);
  grid->setHorizontalSpacing(0);
  grid->setColumnStretch(1, 1);

  auto* base_path_entry = new QLineEdit;
  grid->addWidget(field_label("Arquivo TXT", base_path_entry, 'A'), 0, 0,
                  Qt::AlignLeft | Qt::AlignVCenter);
  base_path_entry->setObjectName("base_path_entry");
  bind(base_path_entry, base_.path_var());
  auto* entry_cell = new QHBoxLayout;
  entry_cell->setContentsMargins(6, 0, 6, 0);
  entry_cell->addWidget(base_path_entry);
  grid->addLayout(entry_cell, 0, 1);

  auto* select_button = new QPushButton("Sele&cionar TXT");
  select_button->setObjectName("select_button");
  connect(select_button, &QPushButton::clicked, &base_, &BaseController::select_base_file);
  reload_button_ = new QPushButton("R&ELer TXT AGORA");
  reload_button_->setObjectName("reload_button");
  connect(reload_button_, &QPushButton::clicked, &base_, &BaseController::load_base);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 0, 4, 0);
  buttons->setSpacing(8);
  buttons->addWidget(select_button);
  buttons->addWidget(reload_button_);
  grid->addLayout(buttons, 0, 2, 1, 2);

  QLabel* base_info_label = make_muted();
  base_info_label->setObjectName("base_info_label");
  let_wrap(base_info_label);
  bind(base_info_label, base_info_var_);
  grid->addWidget(base_info_label, 1, 0, 1, 4);
  return box;
}

LabelledFrame* ConfigurationTab::_build_future_box() {
  auto [box, grid] = make_box<QGridLayout>("Evento futuro", "future_box", {0, 4, 0, 4}, 8);
  grid->setColumnStretch(1, 1);
  // One line per entry, so that label, shortcut, object name and holder stay together; the loop
  // below makes them all alike.
  const struct {
    const char* label;
    char mnemonic;
    const char* name;
    TextVar* var;
  } rows[] = {
      {"Número do concurso futuro", 'N', "future_number_entry", future_number_var_},
      {"Data futura (AAAA-MM-DD)", 'D', "future_date_entry", future_date_var_},
      {"Quantidade final apresentada", 'Q', "result_quantity_entry", result_quantity_var_},
  };
  int row = 0;
  for (const auto& entry_row : rows) {
    auto* entry = new QLineEdit;
    grid->addWidget(field_label(entry_row.label, entry, QChar(entry_row.mnemonic)), row, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    entry->setObjectName(entry_row.name);
    // About 24 characters when there is room; narrower windows shrink it, never below what a
    // whole date needs.
    entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(QString(11, QChar('0'))));
    bind(entry, entry_row.var);
    grid->addWidget(entry, row, 1);
    ++row;
  }
  // The row after the last entry takes the spare height, which keeps the entries together at the
  // top.
  grid->setRowStretch(row, 1);
  return box;
}

// Makes one inner box per quadrant, side by side in columns of equal stretch. Index i ties
// together the quadrant's holders, its spinbox and its column, whereas the object names count from
// 1: index 0 gives quadrant_1_mode.
LabelledFrame* ConfigurationTab::_build_quadrants_box() {
  auto [box, row] = make_box<QGridLayout>("Quadrantes", "quadrants_box", {}, 8);
  QList<LabelledFrame*> quadrant_boxes;
  for (int i = 0; i < static_cast<int>(QUADRANTS.size()); ++i) {
    const Quadrant& quadrant = QUADRANTS[i];
    const QString title =
        QString("%1 — %2 a %3")
            .arg(qs(quadrant.name), two_digits(quadrant.lowest), two_digits(quadrant.highest));
    const QString prefix = QString("quadrant_%1").arg(i + 1);
    auto [quadrant_box, stack] = make_box<QVBoxLayout>(title, prefix + "_box", {}, 6, 8);

    auto* modes = new QComboBox;
    modes->setObjectName(prefix + "_mode");
    for (const std::string_view mode : QUADRANT_MODES) {
      modes->addItem(qs(mode));
    }
    bind(modes, quadrant_mode_vars_[i]);
    // Both controls are announced by the box's title. A screen reader on Linux names a list by
    // its current entry unless a label is its buddy: the title is.
    name_field(modes, title);
    quadrant_box->title_label()->setBuddy(modes);
    QStringList mode_names;
    for (const std::string_view mode : QUADRANT_MODES) mode_names << qs(mode);
    modes->setToolTip(quadrant_tooltip(quadrant, mode_names));
    stack->addWidget(modes);

    auto* spinbox = new FreeSpinBox(0, 5, 1, 0);
    spinbox->setObjectName(prefix + "_value");
    bind(spinbox, quadrant_value_vars_[i]);
    name_field(spinbox, title);
    spinbox->setToolTip(quadrant_tooltip(quadrant, {qs(MODE_EXACT)}));
    stack->addWidget(spinbox);

    QLabel* hint = make_muted();
    hint->setObjectName(prefix + "_hint");
    bind(hint, quadrant_hint_vars_[i]);
    stack->addWidget(hint, 0, Qt::AlignLeft);
    stack->addStretch(1);

    // Has to be stored before change_mode(i) below, which finds the spinbox through this array.
    quadrant_spinboxes_[i] = spinbox;
    // activated is sent when the user picks an entry and not when code changes the list. That is
    // why change_mode is called directly here for the starting state, and again in _show_form.
    connect(modes, &QComboBox::activated, this, [this, i] { change_mode(i); });
    change_mode(i);
    row->addWidget(quadrant_box, 0, i);
    row->setColumnStretch(i, 1);
    quadrant_boxes.append(quadrant_box);
  }
  align_titles(quadrant_boxes);
  return box;
}

// Brings the spinbox and the hint into line with the mode. It reads the mode from the holder and
// not from the list, so the holder must already carry the new mode when this is called.
void ConfigurationTab::change_mode(int quadrant) {
  const QString mode = quadrant_mode_vars_[quadrant]->get();
  FreeSpinBox* spinbox = quadrant_spinboxes_[quadrant];
  TextVar* hint = quadrant_hint_vars_[quadrant];
  if (mode == qs(MODE_FREE)) {
    // The value is kept although it has no effect in this mode, so switching back to an exact
    // count brings the same number up again.
    spinbox->setEnabled(false);
    hint->set("Sem restrição");
  } else if (mode == qs(MODE_COMPLETE)) {
    // Overwrites the value, and nothing restores it: with 3 entered, choosing the complete mode
    // and then an exact count leaves 5.
    quadrant_value_vars_[quadrant]->set_number(5);
    spinbox->setEnabled(false);
    hint->set("Exige as cinco dezenas");
  } else {
    spinbox->setEnabled(true);
    hint->set("Exige a quantidade informada");
  }
}

LabelledFrame* ConfigurationTab::_build_lunar_box() {
  auto [box, grid] = make_box<QGridLayout>("Análise pela fase da Lua", "lunar_box", {}, 6);
  grid->setColumnStretch(1, 1);

  auto* lunar_selection_list = new QComboBox;
  lunar_selection_list->setObjectName("lunar_selection_list");
  for (const std::string_view selection : LUNAR_SELECTIONS) {
    lunar_selection_list->addItem(qs(selection));
  }
  bind(lunar_selection_list, lunar_selection_var_);
  lunar_selection_list->setToolTip(lines(
      {manual_sentence(LUNAR_HEADING, "Calcula"), manual_sentence(LUNAR_HEADING, "Pode ser")}));
  // The summary depends on the phase, so a pick recalculates it. The mode and the minimum are not
  // passed to it, and their controls need no such connection.
  connect(lunar_selection_list, &QComboBox::activated, this,
          &ConfigurationTab::_update_lunar_summary);

  auto* lunar_mode_list = new QComboBox;
  lunar_mode_list->setObjectName("lunar_mode_list");
  for (const std::string_view mode : LUNAR_MODES) {
    lunar_mode_list->addItem(qs(mode));
  }
  bind(lunar_mode_list, lunar_mode_var_);
  lunar_mode_list->setToolTip(lines({manual_sentence(LUNAR_HEADING, "No modo Apenas"),
                                     manual_sentence(LUNAR_HEADING, "No modo Filtrar")}));

  auto* lunar_minimum_spinbox = new FreeSpinBox(0, 100, 1, 1);
  lunar_minimum_spinbox->setObjectName("lunar_minimum_spinbox");
  bind(lunar_minimum_spinbox, lunar_minimum_var_);
  lunar_minimum_spinbox->setToolTip(manual_sentence(LUNAR_HEADING, "No modo Filtrar"));

  const struct {
    const char* label;
    char mnemonic;
    QWidget* control;
  } rows[] = {
      {"Fase utilizada", 'F', lunar_selection_list},
      {"Modo", 'M', lunar_mode_list},
      {"Nota lunar mínima (0 a 100)", '0', lunar_minimum_spinbox},
  };
  int row = 0;
  // The controls were made above in this same order, top to bottom, so reading order and creation
  // order agree.
  for (const auto& [label, mnemonic, control] : rows) {
    grid->addWidget(field_label(label, control, QChar(mnemonic)), row, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(6, 0, 6, 0);
    cell->addWidget(control);
    grid->addLayout(cell, row, 1);
    ++row;
  }

  auto* lunar_summary_label = new WrapLabel(1250);
  set_muted(lunar_summary_label);
  lunar_summary_label->setObjectName("lunar_summary_label");
  bind(lunar_summary_label, lunar_stats_var_);
  grid->addWidget(lunar_summary_label, row, 0, 1, 2);
  return box;
}

// Builds an empty frame: the options and their percentages come from the history, and
// _populate_rule_11_22 fills them in once one is loaded.
LabelledFrame* ConfigurationTab::_build_rule_box() {
  auto [box, column] = make_box<QVBoxLayout>("Regra das dezenas 11 e 22", "rule_box", {}, -1);
  rule_percentage_container_ = make_list_frame("rule_percentage_container");
  rule_percentage_container_->layout()->setSpacing(4);
  column->addWidget(rule_percentage_container_, 1);
  return box;
}

LabelledFrame* ConfigurationTab::_build_steps_box() {
  auto [box, column] = make_box<QVBoxLayout>("Ordem das análises", "steps_box", {0, 4, 0, 4}, 8);
  const char* const steps[] = {
      "1ª etapa — força de entrada, permanências e substituições",
      "2ª etapa — numerologia do evento completo",
      "3ª etapa — refinamento matemático final",
  };
  // Index i links the text, the holder and the manual's heading of one step, so the three lists
  // must keep the same order and length.
  for (std::size_t i = 0; i < step_vars_.size(); ++i) {
    auto* check = new QCheckBox(steps[i]);
    check->setObjectName(QString("step_%1_check").arg(i + 1));
    bind(check, step_vars_[i]);
    check->setToolTip(lines(manual_section(STEP_HEADINGS[i])));
    column->addWidget(check, 0, Qt::AlignLeft);
  }
  column->addStretch(1);
  return box;
}

LabelledFrame* ConfigurationTab::_build_forces_box() {
  auto [box, column] = make_box<QVBoxLayout>("Forças globais do evento", "forces_box", {}, 5);
  auto* formula = new WrapLabel(390);
  formula->setText(
      "Fórmula: número do concurso + data + soma das 15 dezenas + valor do dia da semana.");
  set_muted(formula);
  formula->setObjectName("force_formula_label");
  column->addWidget(formula);
  // Starts empty like the rule list; _populate_global_forces adds a check box per force of the
  // loaded history.
  force_container_ = make_list_frame("force_container");
  force_container_->layout()->setSpacing(2);
  column->addWidget(force_container_, 1);
  return box;
}

// This row sits outside the scrolling page. Its text comes from live_count_var_, while the label
// itself is kept as a member because the error look is set on the widget.
QWidget* ConfigurationTab::_build_live_count_row() {
  auto* row = new QFrame;
  row->setObjectName("live_count_row");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(10, 6, 10, 6);
  layout->setSpacing(8);

  QLabel* line = make_label({});
  live_count_label_ = line;
  line->setObjectName("live_count_label");
  let_wrap(line);
  QFont bold = line->font();
  bold.setBold(true);
  line->setFont(bold);
  bind(line, live_count_var_);
  layout->addWidget(line, 1);

  auto* open_button = new QPushButton("Abrir filtr&os…");
  open_button->setObjectName("open_filters_button");
  connect(open_button, &QPushButton::clicked, this, &ConfigurationTab::open_filters);
  auto* save_button = new QPushButton("Sal&var filtros…");
  save_button->setObjectName("save_filters_button");
  connect(save_button, &QPushButton::clicked, this, &ConfigurationTab::save_filters);
  layout->addWidget(open_button);
  layout->addWidget(save_button);
  return row;
}

// The one place where the line is written, so text and look cannot drift apart: a normal text also
// removes the error look and description left by an earlier message.
void ConfigurationTab::_show_live_count(const QString& text, bool error) {
  // A field the run cannot read: the line shows the run's message, which names the field, in
  // the look of the window's other error texts.
  set_error(live_count_label_, error);
  live_count_label_->setAccessibleDescription(error ? QStringLiteral("Erro") : QString());
  live_count_var_->set(text);
}

// Called on any change that could alter the count. The running count is cancelled at once, since
// its answer would be for the old fields, and start() sets a running timer back to the beginning.
// Three changes closer together than the pause thus lead to a single count.
void ConfigurationTab::_schedule_live_count() {
  live_counter_->cancel();
  live_count_timer_->start();
}

// Runs when the pause is over. It ends in one of three ways: a blank line without a history, an
// error text if a field cannot be read, or a new background count.
void ConfigurationTab::_update_live_count() {
  if (!stats_) {
    _show_live_count({}, false);
    return;
  }
  Configuration configuration;
  try {
    // The fields are parsed here, on the interface's thread, because form() reads widgets and
    // holders; the task gets a finished Configuration.
    configuration = form().read();
  } catch (const std::exception& error) {
    // The run would stop at this field: the line says why instead of counting.
    live_counter_->cancel();
    _show_live_count(qs(error), true);
    return;
  }
  // The task owns all it needs: the configuration is moved in, and the copied pointer keeps this
  // history alive even if another base is loaded during the count.
  live_counter_->start([configuration = std::move(configuration), stats = stats_,
                        engine = job_engines().count](const TaskControl& control) {
    // The cancel flag goes to the engine itself, so that a long count can stop midway and not just
    // be ignored at its end.
    std::optional<GenerationMetadata> counted =
        engine(configuration, *stats, control.cancel_flag());
    // A count that gave nothing was cancelled, and the task reports that.
    return counted ? *counted : GenerationMetadata{};
  });
}

// Puts a newly loaded history on the page. The order matters: the user's ticks are noted before
// the force list is rebuilt, stats_ is set before the populate methods read it, and the ticks go
// back once the new holders exist.
void ConfigurationTab::show_history(const LoadedBase& base) {
  std::set<int> noted;
  for (const auto& [force, var] : force_vars_) {
    if (var->get()) noted.insert(force);
  }
  stats_ = base.stats;
  base_info_var_->set(base.info);
  // When before_action is set, the number and date in the fields stay as the user left them;
  // otherwise they are replaced by the suggestion for the next event.
  if (!base.before_action) {
    const NextEvent next = next_event_suggestion(*stats_);
    future_number_var_->set_number(next.number);
    future_date_var_->set(qs(next.date));
  }
  _populate_global_forces();
  _populate_rule_11_22();
  _update_lunar_summary();
  number_filters_->show_history(stats_);
  odd_box_->show_history(stats_);
  repeat_box_->show_history(stats_);
  // The rebuilt lists take their places in the focus chain again.
  chain_focus({this});
  // The user's earlier ticks win over the defaults, where their forces still occur.
  if (!noted.empty()) {
    // Sets each force both ways, so a default tick is also removed: with 3 and 7 noted and a new
    // list of 3 and 5, the force 3 is ticked, 5 is not, and 7 is dropped. With nothing noted, this
    // is skipped and the defaults of force_list stand.
    for (const auto& [force, var] : force_vars_) {
      var->set(noted.contains(force));
    }
  }
  // The count follows the new history, whatever changed in the fields.
  _schedule_live_count();
}

// Drops the history but leaves the force and rule lists as they are, so the next load that
// succeeds can still carry the ticks over.
void ConfigurationTab::show_load_failure(const QString& message) {
  stats_.reset();
  base_info_var_->set(message);
  // No history, nothing to count.
  live_count_timer_->stop();
  // Stopping the timer prevents a count that has not begun; this ends one already running, whose
  // result would otherwise fill the line again.
  live_counter_->cancel();
  _show_live_count({}, false);
}

// Rebuilds the check boxes from stats_ with the defaults that force_list gives. Ticks made by the
// user are lost here; show_history saves and restores them around the call.
void ConfigurationTab::_populate_global_forces() {
  clear_list(force_container_);
  // The old holders went with their check buttons.
  force_vars_.clear();
  if (!stats_) {
    return;
  }
  for (const ForceEntry& entry : force_list(*stats_)) {
    auto* check = new QCheckBox(qs(entry.text));
    check->setObjectName(QString("force_%1_check").arg(entry.force));
    // The check box is the holder's parent, so clear_list destroys both together. force_vars_
    // holds plain pointers to these holders and must be emptied whenever the list is cleared.
    auto* var = new BoolVar(entry.ticked, check);
    bind(check, var);
    // Connected once the holder has its starting value, so building the list does not schedule a
    // count by itself.
    connect(var, &BoolVar::changed, this, &ConfigurationTab::_schedule_live_count);
    check->setToolTip(lines({manual_sentence(FORCE_HEADING, "Força global:"),
                             manual_sentence(FORCE_HEADING, "O resultado")}));
    force_vars_[entry.force] = var;
    force_container_->layout()->addWidget(check);
  }
}

// Unlike the forces, the radio buttons share one holder that belongs to the tab. The chosen option
// therefore outlives a rebuild, while its text and percentage are made anew.
void ConfigurationTab::_populate_rule_11_22() {
  clear_list(rule_percentage_container_);
  if (!stats_) {
    return;
  }
  int index = 0;
  for (const RuleEntry& entry : rule_list(*stats_)) {
    auto* radio = new QRadioButton(qs(entry.text));
    radio->setObjectName(QString("rule_%1_radio").arg(index++));
    bind(radio, rule_11_22_var_, qs(entry.option));
    radio->setToolTip(lines({manual_sentence(RULE_HEADING, qs(entry.option) + ":"),
                             manual_sentence(RULE_HEADING, "As porcentagens")}));
    rule_percentage_container_->layout()->addWidget(radio);
  }
}

// Takes the present phase, date, exact counts and rule from the page and puts the sentence into
// the holder of the summary label. Without a history the earlier text stays, which at first is the
// one saying that a file must be loaded.
void ConfigurationTab::_update_lunar_summary() {
  if (!stats_) {
    return;
  }
  const std::string summary = lunar_summary(
      *stats_, lunar_selection_var_->get().toStdString(), future_date_var_->get().toStdString(),
      odd_box_->exact(), repeat_box_->exact(), rule_11_22_var_->get().toStdString());
  lunar_stats_var_->set(qs(summary));
}

namespace {

// Pointers to the three step fields, in the order of step_vars_, so that form() and _show_form can
// pair them by index.
constexpr std::array<bool ConfigurationForm::*, 3> STEP_FIELDS = {
    &ConfigurationForm::step_1, &ConfigurationForm::step_2, &ConfigurationForm::step_3};

}  // namespace

// Pairs each plain text setting with its field in the form. form() reads through these pairs,
// _show_form writes through them and _create_holders connects them to the live count, so a new
// setting of this kind needs one line here to take part in all three.
std::vector<std::pair<TextVar*, std::string ConfigurationForm::*>> ConfigurationTab::_bindings()
    const {
  return {{future_number_var_, &ConfigurationForm::future_number},
          {future_date_var_, &ConfigurationForm::future_date},
          {result_quantity_var_, &ConfigurationForm::result_quantity},
          {lunar_selection_var_, &ConfigurationForm::lunar_selection},
          {lunar_mode_var_, &ConfigurationForm::lunar_mode},
          {lunar_minimum_var_, &ConfigurationForm::lunar_minimum},
          {rule_11_22_var_, &ConfigurationForm::rule_11_22}};
}

// Collects the page as raw text without judging it, so it can be called while a field is half
// typed. Checking is left to what follows: read() for a count, filters_to_save() for a file.
ConfigurationForm ConfigurationTab::form() const {
  ConfigurationForm form;
  for (const auto& [var, text] : _bindings()) form.*text = var->get().toStdString();
  form.exact_odd = odd_box_->text().toStdString();
  form.exact_repeat = repeat_box_->text().toStdString();
  for (std::size_t i = 0; i < QUADRANTS.size(); ++i) {
    form.quadrant_modes[i] = quadrant_mode_vars_[i]->get().toStdString();
    form.quadrant_values[i] = quadrant_value_vars_[i]->get().toStdString();
  }
  for (std::size_t i = 0; i < STEP_FIELDS.size(); ++i) form.*STEP_FIELDS[i] = step_vars_[i]->get();
  form.filters = number_filters_->texts();
  // Just the ticked forces are listed; one that is absent from the current list has no holder and
  // so cannot appear.
  for (const auto& [force, var] : force_vars_) {
    if (var->get()) form.ticked_forces.push_back(force);
  }
  return form;
}

// The reverse of form(): writes a whole form into the holders and boxes. Each change may schedule
// a live count, but these restart the same timer, so the form leads to one count at the end.
void ConfigurationTab::_show_form(const ConfigurationForm& form) {
  for (const auto& [var, text] : _bindings()) var->set(qs(form.*text));
  odd_box_->set_text(qs(form.exact_odd));
  repeat_box_->set_text(qs(form.exact_repeat));
  for (std::size_t i = 0; i < QUADRANTS.size(); ++i) {
    // The value goes in before change_mode runs, as the complete mode replaces it: a form with
    // that mode and the value 3 ends up showing 5.
    quadrant_value_vars_[i]->set(qs(form.quadrant_values[i]));
    quadrant_mode_vars_[i]->set(qs(form.quadrant_modes[i]));
    // As if the mode had been picked in the list: the spinbox and the hint follow it.
    change_mode(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < STEP_FIELDS.size(); ++i) step_vars_[i]->set(form.*STEP_FIELDS[i]);
  number_filters_->set_texts(form.filters);
  // Forces outside the form are unticked, and forces of the form without a check box here are
  // passed over; open_filters reports those it had to drop.
  const std::set<int> ticked(form.ticked_forces.begin(), form.ticked_forces.end());
  for (const auto& [force, var] : force_vars_) {
    var->set(ticked.contains(force));
  }
  // A new phase choice, as when it is picked in the list.
  _update_lunar_summary();
}

// --- Filter files.

namespace {

// Shared by the open and save dialogs, so both offer the same kinds of file.
const char* const FILTER_FILE_FILTERS = "Filtros do Dezamar (*.json);;Todos os arquivos (*)";

}  // namespace

// Loads a filter file over the current settings: choose the file, apply it to a copy of the form,
// then show that copy. An error or a cancelled dialog leaves the page as it was.
void ConfigurationTab::open_filters() {
  // The forces of a file are ticked in the force list of the loaded base.
  if (!stats_) {
    host_.show_error("Abrir filtros",
                     "Carregue a base real de eventos antes de abrir um arquivo de filtros.");
    return;
  }
  const QString chosen =
      host_.ask_open_file_name(FilePurpose::filters, "Abrir filtros", FILTER_FILE_FILTERS);
  if (chosen.isEmpty()) return;
  // The forces that have a check box now; apply gets them along with the file and returns the ones
  // it dropped.
  std::vector<int> available;
  for (const auto& [force, var] : force_vars_) available.push_back(force);
  // Work is done on a copy of the present form, so if reading or applying the file throws halfway,
  // no field on the page has changed.
  ConfigurationForm opened = form();
  std::vector<int> dropped;
  try {
    dropped = opened.apply(read_filter_file(to_path(chosen)), available);
  } catch (const std::exception& error) {
    host_.show_error("Abrir filtros", qs(error));
    return;
  }
  _show_form(opened);
  host_.set_status("Filtros abertos de " + chosen + ".");
  // Told after the form is on screen, because the rest of the file has been applied all the same.
  if (!dropped.empty()) host_.show_information("Abrir filtros", qs(dropped_forces_text(dropped)));
}

// Saves in two guarded parts, reading the fields and writing the file, with the dialog between
// them. Both report errors under the same title, and the status line changes just when the file
// was written.
void ConfigurationTab::save_filters() {
  // A value the run would refuse is reported before any file is asked for.
  Filters filters;
  try {
    filters = form().filters_to_save();
  } catch (const std::exception& error) {
    host_.show_error("Salvar filtros", qs(error));
    return;
  }
  const QString chosen =
      host_.ask_save_file_name(FilePurpose::filters, "Salvar filtros", FILTER_FILE_FILTERS, "json",
                               qs(filters_file_name(form().future_number)));
  // An empty name means the dialog was cancelled: no file is written and no message is shown.
  if (chosen.isEmpty()) return;
  try {
    // Writes the filters read before the dialog opened, not a second reading of the fields, so
    // what was checked is what is saved.
    save_filter_file(to_path(chosen), filters, host_.loaded_base());
  } catch (const std::exception& error) {
    host_.show_error("Salvar filtros", qs(error));
    return;
  }
  host_.set_status("Filtros salvos em " + chosen + ".");
}

}  // namespace dezamar::ui
