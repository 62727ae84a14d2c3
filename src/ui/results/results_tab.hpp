#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/dates.hpp"
#include "generation/score.hpp"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace dezamar::ui {

class ActionHost;
class TextVar;

using Results = std::shared_ptr<const std::vector<ScoreRecord>>;

// The ranked games as a table model: one row per record, best first, cells as the core writes
// them. The cells of a row are made the first time the row is drawn, so 5000 rows cost nothing
// until they are seen.
class ResultsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Qt::UserRole on any cell gives the row's identifier, its index in the results.
  static constexpr int IdentifierRole = Qt::UserRole;
  // What a click on a heading sorts by: numbers as numbers, texts as texts.
  static constexpr int SortRole = Qt::UserRole + 1;

  explicit ResultsModel(QObject* parent = nullptr);

  void set_results(Results records);
  const Results& results() const { return records_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const QStringList& cells(int row) const;

  Results records_;
  mutable std::vector<QStringList> cells_;
};

// The rows as the table shows them: in ranking order until a heading is clicked, then sorted by
// that column, the heading marked "▲" (ascending) or "▼" (descending). The model underneath, and
// so the saved file, keeps the ranking order.
class SortedResults : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit SortedResults(QObject* parent = nullptr);
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The heading as one line, with its sort mark.
  QString heading(int section) const;
  // The heading on two lines, broken at its first space (the mark stays with the last word),
  // for a column narrower than its heading.
  void set_two_lines(int section, bool two_lines);

 protected:
  // Equal values keep the ranking order between them.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  std::vector<bool> two_lines_;
};

// The table reports a double-click of the left button, Enter on a row, the copy keys, and a
// right-click on a row.
class ResultsTable : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;
  // What the cells of `column` need, from the rows near those shown.
  int cells_width(int column) const { return sizeHintForColumn(column); }

 signals:
  void left_double_clicked();
  void enter_pressed();
  void copy_requested();
  void row_menu_requested(const QPoint& global_position);
  void resized();

 protected:
  // A cell cut short ("…") shows its whole text as a tooltip.
  bool viewportEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

// The tab "Eventos gerados": the summary of the last run over the table of its games.
class ResultsTab : public QWidget {
  Q_OBJECT
 public:
  // The summary lives in the window's holder; without one the tab keeps its own.
  ResultsTab(ActionHost& host, TextVar* summary_var = nullptr, QWidget* parent = nullptr);

  // The games of a successful run, its summary text and the future event it was run for.
  void show_results(Results records, const QString& summary, std::int64_t event_number = 0,
                    Date event_date = {});
  const std::vector<ScoreRecord>& results() const { return *model_->results(); }

  // The double-click handler: a details window for the first selected row.
  void show_result_details();
  // The save button's command.
  void save_generated_games();
  // "Exportar…": the table as a CSV file for a spreadsheet.
  void export_results();
  // "Imprimir…": the games on A4 sheets, through the print dialog (a printer or a PDF file).
  void print_results();
  // Ctrl+C and "Copiar jogo": the selected games as lines of a saved-games file.
  void copy_selected_games();
  // The games in the order the table shows them now (its sort), for the export and the printout.
  std::vector<ScoreRecord> shown_records() const;

  QLabel* summary_label() const { return summary_; }
  ResultsTable* table() const { return table_; }
  // The games in ranking order, whatever order the table shows them in.
  ResultsModel* model() const { return model_; }

 protected:
  // Watches the headings for a drag of a column's edge.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The columns share the table's width as its widths were drawn, and fill it; where the table is
  // narrower they give up room down to what their cells and the longest word of their heading
  // need (the headings then take two lines), and only below that does it scroll sideways. A
  // column the user has resized keeps the widths as the user left them.
  void _fit_columns();

  ActionHost& host_;
  TextVar* summary_var_;
  QLabel* summary_;
  // "Exportar…" and "Imprimir…", enabled while the table holds games.
  QPushButton* export_button_ = nullptr;
  QPushButton* print_button_ = nullptr;
  // `results_tree` (its object name): a table view, one row per game, not a tree.
  ResultsTable* table_;
  ResultsModel* model_;
  SortedResults* sorted_;
  QMenu* row_menu_;
  QAction* copy_action_;
  QAction* details_action_;
  std::int64_t event_number_ = 0;
  Date event_date_{};
  bool fitting_ = false;
  bool heading_pressed_ = false;
  bool sized_by_user_ = false;
};

}  // namespace dezamar::ui
