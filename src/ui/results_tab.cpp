#include "ui/results_tab.hpp"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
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

}  // namespace

ResultsModel::ResultsModel(QObject* parent)
    : QAbstractTableModel(parent), records_(std::make_shared<std::vector<ScoreRecord>>()) {}

void ResultsModel::set_results(Results records) {
  beginResetModel();
  records_ = records ? std::move(records) : std::make_shared<std::vector<ScoreRecord>>();
  cells_.assign(records_->size(), QStringList());
  endResetModel();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(records_->size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(RESULT_COLUMNS.size());
}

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
    case IdentifierRole:
      return QString::number(index.row());
    default:
      return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columnCount()) return {};
  return qs(RESULT_COLUMNS[static_cast<std::size_t>(section)].heading);
}

void ResultsTable::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit left_double_clicked();
}

ResultsTab::ResultsTab(ActionHost& host, TextVar* summary_var, QWidget* parent)
    : QWidget(parent),
      host_(host),
      summary_var_(summary_var ? summary_var
                               : new TextVar(QStringLiteral("Nenhum evento foi gerado."), this)),
      summary_(new QLabel),
      table_(new ResultsTable),
      model_(new ResultsModel(this)) {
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
  table_->setModel(model_);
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
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  header->setMinimumSectionSize(20);
  // The widths were drawn for "Segoe UI"; where a fallback family writes a heading wider, the
  // column grows so that no heading is cut off.
  for (std::size_t i = 0; i < RESULT_COLUMNS.size(); ++i) {
    const int section = static_cast<int>(i);
    const QString heading = qs(RESULT_COLUMNS[i].heading);
    header->resizeSection(section, std::max(RESULT_COLUMNS[i].width, heading_width(heading)));
  }
  layout->addWidget(table_, 1);

  connect(table_, &ResultsTable::left_double_clicked, this, &ResultsTab::show_result_details);
}

void ResultsTab::show_results(Results records, const QString& summary) {
  model_->set_results(std::move(records));
  summary_var_->set(summary);
}

void ResultsTab::show_result_details() {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  int first = rows.front().row();
  for (const QModelIndex& index : rows) first = std::min(first, index.row());
  const std::size_t id = model_->index(first, 0).data(ResultsModel::IdentifierRole).toULongLong();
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
    save_games(to_path(name), *records);
    host_.show_information(
        QStringLiteral("Jogos salvos"),
        QStringLiteral("%1 jogos foram salvos com sucesso.").arg(records->size()));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao salvar"), qs(error));
  }
}

}  // namespace dezamar::ui
