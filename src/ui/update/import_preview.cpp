/*
 * Builds a dialog that sets out an import plan before it is carried out: a line with the counts,
 * then a table each for the new draws, the conflicts and the refused rows. The constructor does it
 * all in one pass: it sizes the tables from the plan, fills them, boxes them and adds the buttons.
 * The widgets keep their own texts, so nothing refers back to the plan afterwards. The dialog's
 * answer is its accept or reject result; nothing here touches the base.
 */
#include "ui/update/import_preview.hpp"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/format.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

struct Column {
  const char* heading;
  int width;  // 0: takes the rest of the width
};

// The rows are counted but hold no items yet, so the caller must fill them with set_cell. The
// order of `columns` gives the column indexes used there.
QTableWidget* make_table(const char* name, std::initializer_list<Column> columns, int rows) {
  auto* table = new QTableWidget(rows, static_cast<int>(columns.size()));
  table->setObjectName(name);
  set_table_style(table);
  set_up_table(table);
  QStringList headings;
  for (const Column& c : columns) headings.append(QString::fromUtf8(c.heading));
  table->setHorizontalHeaderLabels(headings);
  QHeaderView* header = table->horizontalHeader();
  header->setHighlightSections(false);
  int section = 0;
  for (const Column& c : columns) {
    if (c.width > 0) {
      // The given width is a minimum: with 70 asked for, a heading that needs 84 gets 84 and is
      // not cut.
      header->resizeSection(section, std::max(c.width, heading_width(headings[section])));
    } else {
      header->setSectionResizeMode(section, QHeaderView::Stretch);
    }
    ++section;
  }
  return table;
}

// The table takes ownership of the item. The tooltip repeats the text because a narrow cell shows
// it cut short.
void set_cell(QTableWidget* table, int row, int column, const QString& text,
              Qt::Alignment alignment = Qt::AlignCenter) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment);
  item->setToolTip(text);
  table->setItem(row, column, item);
}

// A titled box holding one table; hidden when the table has no row, unless `always`.
LabelledFrame* section(const QString& title, QTableWidget* table, bool always = false) {
  auto* box = new LabelledFrame(title, 10);
  auto* layout = new QVBoxLayout(box->body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table);
  table->setAccessibleName(title);
  box->setVisible(always || table->rowCount() > 0);
  return box;
}

// The table as high as its first rows, the new draws taking the rest of the dialog.
void fit_to_first_rows(QTableWidget* table) {
  constexpr int SHOWN_ROWS = 4;
  const int rows = std::min(SHOWN_ROWS, table->rowCount());
  // Two rows give room for 2, nine rows for 4, and the rest are reached by scrolling. The scroll
  // bar's height is counted even while it is not shown, so that it does not cover the last row
  // when it appears.
  table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                        rows * table->verticalHeader()->defaultSectionSize() +
                        table->horizontalScrollBar()->sizeHint().height() +
                        2 * table->frameWidth());
}

QString row_text(std::size_t row) {
  return row == 0 ? QStringLiteral("—") : QString::number(row);
}

}  // namespace

// The row counts come from the same plan lists that the loops below index, so each table row has
// its entry. The widgets are made without a parent and get one when they enter a layout.
ImportPreview::ImportPreview(const ImportPlan& plan, const QString& file_name, ImportFormat format,
                             QWidget* parent)
    : QDialog(parent),
      overview_(new QLabel),
      overview_box_(new LabelledFrame(file_name + QStringLiteral(" (") + qs(format_name(format)) +
                                      QStringLiteral(")"))),
      added_(make_table("import_added", {{"Concurso", 110}, {"Data", 120}, {"15 dezenas", 0}},
                        static_cast<int>(plan.added.size()))),
      conflicts_(make_table("import_conflicts", {{"Linha", 70}, {"Concurso", 110}, {"Motivo", 0}},
                            static_cast<int>(plan.conflicts.size()))),
      refused_(make_table("import_refused", {{"Linha", 70}, {"Motivo", 0}},
                          static_cast<int>(plan.refused.size()))) {
  setObjectName("import_preview");
  setWindowTitle(QStringLiteral("Importar resultados"));
  setProperty("plain_frame", true);
  resize(1040, 700);

  for (int r = 0; r < added_->rowCount(); ++r) {
    const RealEvent& e = plan.added[static_cast<std::size_t>(r)];
    set_cell(added_, r, 0, QString::number(e.event_number));
    set_cell(added_, r, 1, qs(iso_text(e.event_date)));
    set_cell(added_, r, 2, qs(numbers_text(e.numbers)), Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (int r = 0; r < conflicts_->rowCount(); ++r) {
    const ConflictRow& c = plan.conflicts[static_cast<std::size_t>(r)];
    set_cell(conflicts_, r, 0, row_text(c.row));
    set_cell(conflicts_, r, 1, QString::number(c.event_number));
    set_cell(conflicts_, r, 2, qs(c.reason), Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (int r = 0; r < refused_->rowCount(); ++r) {
    const RefusedRow& f = plan.refused[static_cast<std::size_t>(r)];
    set_cell(refused_, r, 0, row_text(f.row));
    set_cell(refused_, r, 1, qs(f.reason), Qt::AlignLeft | Qt::AlignVCenter);
  }

  const auto count = [](std::size_t n, const char* one, const char* many) {
    return qs(count_text(static_cast<std::int64_t>(n), one, many));
  };
  overview_box_->setObjectName("import_file_box");
  overview_->setObjectName("import_overview");
  overview_->setTextFormat(Qt::PlainText);
  overview_->setWordWrap(true);
  // The four-argument form of arg fills the places in one pass, so a percent sign inside one of
  // the texts is not taken for a place. "já na base" is given twice because it reads the same for
  // one and for many.
  overview_->setText(QStringLiteral("%1 • %2 • %3 • %4")
                         .arg(count(plan.added.size(), "concurso novo", "concursos novos"),
                              count(plan.already_present, "já na base", "já na base"),
                              count(plan.conflicts.size(), "conflito", "conflitos"),
                              count(plan.refused.size(), "linha recusada", "linhas recusadas")));
  auto* overview_layout = new QVBoxLayout(overview_box_->body());
  overview_layout->setContentsMargins(0, 0, 0, 0);
  overview_layout->addWidget(overview_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(10);
  layout->addWidget(overview_box_);
  // `true` keeps this box on screen with no new draws, since it then carries the line that says
  // so.
  LabelledFrame* added_box = section(QStringLiteral("Concursos novos"), added_, true);
  if (plan.added.empty()) {
    // No empty table: a line says why there is nothing to include.
    added_->hide();
    auto* none = new QLabel(QStringLiteral("Nenhum concurso novo para incluir."));
    none->setObjectName("import_nothing_new");
    set_muted(none);
    added_box->body()->layout()->addWidget(none);
  }
  // With new draws their box takes the spare height. Without them it keeps its own height, and the
  // stretch added after the boxes takes the rest, so the boxes stay together at the top.
  layout->addWidget(added_box, plan.added.empty() ? 0 : 1);
  for (QTableWidget* table : {conflicts_, refused_}) {
    // A reason is one sentence on one line: its column is as wide as the longest, scrolled
    // sideways when the dialog is narrower, and never wider than the dialog needs.
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(table->columnCount() - 1, QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // Scrolling by whole columns would jump over a long reason; by pixel it can be read through to
    // its end.
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    fit_to_first_rows(table);
  }
  layout->addWidget(section(QStringLiteral("Conflitos com a base"), conflicts_));
  layout->addWidget(section(QStringLiteral("Linhas recusadas"), refused_));
  if (plan.added.empty()) layout->addStretch(1);

  auto* buttons = new QDialogButtonBox;
  const std::size_t n = plan.added.size();
  include_ = buttons->addButton(
      QStringLiteral("Incluir ") +
          qs(count_text(static_cast<std::int64_t>(n), "concurso", "concursos", Digits::grouped)),
      QDialogButtonBox::AcceptRole);
  include_->setObjectName("import_include");
  include_->setEnabled(n > 0);
  // With nothing to include the only way on is to close.
  include_->setVisible(n > 0);
  set_accent(include_);
  // With n = 0 this is the "Fechar" button and also the default, so Enter closes the dialog;
  // otherwise Enter includes the draws.
  cancel_ = buttons->addButton(n > 0 ? QStringLiteral("Cancelar") : QStringLiteral("Fechar"),
                               QDialogButtonBox::RejectRole);
  cancel_->setObjectName("import_cancel");
  (n > 0 ? include_ : cancel_)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

}  // namespace dezamar::ui
