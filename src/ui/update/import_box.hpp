#pragma once

#include "importing/import.hpp"
#include "ui/widgets/labelled_frame.hpp"

class QLabel;
class QPushButton;

namespace dezamar::ui {

class ActionHost;
class BaseController;

// "Importar resultados": the draws of a results spreadsheet, a CSV text or another base that the
// base lacks, shown in a preview and appended on the user's word.
class ImportBox : public LabelledFrame {
  Q_OBJECT
 public:
  ImportBox(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

  // The command of "Importar resultados…".
  void import_results();

  QLabel* status_label() const { return status_; }

 private:
  void _show_written(const ImportPlan& written);

  ActionHost& host_;
  BaseController& base_;
  QPushButton* button_;
  QLabel* status_;
};

}  // namespace dezamar::ui
