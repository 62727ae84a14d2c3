#pragma once

#include <QAbstractSpinBox>

namespace dezamar::ui {

// A spinbox whose arrows step within [minimum, maximum] but whose entry takes any typed text:
// the run that reads it reports an unusable value, the box itself never refuses one.
class FreeSpinBox : public QAbstractSpinBox {
  Q_OBJECT
 public:
  // `decimals` is how many fraction digits a step writes (0 writes "4", 1 writes "51.0").
  FreeSpinBox(double minimum, double maximum, double step, int decimals, QWidget* parent = nullptr);

  QString text_value() const;
  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  // Public so that the arrows' state can be checked.
  StepEnabled stepEnabled() const override;

 private:
  double minimum_;
  double maximum_;
  double step_;
  int decimals_;
};

}  // namespace dezamar::ui
