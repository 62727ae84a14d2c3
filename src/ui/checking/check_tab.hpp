#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dezamar::ui {

class ActionHost;
class SavedGamesCheck;
class TextVar;

// The tab "Conferir evento": a typed game against every draw of the base as it is on disk, and
// under it the games of a saved-games file against the draws chosen.
class CheckTab : public QWidget {
  Q_OBJECT
 public:
  // The typed game and the summary line live in the window's holders; without them the tab
  // keeps its own.
  CheckTab(ActionHost& host, TextVar* numbers_var = nullptr, TextVar* summary_var = nullptr,
           QWidget* parent = nullptr);

  // The command of "CONFERIR NA BASE".
  void check_event();

  QLineEdit* numbers_entry() const { return numbers_; }
  QPushButton* check_button() const { return button_; }
  QLabel* summary_label() const { return summary_; }
  QTableWidget* table() const { return table_; }
  SavedGamesCheck* saved_games() const { return saved_games_; }

 private:
  ActionHost& host_;
  TextVar* numbers_var_;
  TextVar* summary_var_;
  QLineEdit* numbers_;
  QPushButton* button_;
  QLabel* summary_;
  // `check_tree` (its object name): a table of the check's rows, not a tree.
  QTableWidget* table_;
  SavedGamesCheck* saved_games_;
};

}  // namespace dezamar::ui
