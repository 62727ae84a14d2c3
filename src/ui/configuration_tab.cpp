// The first tab, "Configuração": the base file and every choice that a generation run reads.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/history_texts.hpp"
#include "ui/app.hpp"
#include "ui/free_spin_box.hpp"
#include "ui/labelled_frame.hpp"
#include "ui/scrollable.hpp"
#include "ui/theme.hpp"

namespace dezamar::ui {

namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), text.size());
}
QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// The box is made without a parent; the layout it is later added to gives it one, and with it an
// owner.
LabelledFrame* make_box(const QString& title, const char* name, int inner_margin = 10) {
  auto* box = new LabelledFrame(title, inner_margin);
  box->setObjectName(name);
  return box;
}

// QLabel by default guesses whether a text is markup. Plain text shows characters such as "<" as
// they are, which matters for labels whose text is bound to a variable.
QLabel* make_label(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* make_muted(const QString& text = {}) {
  auto* label = make_label(text);
  set_muted(label);
  return label;
}

// The frame starts empty and is filled later through its layout, so callers and clear_list() rely
// on that layout being there. The alignment keeps a short list at the top left instead of
// spreading its rows over the height.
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
  // takeAt() hands the item over and gives null once the layout is empty, which ends the loop. A
  // layout item does not own its widget, so both are deleted. As the deletion is immediate, this
  // must not run from a signal of a widget in the list.
  QLayout* layout = frame->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

// A wrapped label that never widens its cell (a long path or error wraps instead) and still
// asks for the height of its wrapped lines.
void let_wrap(QLabel* label) {
  label->setWordWrap(true);
  // The new policy replaces the label's whole one, including the height-for-width flag that word
  // wrap needs, so the flag is set again here.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  label->setSizePolicy(policy);
}

// Pads with a zero on the left: 5 gives "05" and 25 stays "25".
QString two_digits(int n) {
  return QString("%1").arg(n, 2, 10, QChar('0'));
}

}  // namespace

// Lays the boxes out in three columns of equal stretch; those for the base, the quadrants and the
// Moon span all three. The variables that the builders bind must exist before this is called.
void App::_build_configuration_tab() {
  QWidget* content = _build_scrollable(configuration_tab);
  // The area is looked up under the tab, so _build_scrollable() has to run first.
  configuration_area = configuration_tab->findChild<ScrollableArea*>();
  configuration_area->setObjectName("configuration_area");
  // The cast is unchecked: it relies on the content widget having a QGridLayout, and must change
  // along with _build_scrollable() if that layout does.
  auto* grid = static_cast<QGridLayout*>(content->layout());
  // Every box keeps 5 px on every side.
  grid->setContentsMargins(8 + 5, 8 + 5, 8 + 5, 8 + 5);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  for (int column = 0; column < 3; ++column) {
    grid->setColumnStretch(column, 1);
  }

  grid->addWidget(_build_base_box(), 0, 0, 1, 3);
  grid->addWidget(_build_future_box(), 1, 0);
  grid->addWidget(_build_choice_box("Quantidade exata de dezenas ímpares",
                                    "Somente uma opção pode ser escolhida.", exact_odd_var,
                                    {6, 7, 8, 9}, "Exatamente %1 dezenas ímpares", "odd_box"),
                  1, 1);
  grid->addWidget(
      _build_choice_box("Quantidade exata de dezenas repetidas do último concurso",
                        "O seletor é único e não aceita duas quantidades.", exact_repeat_var,
                        {7, 8, 9, 10}, "Exatamente %1 dezenas repetidas", "repeat_box"),
      1, 2);
  grid->addWidget(_build_quadrants_box(), 2, 0, 1, 3);
  grid->addWidget(_build_lunar_box(), 3, 0, 1, 3);
  grid->addWidget(_build_rule_box(), 4, 0);
  grid->addWidget(_build_steps_box(), 4, 1);
  grid->addWidget(_build_forces_box(), 4, 2);
  // Rows keep their natural height when the page is taller than the boxes.
  grid->setRowStretch(5, 1);
}

QWidget* App::_build_base_box() {
  LabelledFrame* box = make_box("Base real de eventos", "base_box");
  auto* grid = new QGridLayout(box->body());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(6);
  // The entry's column alone stretches, so a long path gets the width that the label and the two
  // buttons leave.
  grid->setColumnStretch(1, 1);

  grid->addWidget(make_label("Arquivo TXT"), 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  base_path_entry = new QLineEdit;
  base_path_entry->setObjectName("base_path_entry");
  bind(base_path_entry, base_path_var);
  auto* entry_cell = new QHBoxLayout;
  entry_cell->setContentsMargins(6, 0, 6, 0);
  entry_cell->addWidget(base_path_entry);
  grid->addLayout(entry_cell, 0, 1);

  select_button = new QPushButton("Selecionar TXT");
  select_button->setObjectName("select_button");
  connect(select_button, &QPushButton::clicked, this, &App::select_base_file);
  reload_button = new QPushButton("RELer TXT AGORA");
  reload_button->setObjectName("reload_button");
  connect(reload_button, &QPushButton::clicked, this, &App::load_base);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 0, 4, 0);
  buttons->setSpacing(8);
  buttons->addWidget(select_button);
  buttons->addWidget(reload_button);
  grid->addLayout(buttons, 0, 2, 1, 2);

  base_info_label = make_muted();
  base_info_label->setObjectName("base_info_label");
  let_wrap(base_info_label);
  bind(base_info_label, base_info_var);
  grid->addWidget(base_info_label, 1, 0, 1, 4);
  return box;
}

QWidget* App::_build_future_box() {
  LabelledFrame* box = make_box("Evento futuro", "future_box");
  auto* grid = new QGridLayout(box->body());
  grid->setContentsMargins(0, 4, 0, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(1, 1);
  // Each row pairs a variable with the address of the member that will hold its entry, so the loop
  // can create the widget and store it. The variables' pointers are copied when the table is
  // built, so they cannot be created after it.
  const struct {
    const char* label;
    const char* name;
    TextVar* var;
    QLineEdit** entry;
  } rows[] = {
      {"Número do concurso futuro", "future_number_entry", future_number_var, &future_number_entry},
      {"Data futura (AAAA-MM-DD)", "future_date_entry", future_date_var, &future_date_entry},
      {"Quantidade final apresentada", "result_quantity_entry", result_quantity_var,
       &result_quantity_entry},
  };
  int row = 0;
  for (const auto& entry_row : rows) {
    grid->addWidget(make_label(entry_row.label), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* entry = new QLineEdit;
    entry->setObjectName(entry_row.name);
    // About 24 characters when there is room; narrower windows shrink it.
    entry->setMinimumWidth(entry->fontMetrics().averageCharWidth() * 12);
    bind(entry, entry_row.var);
    grid->addWidget(entry, row, 1);
    *entry_row.entry = entry;
    ++row;
  }
  // After the loop `row` is 3, an empty row that takes the spare height and keeps the three
  // entries together at the top.
  grid->setRowStretch(row, 1);
  return box;
}

// The radios share one variable, and each is bound to its own count written as text. With the form
// "Exatamente %1 dezenas ímpares", the name "odd_box" and the value 6, the radio reads "Exatamente
// 6 dezenas ímpares" and is named "odd_box_6".
QWidget* App::_build_choice_box(const QString& title, const QString& note, IntVar* var,
                                const std::array<int, 4>& values, const QString& text_form,
                                const QString& name) {
  LabelledFrame* box = make_box(title, name.toUtf8().constData());
  auto* column = new QVBoxLayout(box->body());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(make_muted(note), 0, Qt::AlignLeft);
  for (const int value : values) {
    auto* radio = new QRadioButton(text_form.arg(value));
    radio->setObjectName(QString("%1_%2").arg(name).arg(value));
    bind(radio, var, QString::number(value));
    column->addWidget(radio, 0, Qt::AlignLeft);
  }
  column->addStretch(1);
  return box;
}

QWidget* App::_build_quadrants_box() {
  LabelledFrame* box = make_box("Quadrantes", "quadrants_box");
  auto* row = new QGridLayout(box->body());
  row->setContentsMargins(0, 0, 0, 0);
  row->setHorizontalSpacing(8);
  // The mode and value variables are looked up by the quadrant's name, while the hints and the
  // widget arrays go by its index. The widgets' names count from 1, so index 0 has
  // "quadrant_1_mode".
  for (int i = 0; i < static_cast<int>(QUADRANTS.size()); ++i) {
    const Quadrant& quadrant = QUADRANTS[i];
    const QString name = qs(quadrant.name);
    const QString title = QString("%1 — %2 a %3")
                              .arg(name, two_digits(quadrant.lowest), two_digits(quadrant.highest));
    const QString prefix = QString("quadrant_%1").arg(i + 1);
    LabelledFrame* quadrant_box = make_box(title, "", 8);
    quadrant_box->setObjectName(prefix + "_box");
    auto* stack = new QVBoxLayout(quadrant_box->body());
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto* modes = new QComboBox;
    modes->setObjectName(prefix + "_mode");
    for (const std::string_view mode : QUADRANT_MODES) {
      modes->addItem(qs(mode));
    }
    bind(modes, quadrant_mode_vars.value(name));
    stack->addWidget(modes);

    auto* spinbox = new FreeSpinBox(0, 5, 1, 0);
    spinbox->setObjectName(prefix + "_value");
    bind(spinbox, quadrant_value_vars.value(name));
    stack->addWidget(spinbox);

    QLabel* hint = make_muted();
    hint->setObjectName(prefix + "_hint");
    bind(hint, quadrant_hint_vars[i]);
    stack->addWidget(hint, 0, Qt::AlignLeft);
    stack->addStretch(1);

    // change_mode() takes the spin box from this array, so the arrays are filled before the call
    // below.
    quadrant_mode_lists[i] = modes;
    quadrant_spinboxes[i] = spinbox;
    quadrant_hint_labels[i] = hint;
    // The activated signal comes from the user's choice and not from a selection set by code, so
    // code that sets a mode must call change_mode() itself. That method reads the variable, not
    // the list, so the variable must be up to date when this slot runs.
    connect(modes, &QComboBox::activated, this, [this, i] { change_mode(i); });
    // Brings the spin box and the hint in line with the mode the variable holds at start.
    change_mode(i);
    row->addWidget(quadrant_box, 0, i);
    row->setColumnStretch(i, 1);
  }
  return box;
}

// Matches the spin box and the hint to the quadrant's mode. The index must be one of QUADRANTS,
// and its name must have a variable in both maps, since the pointers found are used without a
// test.
void App::change_mode(int quadrant) {
  const QString name = qs(QUADRANTS[quadrant].name);
  const QString mode = quadrant_mode_vars.value(name)->get();
  FreeSpinBox* spinbox = quadrant_spinboxes[quadrant];
  TextVar* hint = quadrant_hint_vars[quadrant];
  // The value is left as it was, so a 3 entered earlier is there again when a mode that uses it is
  // chosen. Until then read_configuration_texts() still passes it on beside the mode.
  if (mode == qs(MODE_FREE)) {
    spinbox->setEnabled(false);
    hint->set("Sem restrição");
  } else if (mode == qs(MODE_COMPLETE)) {
    // The earlier value is overwritten, not remembered: a 3 becomes 5, and stays 5 on a later
    // change to another mode.
    quadrant_value_vars.value(name)->set_number(5);
    spinbox->setEnabled(false);
    hint->set("Exige as cinco dezenas");
  } else {
    // Any mode other than the two above ends here, so a mode added to QUADRANT_MODES gets an
    // editable value unless it has its own branch.
    spinbox->setEnabled(true);
    hint->set("Exige a quantidade informada");
  }
}

QWidget* App::_build_lunar_box() {
  LabelledFrame* box = make_box("Análise pela fase da Lua", "lunar_box");
  auto* grid = new QGridLayout(box->body());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);

  lunar_selection_list = new QComboBox;
  lunar_selection_list->setObjectName("lunar_selection_list");
  for (const std::string_view selection : LUNAR_SELECTIONS) {
    lunar_selection_list->addItem(qs(selection));
  }
  bind(lunar_selection_list, lunar_selection_var);
  // The summary is worked out from the phase chosen here, among other choices, but not from the
  // mode or the minimum score, so those two controls have no such connection.
  connect(lunar_selection_list, &QComboBox::activated, this, &App::_update_lunar_summary);

  lunar_mode_list = new QComboBox;
  lunar_mode_list->setObjectName("lunar_mode_list");
  for (const std::string_view mode : LUNAR_MODES) {
    lunar_mode_list->addItem(qs(mode));
  }
  bind(lunar_mode_list, lunar_mode_var);

  lunar_minimum_spinbox = new FreeSpinBox(0, 100, 1, 1);
  lunar_minimum_spinbox->setObjectName("lunar_minimum_spinbox");
  bind(lunar_minimum_spinbox, lunar_minimum_var);

  const std::pair<const char*, QWidget*> rows[] = {
      {"Fase utilizada", lunar_selection_list},
      {"Modo", lunar_mode_list},
      {"Nota lunar mínima (0 a 100)", lunar_minimum_spinbox},
  };
  int row = 0;
  for (const auto& [label, control] : rows) {
    grid->addWidget(make_label(label), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(6, 0, 6, 0);
    cell->addWidget(control);
    grid->addLayout(cell, row, 1);
    ++row;
  }

  lunar_summary_label = new WrapLabel(1250);
  set_muted(lunar_summary_label);
  lunar_summary_label->setObjectName("lunar_summary_label");
  bind(lunar_summary_label, lunar_stats_var);
  // The loop leaves `row` at 3, so the summary goes under the three controls, across both columns.
  grid->addWidget(lunar_summary_label, row, 0, 1, 2);
  return box;
}

// Builds an empty frame alone; the radios depend on the history and are put in by
// _populate_rule_11_22().
QWidget* App::_build_rule_box() {
  LabelledFrame* box = make_box("Regra das dezenas 11 e 22", "rule_box");
  auto* column = new QVBoxLayout(box->body());
  column->setContentsMargins(0, 0, 0, 0);
  rule_percentage_container = make_list_frame("rule_percentage_container");
  rule_percentage_container->layout()->setSpacing(4);
  column->addWidget(rule_percentage_container, 1);
  return box;
}

// The names of the check boxes come from their order in the table, so moving a row changes which
// step "step_1_check" stands for.
QWidget* App::_build_steps_box() {
  LabelledFrame* box = make_box("Ordem das análises", "steps_box");
  auto* column = new QVBoxLayout(box->body());
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(8);
  const std::pair<const char*, BoolVar*> steps[] = {
      {"1ª etapa — força de entrada, permanências e substituições", step_1_var},
      {"2ª etapa — numerologia do evento completo", step_2_var},
      {"3ª etapa — refinamento matemático final", step_3_var},
  };
  int index = 1;
  for (const auto& [text, var] : steps) {
    auto* check = new QCheckBox(text);
    check->setObjectName(QString("step_%1_check").arg(index++));
    bind(check, var);
    column->addWidget(check, 0, Qt::AlignLeft);
  }
  column->addStretch(1);
  return box;
}

QWidget* App::_build_forces_box() {
  LabelledFrame* box = make_box("Forças globais do evento", "forces_box");
  auto* column = new QVBoxLayout(box->body());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);
  auto* formula = new WrapLabel(390);
  formula->setText(
      "Fórmula: número do concurso + data + soma das 15 dezenas + valor do dia da semana.");
  set_muted(formula);
  formula->setObjectName("force_formula_label");
  column->addWidget(formula);
  // Stays empty until _populate_global_forces() fills it from a loaded history.
  force_container = make_list_frame("force_container");
  force_container->layout()->setSpacing(2);
  column->addWidget(force_container, 1);
  return box;
}

// Rebuilds the check boxes from the current history; without one the list is left empty. The ticks
// come from force_list() again, so those the user changed are not carried over a rebuild.
void App::_populate_global_forces() {
  clear_list(force_container);
  // The old holders went with their check buttons.
  force_vars.clear();
  if (!session_.stats) {
    return;
  }
  for (const ForceEntry& entry : force_list(*session_.stats)) {
    auto* check = new QCheckBox(qs(entry.text));
    check->setObjectName(QString("force_%1_check").arg(entry.force));
    // The holder is a child of its check box and is destroyed with it by clear_list(). The map
    // merely borrows the pointer, which is why it must be emptied at each rebuild.
    auto* var = new BoolVar(entry.ticked, check);
    bind(check, var);
    force_vars[entry.force] = var;
    force_container->layout()->addWidget(check);
  }
}

// Rebuilds the radios from the current history, or leaves the frame empty without one. Unlike the
// forces, these share one variable that is not destroyed with them, so the rule chosen can still
// be read while the frame is empty.
void App::_populate_rule_11_22() {
  clear_list(rule_percentage_container);
  if (!session_.stats) {
    return;
  }
  int index = 0;
  for (const RuleEntry& entry : rule_list(*session_.stats)) {
    auto* radio = new QRadioButton(qs(entry.text));
    radio->setObjectName(QString("rule_%1_radio").arg(index++));
    // The variable is bound to the entry's option, not to the text displayed, because the option
    // is what the summary and the configuration read back.
    bind(radio, rule_11_22_var, qs(entry.option));
    rule_percentage_container->layout()->addWidget(radio);
  }
}

// Without a history the text already shown stays as it is. The date is passed as typed, and the
// two exact counts as the values that read() gives.
void App::_update_lunar_summary() {
  if (!session_.stats) {
    return;
  }
  const std::string summary =
      lunar_summary(*session_.stats, lunar_selection_var->get().toStdString(),
                    future_date_var->get().toStdString(), exact_odd_var->read(),
                    exact_repeat_var->read(), rule_11_22_var->get().toStdString());
  lunar_stats_var->set(qs(summary));
}

// Gathers the form as text, without judging it: a malformed date or number is passed on as typed.
// The three steps are the exception, being plain booleans.
ConfigurationTexts App::read_configuration_texts() const {
  ConfigurationTexts texts;
  texts.future_number = future_number_var->get().toStdString();
  texts.future_date = future_date_var->get().toStdString();
  texts.result_quantity = result_quantity_var->get().toStdString();
  texts.exact_odd = exact_odd_var->get().toStdString();
  texts.exact_repeat = exact_repeat_var->get().toStdString();
  for (std::size_t i = 0; i < QUADRANTS.size(); ++i) {
    const QString name = qs(QUADRANTS[i].name);
    // The form's arrays follow the order of QUADRANTS, while the variables are found by name, so
    // the index serves one side and the name the other.
    texts.quadrant_modes[i] = quadrant_mode_vars.value(name)->get().toStdString();
    texts.quadrant_values[i] = quadrant_value_vars.value(name)->get().toStdString();
  }
  texts.lunar_selection = lunar_selection_var->get().toStdString();
  texts.lunar_mode = lunar_mode_var->get().toStdString();
  texts.lunar_minimum = lunar_minimum_var->get().toStdString();
  texts.rule_11_22 = rule_11_22_var->get().toStdString();
  texts.step_1 = step_1_var->get();
  texts.step_2 = step_2_var->get();
  texts.step_3 = step_3_var->get();
  texts.ticked_forces.clear();
  for (const auto& [force, var] : force_vars) {
    // The forces come from the check boxes of the last rebuild, so with no history loaded the list
    // is empty.
    if (var->get()) {
      texts.ticked_forces.push_back(force);
    }
  }
  return texts;
}

Configuration App::read_configuration() const {
  // The qualifier is needed: inside the class the bare name would find this member, which takes no
  // argument. Nothing is caught here, so an exception from the reading reaches the caller.
  return dezamar::read_configuration(read_configuration_texts());
}

}  // namespace dezamar::ui
