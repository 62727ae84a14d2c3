/*
 * Checks a typed game against the loaded draws and shows the outcome as table rows and a summary
 * line. The constructor builds the form and connects its button to check_event, which does the
 * work on each press: it rereads the base, parses the text, calls check_game and refills the
 * table. A failure in either of the first two steps ends the check with a message, and the table
 * and the summary then keep the previous outcome.
 */
#include "ui/check_tab.hpp"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <exception>

#include "base/error.hpp"
#include "base/event.hpp"
#include "checking/check.hpp"
#include "ui/action_host.hpp"

namespace dezamar::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr int ROW_HEIGHT = 28;
constexpr int LEFT_ALIGNED_COLUMN = 4;  // the draw's numbers

}  // namespace

// The widgets are made without a parent; adding them to the layouts below hands them to the box or
// to the tab, which then delete them.
CheckTab::CheckTab(ActionHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      numbers_(new QLineEdit),
      button_(new QPushButton(QStringLiteral("CONFERIR NA BASE"))),
      summary_(new QLabel(QStringLiteral("Aguardando um evento para conferência."))),
      table_(new QTableWidget(0, static_cast<int>(CHECK_HEADINGS.size()))) {
  setObjectName("check_frame");
  setProperty("plain_frame", true);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setHorizontalSpacing(0);
  layout->setVerticalSpacing(0);

  auto* box = new QGroupBox(QStringLiteral("Evento para conferência"));
  box->setObjectName("check_box");
  auto* row = new QGridLayout(box);
  row->setContentsMargins(12, 12, 12, 12);
  row->setHorizontalSpacing(0);
  auto* label = new QLabel(QStringLiteral("Informe 15 dezenas"));
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(label, 0, 0);
  numbers_->setObjectName("check_numbers");
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
  row->addWidget(numbers_, 0, 2);
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
  button_->setObjectName("check_button");
  button_->setProperty("accent", true);
  row->addWidget(button_, 0, 4);
  row->setColumnStretch(2, 1);
  layout->addWidget(box, 0, 0);

  summary_->setObjectName("check_summary");
  summary_->setProperty("muted", true);
  summary_->setContentsMargins(0, 8, 0, 8);
  layout->addWidget(summary_, 1, 0);

  table_->setObjectName("check_tree");
  QStringList headings;
  for (std::string_view heading : CHECK_HEADINGS)
    headings.append(q(heading));
  table_->setHorizontalHeaderLabels(headings);
  table_->setFont(QFont(QStringLiteral("Consolas"), 10));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setShowGrid(false);
  table_->setWordWrap(false);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
  table_->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
  QHeaderView* header = table_->horizontalHeader();
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  // Widths are matched to the headings by index, so CHECK_WIDTHS must keep the order of
  // CHECK_HEADINGS.
  for (std::size_t i = 0; i < CHECK_WIDTHS.size(); ++i) {
    header->resizeSection(static_cast<int>(i), CHECK_WIDTHS[i]);
  }
  layout->addWidget(table_, 2, 0);
  // The table's row takes the spare height, while the form and the summary keep their own.
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(0, 1);

  connect(button_, &QPushButton::clicked, this, &CheckTab::check_event);
}

void CheckTab::check_event() {
  std::int64_t last_number = 0;
  try {
    // The reread comes before the text is parsed, so a base that can't be read is reported even
    // when the numbers are wrong too. Its result is the draw number that check_game receives
    // further down.
    last_number = host_.reread_base_before_action();
  } catch (const std::exception& error) {
    show_reread_failure(host_, QString::fromUtf8(error.what()));
    return;
  }

  Combination game{};
  try {
    game = parse_numbers(numbers_->text().toStdString());
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Conferir evento"), QString::fromUtf8(error.what()));
    return;
  }

  // Fetched after the reread, and held in a shared_ptr so that the events outlive the check. With
  // no stats loaded, check_game gets an empty list instead.
  const std::shared_ptr<const Stats> stats = host_.current_stats();
  static const std::vector<EventRecord> no_events;
  const CheckResult result = check_game(game, stats ? stats->events : no_events, last_number);

  // Going through zero rows deletes the items of the last check, so none of them can remain in a
  // cell that the new result leaves unset.
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(result.rows.size()));
  for (std::size_t r = 0; r < result.rows.size(); ++r) {
    for (std::size_t c = 0; c < result.rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(q(result.rows[r][c]));
      item->setTextAlignment(static_cast<int>(c) == LEFT_ALIGNED_COLUMN
                                 ? Qt::AlignLeft | Qt::AlignVCenter
                                 : Qt::AlignCenter);
      // The table takes ownership of the item.
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  summary_->setText(q(result.summary));
}

}  // namespace dezamar::ui
