#pragma once

#include "ui/widgets/labelled_frame.hpp"

class QLabel;
class QPushButton;

namespace dezamar::ui {

class ActionHost;

// "Importar resultados": the draws of a results spreadsheet, a CSV text or another base that the
// base lacks, shown in a preview and appended on the user's word.
class ImportBox : public LabelledFrame {
  Q_OBJECT
 public:
  explicit ImportBox(ActionHost& host, QWidget* parent = nullptr);

  // The command of "Importar resultados…".
  void import_results();

  QPushButton* import_button() const { return button_; }
  QLabel* status_label() const { return status_; }

 private:
  ActionHost& host_;
  QPushButton* button_;
  QLabel* status_;
};

}  // namespace dezamar::ui
