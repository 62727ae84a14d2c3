/*
 * Shows the ranked games of a run in a sortable table, opens the details of a selected game and
 * saves the games to a text file. Records come in through show_results as one shared list, which
 * the model holds and turns into cell texts row by row on demand. A sorting proxy sits between
 * model and table, so row numbers seen in the view differ from ranks once a heading is clicked.
 * Code that needs a record therefore asks the proxy for the model's identifier, while saving reads
 * the model directly and keeps the ranking order.
 */
#include "ui/results_tab.hpp"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "generation/results_text.hpp"
#include "ui/action_host.hpp"
#include "ui/details_window.hpp"
#include "ui/holders.hpp"
#include "ui/text.hpp"
#include "ui/theme.hpp"

namespace dezamar::ui {

namespace {

constexpr int ROW_HEIGHT = 28;

// The value a column sorts by: the record's own number, or the cell's text where the column
// holds a text (the phase, the numbers, the 11–22 rule, the quadrant counts).
QVariant sort_key(const ScoreRecord& record, std::size_t position, std::string_view column,
                  const QString& cell) {
  // Numbers go back as numbers because their texts would sort wrongly: as text "10" comes before
  // "9". The position is cast to qulonglong, an integer type QVariant can compare as a number.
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
  // Any column not named above sorts by its cell text, so a new numeric column needs its own line
  // here.
  return cell;
}

}  // namespace

// Starts with an empty list instead of a null pointer, so rowCount and results() can be
// dereferenced before the first run.
ResultsModel::ResultsModel(QObject* parent)
    : QAbstractTableModel(parent), records_(std::make_shared<std::vector<ScoreRecord>>()) {}

void ResultsModel::set_results(Results records) {
  beginResetModel();
  // A null argument becomes an empty list, which keeps records_ non-null for every reader.
  records_ = records ? std::move(records) : std::make_shared<std::vector<ScoreRecord>>();
  // The cache must have one slot per record, since cells() indexes it by row without a check.
  // Replacing it inside the reset also drops the texts of the previous run.
  cells_.assign(records_->size(), QStringList());
  endResetModel();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a cell is asked for its children; a flat table has none, so the answer is
  // zero.
  return parent.isValid() ? 0 : static_cast<int>(records_->size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(RESULT_COLUMNS.size());
}

const QStringList& ResultsModel::cells(int row) const {
  QStringList& cached = cells_[static_cast<std::size_t>(row)];
  // An empty list marks a row not made yet. The reference returned stays good only until
  // set_results replaces the cache.
  if (cached.isEmpty()) {
    // Rows count from 0 and ranks from 1, so row 0 is written as position 1.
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
    case IdentifierRole:
      // The row here is the source row, which equals the index in records_ however the proxy has
      // sorted the view.
      return QString::number(index.row());
    case SortRole: {
      const auto row = static_cast<std::size_t>(index.row());
      const auto column = static_cast<std::size_t>(index.column());
      // The cell text is passed for every column, so asking for a sort key also fills the row's
      // cache, even where the key is a number.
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

SortedResults::SortedResults(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(ResultsModel::SortRole);
}

void SortedResults::sort(int column, Qt::SortOrder order) {
  QSortFilterProxyModel::sort(column, order);
  // The mark leaves one heading and appears on another, so the whole range is announced for
  // repainting. Without a source model there are no headings to announce.
  if (sourceModel()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant SortedResults::headerData(int section, Qt::Orientation orientation, int role) const {
  QVariant heading = QSortFilterProxyModel::headerData(section, orientation, role);
  // In ranking order sortColumn() is -1, which matches no section, so no heading carries a mark.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section != sortColumn()) {
    return heading;
  }
  return heading.toString() +
         (sortOrder() == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼"));
}

// Both indexes belong to the source model, so their rows are ranks. Values that are equal, or that
// cannot be ordered against each other, fall back to the row: with equal keys, row 3 counts as
// less than row 7.
bool SortedResults::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = left.data(sortRole());
  const QVariant b = right.data(sortRole());
  const QPartialOrdering order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Less) return true;
  if (order == QPartialOrdering::Greater) return false;
  return left.row() < right.row();
}

void ResultsTable::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // The signal carries no row: the handler reads the selection, so it is sent after the view has
  // dealt with the click.
  if (event->button() == Qt::LeftButton) emit left_double_clicked();
}

void ResultsTable::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter comes with the keypad modifier.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Returning here keeps the view from also acting on the key. Enter with Ctrl, Shift or Alt
    // does not get this far and goes to the base class.
    event->accept();
    emit enter_pressed();
    return;
  }
  QTableView::keyPressEvent(event);
}

// The label and the table are created without a parent and become children of the tab when the
// layout takes them. The models, and the text variable made when none is given, have the tab as
// parent from the start.
ResultsTab::ResultsTab(ActionHost& host, TextVar* summary_var, QWidget* parent)
    : QWidget(parent),
      host_(host),
      summary_var_(summary_var ? summary_var
                               : new TextVar(QStringLiteral("Nenhum evento foi gerado."), this)),
      summary_(new QLabel),
      table_(new ResultsTable),
      model_(new ResultsModel(this)),
      sorted_(new SortedResults(this)) {
  setObjectName("results_frame");
  setProperty("plain_frame", true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  summary_->setObjectName("results_summary");
  set_muted(summary_);
  bind(summary_, summary_var_);
  layout->addWidget(summary_);

  table_->setObjectName("results_tree");
  sorted_->setSourceModel(model_);
  // The header has no sections until the table has a model with columns, so this must come before
  // the resizeSection calls below.
  table_->setModel(sorted_);
  table_->setFont(QFont(QString::fromUtf8(TABLE_FAMILY), 10));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->setShowGrid(false);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
  table_->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  // The headings run to the table's edge when the columns are narrower than the view.
  header->setStretchLastSection(true);
  // The sorted column is marked in its heading's text (the style's own arrow would cover it).
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(20);
  // The widths were drawn for "Segoe UI"; where a fallback family writes a heading wider, the
  // column grows so that no heading is cut off.
  for (std::size_t i = 0; i < RESULT_COLUMNS.size(); ++i) {
    const int section = static_cast<int>(i);
    const QString heading = qs(RESULT_COLUMNS[i].heading);
    // The larger width wins: a column drawn at 60 whose heading needs 74 becomes 74, and one drawn
    // at 90 stays 90.
    header->resizeSection(section, std::max(RESULT_COLUMNS[i].width, heading_width(heading)));
  }
  // Until a heading is clicked the rows keep the ranking order; a click sorts by that column, a
  // second click the other way. The sorted column widens, where it must, to show its mark.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  // Enabling sorting sorts at once by the header's current section, so the indicator has to be
  // cleared to -1 first or the table would open sorted by a column.
  table_->setSortingEnabled(true);
  // Connected after sorting is enabled, so the table's own slot has already sorted the proxy and
  // the heading read here includes its new mark.
  connect(header, &QHeaderView::sortIndicatorChanged, this, [header, this](int section) {
    if (section < 0) return;
    const QString heading =
        sorted_->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    // The column only grows: at 80 with a marked heading that needs 92 it becomes 92, and it stays
    // there when another column is sorted.
    header->resizeSection(section, std::max(header->sectionSize(section), heading_width(heading)));
  });
  layout->addWidget(table_, 1);

  connect(table_, &ResultsTable::left_double_clicked, this, &ResultsTab::show_result_details);
  connect(table_, &ResultsTable::enter_pressed, this, &ResultsTab::show_result_details);
}

void ResultsTab::show_results(Results records, const QString& summary) {
  // A new run shows its ranking from the first row and the first column.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Column -1 returns the proxy to the source order. Doing it before the records change spares
  // sorting the new games by the old column.
  sorted_->sort(-1);
  model_->set_results(std::move(records));
  summary_var_->set(summary);
  table_->scrollToTop();
  table_->horizontalScrollBar()->setValue(0);
}

void ResultsTab::show_result_details() {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  int first = rows.front().row();
  // The selection lists its rows in no promised order, so the topmost one in the view is searched
  // for.
  for (const QModelIndex& index : rows) first = std::min(first, index.row());
  // The view row must be translated: if sorting put the game of source row 41 on top, view row 0
  // yields "41" and so records[41], not records[0].
  const std::size_t id = sorted_->index(first, 0).data(ResultsModel::IdentifierRole).toULongLong();
  const std::vector<ScoreRecord>& records = *model_->results();
  if (id >= records.size()) return;
  auto* window = new DetailsWindow(qs(details_text(records[id])), this->window());
  window->show();
}

void ResultsTab::save_generated_games() {
  QString name = host_.ask_save_file_name(
      QStringLiteral("Salvar jogos gerados"),
      QStringLiteral("Arquivo de texto (*.txt);;Todos os arquivos (*)"), QStringLiteral("txt"));
  if (name.isEmpty()) return;
  // The default extension, whatever dialog answered.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".txt");
  try {
    // The records are held by the shared list, so a run finishing meanwhile changes nothing.
    const Results records = model_->results();
    // The success message follows only if this returns normally; an exception from the path
    // conversion or the writing ends in the error box instead.
    save_games(to_path(name), *records);
    host_.show_information(
        QStringLiteral("Jogos salvos"),
        QStringLiteral("%1 jogos foram salvos com sucesso.").arg(records->size()));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao salvar"), qs(error));
  }
}

}  // namespace dezamar::ui
