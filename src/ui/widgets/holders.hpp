#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace dezamar::ui {

// An observable text owned by the window and shared with the widgets bound to it. Entries and
// spinboxes store exactly what the user typed; the holder's kind only decides how it is read.
class TextVar : public QObject {
  Q_OBJECT
 public:
  explicit TextVar(QString initial = {}, QObject* parent = nullptr);
  const QString& get() const { return value_; }
  void set(const QString& value);

 signals:
  void changed(const QString& value);

 private:
  QString value_;
};

// Reads its text as an integer: a decimal number is cut toward zero; anything else throws Error.
class IntVar : public TextVar {
  Q_OBJECT
 public:
  explicit IntVar(std::int64_t initial = 0, QObject* parent = nullptr);
  std::int64_t read() const;
  void set_number(std::int64_t value);
};

// Reads its text as a decimal number; anything else throws Error.
class RealVar : public TextVar {
  Q_OBJECT
 public:
  explicit RealVar(QString initial = {}, QObject* parent = nullptr);
  double read() const;
};

class BoolVar : public QObject {
  Q_OBJECT
 public:
  explicit BoolVar(bool initial = false, QObject* parent = nullptr);
  bool get() const { return value_; }
  void set(bool value);

 signals:
  void changed(bool value);

 private:
  bool value_;
};

// Two-way bindings. The widget shows the holder's value at once, every edit of the user goes
// into the holder at once, and a change made from code shows in every bound widget.
void bind(QLineEdit* entry, TextVar* var);
void bind(QAbstractSpinBox* spinbox, TextVar* var);
void bind(QComboBox* list, TextVar* var);
void bind(QCheckBox* check, BoolVar* var);
// Shown chosen while the holder equals `value`; choosing it stores `value`.
void bind(QRadioButton* radio, TextVar* var, const QString& value);
// One way: the label shows the holder's text.
void bind(QLabel* label, TextVar* var);

}  // namespace dezamar::ui
