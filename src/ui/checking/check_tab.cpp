#include "ui/checking/check_tab.hpp"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <exception>

#include "base/error.hpp"
#include "base/event.hpp"
#include "checking/check.hpp"
#include "ui/checking/saved_games_check.hpp"
#include "ui/session/action_host.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

constexpr int LEFT_ALIGNED_COLUMN = 4;  // the draw's numbers

}  // namespace

CheckTab::CheckTab(ActionHost& host, TextVar* numbers_var, TextVar* summary_var, QWidget* parent)
    : QWidget(parent),
      host_(host),
      numbers_var_(numbers_var ? numbers_var : new TextVar({}, this)),
      summary_var_(
          summary_var
              ? summary_var
              : new TextVar(QStringLiteral("Aguardando um evento para conferência."), this)),
      numbers_(new QLineEdit),
      button_(new QPushButton(QStringLiteral("CONFERIR NA BASE"))),
      summary_(new QLabel),
      table_(new QTableWidget(0, static_cast<int>(CHECK_HEADINGS.size()))),
      saved_games_(new SavedGamesCheck(host)) {
  setObjectName("check_frame");
  setProperty("plain_frame", true);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setHorizontalSpacing(0);
  layout->setVerticalSpacing(0);

  auto* box = new LabelledFrame(QStringLiteral("Evento para conferência"), 12);
  box->setObjectName("check_box");
  auto* row = new QGridLayout(box->body());
  row->setContentsMargins(0, 0, 0, 0);
  row->setHorizontalSpacing(0);
  QLabel* label = field_label(QStringLiteral("Informe 15 dezenas"), numbers_, 'I');
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(label, 0, 0);
  numbers_->setObjectName("check_numbers");
  bind(numbers_, numbers_var_);
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
  row->addWidget(numbers_, 0, 2);
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
  button_->setObjectName("check_button");
  set_accent(button_);
  row->addWidget(button_, 0, 4);
  row->setColumnStretch(2, 1);
  layout->addWidget(box, 0, 0);

  summary_->setObjectName("check_summary");
  set_muted(summary_);
  bind(summary_, summary_var_);
  layout->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
  layout->addWidget(summary_, 2, 0);
  layout->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);

  table_->setObjectName("check_tree");
  table_->setAccessibleName(QStringLiteral("Resultado da conferência"));
  QStringList headings;
  for (std::string_view heading : CHECK_HEADINGS) headings.append(qs(heading));
  table_->setHorizontalHeaderLabels(headings);
  set_up_table(table_);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* header = table_->horizontalHeader();
  // The last column, the draw's numbers, runs to the table's edge, and its heading with it.
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  // As in the results table, a heading wider than its column in a fallback family widens it.
  for (std::size_t i = 0; i < CHECK_WIDTHS.size(); ++i) {
    const int section = static_cast<int>(i);
    const QString heading = qs(CHECK_HEADINGS[i]);
    header->resizeSection(section, std::max(CHECK_WIDTHS[i], heading_width(heading)));
  }
  // However small the window, the rows of 11, 12 and 13 hits stay in sight.
  table_->setMinimumHeight(header->sizeHint().height() +
                           3 * table_->verticalHeader()->defaultSectionSize() +
                           2 * table_->frameWidth() + 4);
  layout->addWidget(table_, 4, 0);
  layout->addItem(new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 0);
  saved_games_->setObjectName("games_check_box");
  layout->addWidget(saved_games_, 6, 0);
  layout->setRowStretch(4, 2);
  layout->setRowStretch(6, 3);
  layout->setColumnStretch(0, 1);

  connect(button_, &QPushButton::clicked, this, &CheckTab::check_event);
  press_on_enter(numbers_, button_);
}

void CheckTab::check_event() {
  std::int64_t last_number = 0;
  try {
    last_number = host_.reread_base_before_action();
  } catch (const std::exception& error) {
    show_reread_failure(host_, error);
    return;
  }

  Combination game{};
  try {
    game = parse_numbers(numbers_var_->get().toStdString());
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Conferir evento"), qs(error));
    return;
  }

  const std::shared_ptr<const Stats> stats = host_.current_stats();
  static const std::vector<EventRecord> no_events;
  const CheckResult result = check_game(game, stats ? stats->events : no_events, last_number);

  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(result.rows.size()));
  for (std::size_t r = 0; r < result.rows.size(); ++r) {
    for (std::size_t c = 0; c < result.rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(qs(result.rows[r][c]));
      item->setTextAlignment(static_cast<int>(c) == LEFT_ALIGNED_COLUMN
                                 ? Qt::AlignLeft | Qt::AlignVCenter
                                 : Qt::AlignCenter);
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  summary_var_->set(qs(result.summary));
}

}  // namespace dezamar::ui
