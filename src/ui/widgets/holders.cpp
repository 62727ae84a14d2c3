/*
 * Keeps values in observable holders and ties widgets to them with signal connections. A user's
 * edit goes from the widget's signal into the holder's set, which emits changed, and that updates
 * the other widgets bound to the same holder. The round trip ends because set ignores a value
 * equal to the one held. Numbers are held as text and parsed only when read.
 */
#include "ui/widgets/holders.hpp"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "base/typed_values.hpp"

namespace dezamar::ui {

TextVar::TextVar(QString initial, QObject* parent) : QObject(parent), value_(std::move(initial)) {}

void TextVar::set(const QString& value) {
  // This check ends the loop between holder and widget: the widget's own signal comes back here
  // with the same text and goes no further.
  if (value == value_) {
    return;
  }
  value_ = value;
  emit changed(value_);
}

IntVar::IntVar(std::int64_t initial, QObject* parent) : TextVar(QString::number(initial), parent) {}

std::int64_t IntVar::read() const {
  return read_integer(get().toStdString());
}

// The comparison in set is between texts, not numbers: a held "4.0" set to 4 becomes "4" and is
// announced as a change.
void IntVar::set_number(std::int64_t value) {
  set(QString::number(value));
}

RealVar::RealVar(QString initial, QObject* parent) : TextVar(std::move(initial), parent) {}

double RealVar::read() const {
  return read_real(get().toStdString());
}

BoolVar::BoolVar(bool initial, QObject* parent) : QObject(parent), value_(initial) {}

void BoolVar::set(bool value) {
  if (value == value_) {
    return;
  }
  value_ = value;
  emit changed(value_);
}

void bind(QLineEdit* entry, TextVar* var) {
  // Filled before the connections are made, so the first display does not write back into the
  // holder.
  entry->setText(var->get());
  QObject::connect(entry, &QLineEdit::textChanged, var, &TextVar::set);
  QObject::connect(var, &TextVar::changed, entry, [entry](const QString& value) {
    // setText moves the cursor to the end, so the entry being typed in must not be rewritten with
    // its own text.
    if (entry->text() != value) {
      entry->setText(value);
    }
  });
}

// The spinbox's lineEdit() accessor is protected, hence the search among its children.
void bind(QAbstractSpinBox* spinbox, TextVar* var) {
  // The spinboxes of this window validate nothing, so their line edit holds the typed text.
  auto* entry = spinbox->findChild<QLineEdit*>();
  bind(entry, var);
}

void bind(QComboBox* list, TextVar* var) {
  // A list that is not editable can only select an entry it already has, so fill it before
  // binding.
  list->setCurrentText(var->get());
  QObject::connect(list, &QComboBox::currentTextChanged, var, &TextVar::set);
  QObject::connect(var, &TextVar::changed, list, [list](const QString& value) {
    const int index = list->findText(value);
    if (index != list->currentIndex()) {
      list->setCurrentIndex(index);
    }
  });
}

void bind(QCheckBox* check, BoolVar* var) {
  check->setChecked(var->get());
  QObject::connect(check, &QCheckBox::toggled, var, &BoolVar::set);
  // setChecked emits toggled only when the state changes, which stops the echo here.
  QObject::connect(var, &BoolVar::changed, check, &QCheckBox::setChecked);
}

namespace {
void show_radio(QRadioButton* radio, bool chosen) {
  if (radio->isChecked() == chosen) {
    return;
  }
  if (chosen) {
    radio->setChecked(true);
    return;
  }
  // An exclusive radio cannot be cleared on its own; the holder may name no button at all.
  const bool exclusive = radio->autoExclusive();
  radio->setAutoExclusive(false);
  radio->setChecked(false);
  radio->setAutoExclusive(exclusive);
}
}  // namespace

void bind(QRadioButton* radio, TextVar* var, const QString& value) {
  show_radio(radio, var->get() == value);
  QObject::connect(radio, &QRadioButton::toggled, var, [var, value](bool on) {
    // Choosing another button switches this one off first; only the button switched on stores its
    // value, so the holder never passes through an in-between state.
    if (on) {
      var->set(value);
    }
  });
  QObject::connect(var, &TextVar::changed, radio,
                   [radio, value](const QString& now) { show_radio(radio, now == value); });
}

void bind(QLabel* label, TextVar* var) {
  // Error texts name paths and typed values; nothing in them is markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(var->get());
  QObject::connect(var, &TextVar::changed, label, &QLabel::setText);
}

}  // namespace dezamar::ui
