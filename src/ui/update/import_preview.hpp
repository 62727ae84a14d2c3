#pragma once

#include <QDialog>

#include "importing/import.hpp"

class QLabel;
class QPushButton;
class QTableWidget;

namespace dezamar::ui {

class LabelledFrame;

// What an import would do, shown before anything is written: the new draws, the conflicts with
// the base and the refused rows. "Incluir N concursos" accepts, "Cancelar" rejects; with nothing
// new only "Cancelar" can be pressed.
class ImportPreview : public QDialog {
  Q_OBJECT
 public:
  ImportPreview(const ImportPlan& plan, const QString& file_name, ImportFormat format,
                QWidget* parent = nullptr);

 private:
  QLabel* overview_;
  LabelledFrame* overview_box_;
  QTableWidget* added_;
  QTableWidget* conflicts_;
  QTableWidget* refused_;
  QPushButton* include_;
  QPushButton* cancel_;
};

}  // namespace dezamar::ui
