/*
 * Steps a number up and down inside a range while leaving the typed text alone. The text of the
 * line edit is the only value kept: stepping and the state of the arrows parse it afresh each
 * time, and validation accepts everything.
 */
#include "ui/widgets/free_spin_box.hpp"

#include <QLineEdit>
#include <algorithm>
#include <optional>

#include "base/error.hpp"
#include "base/typed_values.hpp"

namespace dezamar::ui {

namespace {
std::optional<double> number_in(const QString& text) {
  try {
    return read_real(text.toStdString());
  } catch (const Error&) {
    return std::nullopt;
  }
}
}  // namespace

FreeSpinBox::FreeSpinBox(double minimum, double maximum, double step, int decimals, QWidget* parent)
    : QAbstractSpinBox(parent),
      minimum_(minimum),
      maximum_(maximum),
      step_(step),
      decimals_(decimals) {
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  setAccelerated(false);
}

QString FreeSpinBox::text_value() const {
  return lineEdit()->text();
}

void FreeSpinBox::stepBy(int steps) {
  // A text that is no number steps from the bottom of the range, as an empty box would.
  const double current = number_in(text_value()).value_or(minimum_);
  // `steps` is negative for the down arrow. Clamping also pulls in a typed value outside the
  // range: with a maximum of 10 and a step of 1, "15" stepped down gives 14, then 10.
  const double next = std::clamp(current + steps * step_, minimum_, maximum_);
  // Writing through the line edit emits its textChanged, so whatever listens for typing hears a
  // step too.
  lineEdit()->setText(QString::number(next, 'f', decimals_));
  lineEdit()->selectAll();
}

QValidator::State FreeSpinBox::validate(QString&, int&) const {
  return QValidator::Acceptable;
}

void FreeSpinBox::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled FreeSpinBox::stepEnabled() const {
  if (isReadOnly() || !isEnabled()) {
    return StepNone;
  }
  const auto current = number_in(text_value());
  // Both arrows stay on for unreadable text, because stepBy can still start from the minimum.
  if (!current) {
    return StepUpEnabled | StepDownEnabled;
  }
  StepEnabled enabled = StepNone;
  if (*current < maximum_) {
    enabled |= StepUpEnabled;
  }
  if (*current > minimum_) {
    enabled |= StepDownEnabled;
  }
  return enabled;
}

}  // namespace dezamar::ui
