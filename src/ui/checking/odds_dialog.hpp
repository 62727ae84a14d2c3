#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dezamar::ui {

class ActionHost;
class BaseController;

// "Chances e custos": for every bet size from 15 to 20 numbers, its games, its cost at the price
// of one game, and the chance of each prize tier; the price is edited here and remembered.
class OddsDialog : public QDialog {
  Q_OBJECT
 public:
  OddsDialog(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

  // The command of "APLICAR" (and Enter in the price): the typed price becomes the price of a
  // game, or an error box says why it cannot, and the field shows the price again.
  void apply_price();

  QTableWidget* table() const { return table_; }

 private:
  void fill_table();

  ActionHost& host_;
  BaseController& base_;
  QLineEdit* price_;
  QPushButton* apply_;
  QTableWidget* table_;
};

}  // namespace dezamar::ui
