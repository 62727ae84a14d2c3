#pragma once

#include "analysis/history_defaults.hpp"
#include "ui/widgets/labelled_frame.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dezamar::ui {

class ActionHost;
class BaseController;
struct LoadedBase;
class TextVar;

// The holders the form's fields are bound to.
struct UpdateVars {
  TextVar* number = nullptr;  // read by the integer rule
  TextVar* date = nullptr;
  TextVar* numbers = nullptr;
  TextVar* status = nullptr;
};

// "Incluir o evento real e atualizar a base": a real draw, checked against the base as it is on
// disk, appended to the base file and loaded.
class UpdateForm : public LabelledFrame {
  Q_OBJECT
 public:
  UpdateForm(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

  // The command of "VALIDAR E INCLUIR NA BASE".
  void add_real_event();

  QLineEdit* number_entry() const { return number_; }
  QLineEdit* numbers_entry() const { return numbers_; }
  QLabel* status_label() const { return status_; }

 private:
  // What a reload suggests for the next real draw (not the re-read before an action).
  void _show_next_event(const LoadedBase& base);

  ActionHost& host_;
  BaseController& base_;
  UpdateVars vars_;
  QLineEdit* number_;
  QLineEdit* date_;
  QLineEdit* numbers_;
  QPushButton* button_;
  QLabel* status_;
};

}  // namespace dezamar::ui
