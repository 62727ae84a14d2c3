#include "ui/widgets/keyboard.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>

namespace dezamar::ui {

QLabel* field_label(const QString& text, QWidget* field, QChar mnemonic) {
  QString marked = text;
  if (!mnemonic.isNull()) {
    const qsizetype at = marked.indexOf(mnemonic);
    if (at >= 0) marked.insert(at, QLatin1Char('&'));
  }
  auto* label = new QLabel(marked);
  label->setTextFormat(Qt::PlainText);
  link_label(label, field);
  return label;
}

void link_label(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  name_field(field, shown_text(*label));
}

void name_field(QWidget* field, const QString& name) {
  field->setAccessibleName(name);
}

QString shown_text(const QLabel& label) {
  QString text = label.text();
  // "&&" writes one "&"; a lone "&" only marks the next letter.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) text.remove(i, 1);
  }
  return text;
}

QList<QWidget*> focus_stops(QWidget* area) {
  // A compound widget (a spinbox and its entry) is one stop: the part that hands its focus to
  // another is left out.
  // A radio button keeps its place in the chain whether or not it is its group's stop now.
  const auto stops_tab = [](const QWidget* widget) {
    return ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ||
            qobject_cast<const QRadioButton*>(widget)) &&
           !widget->focusProxy() && !widget->isWindow();
  };
  QList<QWidget*> stops;
  if (stops_tab(area)) stops.append(area);
  for (QWidget* widget : area->findChildren<QWidget*>()) {
    if (!stops_tab(widget)) continue;
    // Nor anything inside a window of its own that the area happens to own.
    if (widget->window() != area->window()) continue;
    stops.append(widget);
  }
  return stops;
}

namespace {

// The radio buttons chosen together with `radio`: its button group, or its parent's
// auto-exclusive radio buttons.
QList<QRadioButton*> radio_group(QRadioButton* radio) {
  QList<QRadioButton*> group;
  if (QButtonGroup* buttons = radio->group()) {
    for (QAbstractButton* button : buttons->buttons()) {
      if (auto* r = qobject_cast<QRadioButton*>(button)) group.append(r);
    }
    return group;
  }
  if (!radio->autoExclusive() || !radio->parentWidget()) return {radio};
  for (QRadioButton* r :
       radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    if (r->autoExclusive()) group.append(r);
  }
  return group;
}

// Tab stops at the checked button of the group, or at its first while none is checked; the
// others take the focus by click and by the arrows.
void place_group_stop(const QList<QRadioButton*>& group) {
  QRadioButton* stop = group.front();
  for (QRadioButton* r : group) {
    if (r->isChecked()) stop = r;
  }
  for (QRadioButton* r : group) r->setFocusPolicy(r == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Selects the current row (the first when there is none) when an arrow reaches a table in which
// nothing is selected; the key is used up by that.
class FirstRowKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* table = static_cast<QAbstractItemView*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool moves = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown ||
                       key == Qt::Key_PageUp || key == Qt::Key_Home || key == Qt::Key_End;
    QItemSelectionModel* selection = table->selectionModel();
    if (!moves || !table->model() || !selection || selection->hasSelection() ||
        table->model()->rowCount(table->rootIndex()) == 0) {
      return false;
    }
    // Home and End go where they say; the other keys start at the first row.
    const int last = table->model()->rowCount(table->rootIndex()) - 1;
    const int row = key == Qt::Key_End ? last : 0;
    const QModelIndex index = table->model()->index(row, 0, table->rootIndex());
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
    return true;
  }
};

}  // namespace

void tab_into_checked(QWidget* area) {
  for (QRadioButton* radio : area->findChildren<QRadioButton*>()) {
    place_group_stop(radio_group(radio));
    if (radio->property("tab_into_checked").toBool()) continue;
    radio->setProperty("tab_into_checked", true);
    QObject::connect(radio, &QRadioButton::toggled, radio,
                     [radio] { place_group_stop(radio_group(radio)); });
  }
}

void read_only_table_keys(QAbstractItemView* table) {
  table->setTabKeyNavigation(false);
  if (table->property("first_row_keys").toBool()) return;
  table->setProperty("first_row_keys", true);
  table->installEventFilter(new FirstRowKeys(table));
}

void chain_focus(const std::vector<QWidget*>& areas) {
  for (QWidget* area : areas) tab_into_checked(area);
  QWidget* previous = nullptr;
  for (QWidget* area : areas) {
    for (QWidget* stop : focus_stops(area)) {
      if (previous) QWidget::setTabOrder(previous, stop);
      previous = stop;
    }
  }
}

QString shortcut_tooltip(const QString& keys_text) {
  return QStringLiteral("Atalho: %1").arg(keys_text);
}

void press_on_keys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys,
                   const QString& keys_text) {
  for (const QKeySequence& key : keys) {
    // Held by the window, so that the keys work whichever tab shows the button.
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isEnabled()) button->click();
    });
  }
  button->setToolTip(shortcut_tooltip(keys_text));
}

void press_on_enter(QLineEdit* entry, QAbstractButton* button) {
  QObject::connect(entry, &QLineEdit::returnPressed, button, [button] {
    if (button->isEnabled()) button->click();
  });
  button->setToolTip(shortcut_tooltip(QStringLiteral("Enter")));
}

}  // namespace dezamar::ui
