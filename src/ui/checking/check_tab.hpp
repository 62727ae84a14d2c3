#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "base/event.hpp"
#include "checking/check.hpp"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dezamar::ui {

class ActionHost;
class BaseController;
class SavedGamesCheck;
class TextVar;

// The tab "Conferir evento": a typed game against every draw of the base as it is on disk, and
// under it the games of a saved-games file against the draws chosen.
class CheckTab : public QWidget {
  Q_OBJECT
 public:
  CheckTab(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

  // The command of "CONFERIR NA BASE": a game of 15 numbers or a bet of 16 to 20.
  void check_event();

  // "Desdobramento": the typed bet's 15-number games saved as a games file, exported as CSV or
  // copied, one game a line.
  void save_expansion();
  void export_expansion_csv();
  void copy_expansion();
  // "CHANCES E CUSTOS": the odds and the costs of the bets, and the price of a game.
  void show_odds();

  QLineEdit* numbers_entry() const { return numbers_; }
  QPushButton* check_button() const { return button_; }
  QLabel* summary_label() const { return summary_; }
  QTableWidget* table() const { return table_; }

 private:
  void _fit_table();
  // The typed bet, or nullopt after an error box titled "Desdobramento".
  std::optional<Bet> typed_bet();
  // The typed bet's games written to a file the user chooses: a games file, or CSV.
  void write_expansion(bool csv);
  void _show(const CheckResult& result);
  // The table's columns for a check of a bet of `size` numbers.
  void set_columns(int size);

  ActionHost& host_;
  BaseController& base_;
  TextVar* numbers_var_;
  TextVar* summary_var_;
  QLineEdit* numbers_;
  QPushButton* button_;
  QPushButton* expand_;
  QPushButton* odds_;
  QLabel* summary_;
  // `check_tree` (its object name): a table of the check's rows, not a tree.
  QTableWidget* table_;
  SavedGamesCheck* saved_games_;
};

}  // namespace dezamar::ui
