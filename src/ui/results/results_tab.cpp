/*
 * Shows the games of a run in a sortable table and gives them out as text, CSV, print or
 * clipboard. ResultsModel holds the shared list of records as the run ranked them, SortedResults
 * reorders it for the view, and ResultsTab takes a new list in show_results() and fits the columns
 * to the room. A row of the view is therefore not a place in the list: the commands that start
 * from view rows find the record through IdentifierRole. Saving hands over the list as ranked,
 * while export, print and copy follow the order on screen.
 */
#include "ui/results/results_tab.hpp"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "base/format.hpp"
#include "generation/results_csv.hpp"
#include "generation/results_text.hpp"
#include "ui/results/details_window.hpp"
#include "ui/results/games_print.hpp"
#include "ui/session/action_host.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

// The save dialog's answer, with the default extension when the typed name has none (whatever
// dialog answered); empty when cancelled.
QString ask_file_name(ActionHost& host, FilePurpose purpose, const QString& title,
                      const QString& filters, const QString& suffix, const QString& proposed) {
  QString name = host.ask_save_file_name(purpose, title, filters, suffix, proposed);
  // Only a name without a suffix is completed: with "txt", "jogos" becomes "jogos.txt", while
  // "jogos.csv" stays as typed. An empty name has to stay empty, since the callers take it as a
  // cancel.
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".") + suffix;
  return name;
}

// The value a column sorts by: the record's own number, or the cell's text where the column
// holds a text (the phase, the numbers, the 11–22 rule, the quadrant counts).
QVariant sort_key(const ScoreRecord& record, std::size_t position, std::string_view column,
                  const QString& cell) {
  // Numbers are returned as numbers because texts compare character by character, which would put
  // "10" before "9".
  if (column == "position") return QVariant::fromValue(static_cast<qulonglong>(position));
  if (column == "final_index") return record.final_index;
  if (column == "lunar_score") return record.lunar_score;
  if (column == "phase_occurrence") return record.lunar_occurrence;
  if (column == "first_step") return record.first_step;
  if (column == "second_step") return record.second_step;
  if (column == "third_step") return record.third_step;
  if (column == "odd") return record.odd_quantity;
  if (column == "repeated") return record.repeated_quantity;
  if (column == "force") return record.force;
  if (column == "sum") return record.group_sum;
  // A column id not named above sorts by its text, so a new numeric column needs its own line
  // here.
  return cell;
}

}  // namespace

// records_ is never null: it starts as an empty list, and set_results() puts an empty list in
// place of a null one. The other methods rely on this and read it without a check.
ResultsModel::ResultsModel(QObject* parent)
    : QAbstractTableModel(parent), records_(std::make_shared<std::vector<ScoreRecord>>()) {}

void ResultsModel::set_results(Results records) {
  beginResetModel();
  records_ = records ? std::move(records) : std::make_shared<std::vector<ScoreRecord>>();
  // An empty entry means that the row's texts are not built yet. There must be one entry per
  // record, since cells() indexes both lists with the same row.
  cells_.assign(records_->size(), QStringList());
  endResetModel();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a table have no children; the view asks for the
  // whole table with an invalid parent.
  return parent.isValid() ? 0 : static_cast<int>(records_->size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(RESULT_COLUMNS.size());
}

// Builds a row's texts on first use and keeps them until the next set_results(). Drawing thus
// costs only the rows in sight, but a sort builds the texts of the rows it compares, because
// SortRole passes the cell's text along. The row must be in range. Positions count from 1, so row
// 0 gets position 1.
const QStringList& ResultsModel::cells(int row) const {
  QStringList& cached = cells_[static_cast<std::size_t>(row)];
  if (cached.isEmpty()) {
    const auto texts =
        result_cells((*records_)[static_cast<std::size_t>(row)], static_cast<std::size_t>(row) + 1);
    for (const std::string& text : texts) cached.append(qs(text));
  }
  return cached;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return cells(index.row()).at(index.column());
    case Qt::TextAlignmentRole:
      return RESULT_COLUMNS[static_cast<std::size_t>(index.column())].centred
                 ? QVariant(Qt::AlignCenter)
                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // The row in this model, which is the record's place in the list. It stays the same when read
    // through the proxy: a game at row 2 here that the sort shows first has view row 0 and
    // identifier "2".
    case IdentifierRole:
      return QString::number(index.row());
    case SortRole: {
      const auto row = static_cast<std::size_t>(index.row());
      const auto column = static_cast<std::size_t>(index.column());
      return sort_key((*records_)[row], row + 1, RESULT_COLUMNS[column].id,
                      cells(index.row()).at(index.column()));
    }
    default:
      return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columnCount()) return {};
  return qs(RESULT_COLUMNS[static_cast<std::size_t>(section)].heading);
}

// Compares the values of SortRole rather than the displayed texts, which are the proxy's default.
SortedResults::SortedResults(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(ResultsModel::SortRole);
}

// The sort mark is part of the heading's text, so a new order changes both the column that loses
// the mark and the one that gains it. Announcing all the headings covers both, and also a sort by
// -1, which only removes the mark.
void SortedResults::sort(int column, Qt::SortOrder order) {
  QSortFilterProxyModel::sort(column, order);
  if (sourceModel()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant SortedResults::headerData(int section, Qt::Orientation orientation, int role) const {
  // A screen reader announces the column by its heading, and the order as its description.
  if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole) {
    return QSortFilterProxyModel::headerData(section, orientation, Qt::DisplayRole);
  }
  if (orientation == Qt::Horizontal && role == Qt::AccessibleDescriptionRole) {
    if (section != sortColumn()) return {};
    return sortOrder() == Qt::AscendingOrder ? QStringLiteral("Em ordem crescente")
                                             : QStringLiteral("Em ordem decrescente");
  }
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
    return QSortFilterProxyModel::headerData(section, orientation, role);
  }
  QString text = heading(section);
  const auto i = static_cast<std::size_t>(section);
  // Only the first space becomes a line break, the same place at which _fit_columns() measures the
  // two lines, so the two have to change together. In a heading of one word that is the space
  // before the sort mark, and the mark moves to the second line. Sections beyond the end of
  // two_lines_ stay on one line.
  if (i < two_lines_.size() && two_lines_[i]) {
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space > 0) text[space] = QLatin1Char('\n');
  }
  return text;
}

QString SortedResults::heading(int section) const {
  const QString heading =
      QSortFilterProxyModel::headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
  // Without a sort the sort column is -1, so the second test keeps a section of -1 from being
  // taken for the sorted one.
  if (section != sortColumn() || section < 0) return heading;
  return heading +
         (sortOrder() == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼"));
}

void SortedResults::set_two_lines(int section, bool two_lines) {
  const auto i = static_cast<std::size_t>(section);
  if (two_lines_.size() <= i) two_lines_.resize(i + 1, false);
  // _fit_columns() calls this for every column at each fit, so an unchanged value must not make
  // the header redraw.
  if (two_lines_[i] == two_lines) return;
  two_lines_[i] = two_lines;
  emit headerDataChanged(Qt::Horizontal, section, section);
}

// Equal keys, and keys that have no order between them, fall back to the row in the source model,
// so the ranking decides a tie: in ascending order, of two games with the same sum, the one at row
// 4 comes before the one at row 9.
bool SortedResults::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(sortRole());
  const QVariant b = right.data(sortRole());
  const QPartialOrdering order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Less) return true;
  if (order == QPartialOrdering::Greater) return false;
  return left.row() < right.row();
}

// Answers tooltip events itself and shows the cell's text only where the column cuts it: a text of
// 50 px needs 56 with its margins, so a cell of 55 px gets a tooltip and one of 56 does not.
// Returning true keeps the view's own tooltip handling out.
bool ResultsTable::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.data().toString();
    const QRect cell = visualRect(index);
    // The text with the cell's margins of 3 px, as the delegate draws it.
    if (index.isValid() && fontMetrics().horizontalAdvance(text) + 6 > cell.width()) {
      QToolTip::showText(help->globalPos(), text, viewport(), cell);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  // The view's room changes with the table's size and with its vertical scroll bar coming and
  // going.
  const bool handled = QTableView::viewportEvent(event);
  if (event->type() == QEvent::Resize) emit resized();
  return handled;
}

// The signal carries no cell: show_result_details() works from the selection, which the base class
// deals with first.
void ResultsTable::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit left_double_clicked();
}

// A plain Enter and the copy key are taken here and do not reach the base class. Everything else
// goes on to the view, including Enter with Shift, Ctrl or Alt.
void ResultsTable::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter comes with the keypad modifier.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    emit enter_pressed();
    return;
  }
  // The view's own copy takes one cell's text; a game is a whole line of numbers.
  if (event->matches(QKeySequence::Copy)) {
    emit copy_requested();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ResultsTable::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  // Over the empty part of the table there is no game to act on, so no menu is asked for.
  if (!index.isValid()) return;
  // A right-click outside the selection picks the clicked row, as a left click would.
  if (!selectionModel()->isRowSelected(index.row(), {})) {
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The selection is settled before the menu opens because both actions work on it. A right-click
  // on a row that is already selected keeps the whole selection, so several games can be copied
  // from the menu.
  emit row_menu_requested(event->globalPos());
}

// The summary's text lives in the caller's variable, or in one owned by this tab when none is
// given. The menu has to be declared in the class before its two actions, since members are
// initialised in that order and the actions are created through it.
ResultsTab::ResultsTab(ActionHost& host, TextVar* summary_var, QWidget* parent)
    : QWidget(parent),
      host_(host),
      summary_var_(summary_var ? summary_var
                               : new TextVar(QStringLiteral("Nenhum evento foi gerado."), this)),
      summary_(new QLabel),
      table_(new ResultsTable),
      model_(new ResultsModel(this)),
      sorted_(new SortedResults(this)),
      row_menu_(new QMenu(this)),
      copy_action_(row_menu_->addAction(QStringLiteral("Copiar jogo"))),
      details_action_(row_menu_->addAction(QStringLiteral("Abrir detalhes"))) {
  setObjectName("results_frame");
  setProperty("plain_frame", true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  // The summary, and beside it the ways out for the games of the run: they act on this table,
  // so they stand over it.
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  summary_->setObjectName("results_summary");
  set_muted(summary_);
  bind(summary_, summary_var_);
  // A narrow window breaks the summary between its parts rather than cutting it.
  summary_->setWordWrap(true);
  // Ignored lets the label be narrower than its text asks for, so a long summary does not force
  // the window wide; height-for-width then gives it the lines it needs.
  QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Preferred);
  wrapping.setHeightForWidth(true);
  summary_->setSizePolicy(wrapping);
  top->addWidget(summary_, 1);
  export_button_ = new QPushButton(QStringLiteral("&Exportar…"));
  export_button_->setObjectName("export_button");
  print_button_ = new QPushButton(QStringLiteral("&Imprimir…"));
  print_button_->setObjectName("print_button");
  for (QPushButton* button : {export_button_, print_button_}) {
    // Both stay disabled until show_results() brings a list with at least one game.
    button->setEnabled(false);
    top->addWidget(button);
  }
  connect(export_button_, &QPushButton::clicked, this, &ResultsTab::export_results);
  connect(print_button_, &QPushButton::clicked, this, &ResultsTab::print_results);
  press_on_keys(this, export_button_, {QKeySequence(Qt::CTRL | Qt::Key_E)}, "Ctrl+E");
  press_on_keys(this, print_button_, {QKeySequence(Qt::CTRL | Qt::Key_P)}, "Ctrl+P");
  layout->addLayout(top);

  table_->setObjectName("results_tree");
  table_->setAccessibleName(QStringLiteral("Eventos gerados"));
  sorted_->setSourceModel(model_);
  table_->setModel(sorted_);
  set_up_table(table_);
  // Set after set_up_table(), so that these choices prevail. With several rows selected, copying
  // takes them all and the details only the topmost.
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  // The headings run to the table's edge when the columns are narrower than the view.
  header->setStretchLastSection(true);
  // The sorted column is marked in its heading's text (the style's own arrow would cover it).
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(20);
  // A heading narrower than its text takes two lines rather than cutting a word.
  header->setTextElideMode(Qt::ElideNone);
  header->setResizeContentsPrecision(100);
  // Until a heading is clicked the rows keep the ranking order; a click sorts by that column, a
  // second click the other way. The sorted column widens, where it must, to show its mark.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  // Turning sorting on sorts at once by the header's current indicator, so the -1 has to be in
  // place before this line.
  table_->setSortingEnabled(true);
  connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { _fit_columns(); });
  // A column dragged (or double-clicked on its edge) by the user; the view's own resizes, as its
  // last column follows the edge, are not.
  header->viewport()->installEventFilter(this);
  // A new width counts as the user's only while a mouse button is down on the headings and no fit
  // is going on. From then on _fit_columns() returns at once, and show_results() does not reset
  // the flag, so these widths outlast a new run.
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (!fitting_ && heading_pressed_) sized_by_user_ = true;
  });
  connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
          [this] { sized_by_user_ = true; });
  connect(table_, &ResultsTable::resized, this, &ResultsTab::_fit_columns);
  _fit_columns();
  layout->addWidget(table_, 1);

  connect(table_, &ResultsTable::left_double_clicked, this, &ResultsTab::show_result_details);
  connect(table_, &ResultsTable::enter_pressed, this, &ResultsTab::show_result_details);
  connect(table_, &ResultsTable::copy_requested, this, &ResultsTab::copy_selected_games);
  row_menu_->setObjectName("results_row_menu");
  copy_action_->setObjectName("results_copy");
  details_action_->setObjectName("results_details");
  copy_action_->setShortcut(QKeySequence::Copy);
  connect(copy_action_, &QAction::triggered, this, &ResultsTab::copy_selected_games);
  connect(details_action_, &QAction::triggered, this, &ResultsTab::show_result_details);
  connect(table_, &ResultsTable::row_menu_requested, row_menu_,
          [this](const QPoint& at) { row_menu_->popup(at); });
}

void ResultsTab::show_results(Results records, const QString& summary, std::int64_t event_number,
                              Date event_date) {
  // A new run shows its ranking from the first row and the first column.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Column -1 puts the proxy back in the order of its source. Doing this before the new list goes
  // in spares sorting it by the old column.
  sorted_->sort(-1);
  model_->set_results(std::move(records));
  for (QPushButton* button : {export_button_, print_button_}) {
    // The list has been moved into the model, so it is read from there, where a null list has
    // already become an empty one.
    button->setEnabled(!model_->results()->empty());
  }
  summary_var_->set(summary);
  event_number_ = event_number;
  event_date_ = event_date;
  table_->scrollToTop();
  // The fit comes before the scroll to the left edge because new widths change how far the table
  // can scroll.
  _fit_columns();
  table_->horizontalScrollBar()->setValue(0);
}

// Only watches, and lets the events through. A filter sees an event before the watched widget
// does, so the flag is already set when a drag resizes its first section.
bool ResultsTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) heading_pressed_ = true;
  if (event->type() == QEvent::MouseButtonRelease) heading_pressed_ = false;
  return QWidget::eventFilter(watched, event);
}

// Shares the view's width among the columns. Each has a least width, with the heading on two lines
// if need be, and a preferred one, with the heading on one line and no less than the width in
// RESULT_COLUMNS. If the preferred widths fit, they grow in proportion; if only the least ones
// fit, each column gets a part of the difference; otherwise the least widths stand and the table
// scrolls sideways.
void ResultsTab::_fit_columns() {
  QHeaderView* header = table_->horizontalHeader();
  if (sized_by_user_ || fitting_) return;
  // Resizing a section emits sectionResized and can make a scroll bar come or go, which resizes
  // the viewport and calls this method again. The flag stops that second call and keeps these
  // widths from counting as the user's.
  fitting_ = true;
  const int columns = static_cast<int>(RESULT_COLUMNS.size());
  std::vector<int> preferred(RESULT_COLUMNS.size());
  std::vector<int> least(RESULT_COLUMNS.size());
  std::vector<int> one_line(RESULT_COLUMNS.size());
  int preferred_sum = 0;
  int least_sum = 0;
  for (int c = 0; c < columns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    // The heading as shown, with its sort mark: on one line, or broken at its first space.
    const QString heading = sorted_->heading(c);
    const qsizetype space = heading.indexOf(QLatin1Char(' '));
    one_line[i] = heading_width(heading);
    // On two lines the longer piece decides: pieces of 50 and 30 px need 50. A heading without a
    // space cannot be broken and keeps its full width.
    const int two_lines = space < 0 ? one_line[i]
                                    : std::max(heading_width(heading.left(space)),
                                               heading_width(heading.mid(space + 1)));
    // An empty table has no cells to measure, so the headings alone set the least widths.
    const int cells = model_->rowCount() > 0 ? table_->cells_width(c) : 0;
    least[i] = std::max(two_lines, cells);
    preferred[i] = std::max({RESULT_COLUMNS[i].width, one_line[i], least[i]});
    preferred_sum += preferred[i];
    least_sum += least[i];
  }
  const int room = table_->viewport()->width();
  for (int c = 0; c < columns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    int width = least[i];
    // With a preferred width of 100, a sum of 800 and a room of 1000, the column gets 100 * 1000 /
    // 800 = 125. The division rounds down, and the stretched last column takes the pixels left
    // over.
    if (preferred_sum <= room) {
      // Wider than drawn: every column takes its share of the rest.
      width = preferred[i] * room / preferred_sum;
    } else if (least_sum < room) {
      // The room beyond the least widths is shared by how much each column still lacks: with least
      // 40, preferred 100, sums of 500 and 900 and a room of 700, the width is 40 + 60 * 200 / 400
      // = 70.
      width = least[i] + (preferred[i] - least[i]) * (room - least_sum) /
                             std::max(1, preferred_sum - least_sum);
    }
    // The heading is broken exactly when its single line does not fit; least[] has made sure that
    // each of the two pieces then does.
    sorted_->set_two_lines(c, width < one_line[i]);
    header->resizeSection(c, width);
  }
  fitting_ = false;
}

// Opens one window, for the topmost selected row as shown. selectedRows() promises no order, so
// the smallest row is searched for: from 7, 3 and 5 it takes 3. The identifier then leads from
// that view row to the record.
void ResultsTab::show_result_details() {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  int first = rows.front().row();
  for (const QModelIndex& index : rows) first = std::min(first, index.row());
  const std::size_t id = sorted_->index(first, 0).data(ResultsModel::IdentifierRole).toULongLong();
  const std::vector<ScoreRecord>& records = *model_->results();
  if (id >= records.size()) return;
  auto* window = new DetailsWindow(qs(details_text(records[id])), this->window());
  window->show();
}

// Hands over the model's own list, so the sort of the table plays no part here, unlike in
// export_results().
void ResultsTab::save_generated_games() {
  const QString name =
      ask_file_name(host_, FilePurpose::export_games, QStringLiteral("Salvar jogos gerados"),
                    QStringLiteral("Arquivo de texto (*.txt);;Todos os arquivos (*)"),
                    QStringLiteral("txt"), qs(games_file_name(event_number_, "txt")));
  if (name.isEmpty()) return;
  try {
    // The records are held by the shared list, so a run finishing meanwhile changes nothing.
    const Results records = model_->results();
    save_games(to_path(name), *records, host_.loaded_base());
    host_.show_information(
        QStringLiteral("Jogos salvos"),
        QStringLiteral("%1 jogos foram salvos com sucesso.").arg(records->size()));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao salvar"), qs(error));
  }
}

void ResultsTab::export_results() {
  const QString name =
      ask_file_name(host_, FilePurpose::export_games, QStringLiteral("Exportar jogos gerados"),
                    QStringLiteral("Planilha CSV (*.csv);;Todos os arquivos (*)"),
                    QStringLiteral("csv"), qs(games_file_name(event_number_, "csv")));
  if (name.isEmpty()) return;
  try {
    // In the order the table shows, as Ctrl+C copies.
    const std::vector<ScoreRecord> records = shown_records();
    save_results_csv(to_path(name), records, host_.loaded_base());
    // Both texts go into one arg() call, which replaces the markers in a single pass, so a "%1"
    // within the file name is left as it is.
    host_.set_status(QStringLiteral("%1 exportados para %2, na ordem da tabela.")
                         .arg(qs(count_text(static_cast<std::int64_t>(records.size()), "jogo",
                                            "jogos", Digits::grouped)),
                              name));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao exportar"), qs(error));
  }
}

// Walks the rows of the view and fetches each record by its identifier: if the game at source row
// 2 is shown first, element 0 is a copy of records[2]. Being copies, the result does not change
// with a later sort or run.
std::vector<ScoreRecord> ResultsTab::shown_records() const {
  const std::vector<ScoreRecord>& records = *model_->results();
  std::vector<ScoreRecord> shown;
  shown.reserve(records.size());
  for (int row = 0; row < sorted_->rowCount(); ++row) {
    const std::size_t id = sorted_->index(row, 0).data(ResultsModel::IdentifierRole).toULongLong();
    if (id < records.size()) shown.push_back(records[id]);
  }
  return shown;
}

void ResultsTab::print_results() {
  // In the order the table shows, as Ctrl+C copies.
  const Results records = std::make_shared<const std::vector<ScoreRecord>>(shown_records());
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  printer.setDocName(QStringLiteral("Dezamar — jogos do concurso %1").arg(event_number_));
  // The page format is set before the choice of printer. A refusal ends here, with nothing painted
  // and the status line untouched.
  if (!host_.choose_printer(printer)) return;
  try {
    const int pages =
        paint_games_sheet(printer, {event_number_, event_date_, summary_var_->get(), records});
    host_.set_status(
        QStringLiteral("%1 enviados para impressão em %2.")
            .arg(qs(count_text(static_cast<std::int64_t>(records->size()), "jogo", "jogos")),
                 qs(count_text(pages, "página", "páginas"))));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao imprimir"), qs(error));
  }
}

// An empty selection leaves the clipboard as it was. The indexes belong to the proxy, so sorting
// by row gives the order on screen whatever the order of the clicks: rows 4 and 1 are copied as 1,
// then 4.
void ResultsTab::copy_selected_games() {
  QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  const std::vector<ScoreRecord>& records = *model_->results();
  std::vector<ScoreRecord> selected;
  selected.reserve(static_cast<std::size_t>(rows.size()));
  for (const QModelIndex& index : rows) {
    // The view row served for the order only; the record itself is found by its row in the source
    // model.
    const std::size_t id = index.data(ResultsModel::IdentifierRole).toULongLong();
    if (id < records.size()) selected.push_back(records[id]);
  }
  QGuiApplication::clipboard()->setText(qs(saved_games_text(selected)));
}

}  // namespace dezamar::ui
