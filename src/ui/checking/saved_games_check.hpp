#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <memory>

#include "checking/games_check.hpp"
#include "ui/widgets/labelled_frame.hpp"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace dezamar::ui {

class ActionHost;
class BaseController;

// One row per game and draw, game by game: the game's line in the file, the draw's number and
// date, the hits, the game's numbers; with bets of 16 or more numbers in the file, also each
// bet's games in each tier there. Cells are made as they are drawn, so 5,000 games against 100
// draws cost nothing until seen.
class GamesCheckModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // On the numbers column: the mask of the draw's numbers (bit n - 1 for the number n).
  static constexpr int DrawMaskRole = Qt::UserRole;
  static constexpr int HITS_COLUMN = 3;
  static constexpr int NUMBERS_COLUMN = 4;
  // Only in a check with bets of 16 or more numbers.
  static constexpr int TIERS_COLUMN = 5;
  // A view holds every row's height: past this many (game, draw) pairs the table lists the
  // first ones, and the totals above it still count them all.
  static constexpr std::size_t MAX_ROWS = 1'000'000;

  explicit GamesCheckModel(QObject* parent = nullptr);

  void set_check(std::shared_ptr<const GamesCheck> check);
  // Every (game, draw) pair of the check, of which the table shows at most MAX_ROWS.
  std::size_t pair_count() const { return check_->games.size() * check_->draws.size(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::shared_ptr<const GamesCheck> check_;
};

// Paints a game's numbers with the draw's numbers among them in bold and the accent colour.
class HitsDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

// "Conferir jogos salvos": every game of a saved-games file against the last draw, one draw or
// a range of draws of the base as it is on disk.
class SavedGamesCheck : public LabelledFrame {
  Q_OBJECT
 public:
  SavedGamesCheck(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

  // "Escolher…": the games file, through the open dialog.
  void choose_games_file();
  // The command of "CONFERIR JOGOS".
  void check_saved_games();

  QPushButton* check_button() const { return button_; }
  QLabel* summary_label() const { return summary_; }
  QTableView* table() const { return table_; }
  const GamesCheckModel& model() const { return *model_; }

 private:
  DrawSelection selection() const;
  void _show(std::shared_ptr<const GamesCheck> check);

  ActionHost& host_;
  BaseController& base_;
  QLineEdit* file_ = nullptr;
  QRadioButton* last_ = nullptr;
  QRadioButton* one_ = nullptr;
  QRadioButton* range_ = nullptr;
  QLineEdit* draw_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QPushButton* button_ = nullptr;
  QLabel* summary_ = nullptr;
  QPlainTextEdit* invalid_ = nullptr;
  QTableView* table_ = nullptr;
  GamesCheckModel* model_;
};

}  // namespace dezamar::ui
