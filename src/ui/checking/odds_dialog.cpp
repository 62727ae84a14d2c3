/*
 * Shows a table of bet sizes with their odds and costs, and lets the user change the price that
 * the costs are worked out from. The price lives in BaseController: the dialog keeps no copy and
 * reads it back whenever it fills the field or the table. A press on the apply button goes through
 * read_price and set_game_price, after which the field and the table are written again from the
 * controller. Errors on the way are shown through ActionHost and leave the dialog open.
 */
#include "ui/checking/odds_dialog.hpp"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "analysis/bets.hpp"
#include "analysis/distributions.hpp"
#include "base/format.hpp"
#include "base/price.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

// The table gets one row per bet size with both ends counted: sizes 15 to 20 make 20 - 15 + 1 = 6
// rows.
OddsDialog::OddsDialog(ActionHost& host, BaseController& base, QWidget* parent)
    : QDialog(parent),
      host_(host),
      base_(base),
      price_(new QLineEdit),
      apply_(new QPushButton(QStringLiteral("&APLICAR"))),
      table_(
          new QTableWidget(MAX_BET_SIZE - GAME_SIZE + 1, static_cast<int>(ODDS_HEADINGS.size()))) {
  setObjectName("odds_dialog");
  setWindowTitle(QStringLiteral("Chances e custos das apostas"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(10);

  auto* row = new QGridLayout;
  row->setHorizontalSpacing(8);
  price_->setObjectName("game_price");
  price_->setMaximumWidth(120);
  price_->setText(qs(price_text(base_.game_price())));
  row->addWidget(field_label(QStringLiteral("Preço de um jogo de 15 dezenas (R$)"), price_, 'P'), 0,
                 0);
  row->addWidget(price_, 0, 1);
  apply_->setObjectName("apply_price");
  row->addWidget(apply_, 0, 2);
  row->setColumnStretch(3, 1);
  layout->addLayout(row);

  table_->setObjectName("odds_table");
  set_table_style(table_);
  set_up_table(table_);
  QStringList headings;
  for (std::string_view heading : ODDS_HEADINGS) headings.append(qs(heading));
  table_->setHorizontalHeaderLabels(headings);
  QHeaderView* header = table_->horizontalHeader();
  header->setHighlightSections(false);
  // Wide enough for the costs of 20 numbers and the longest "1 em X"; the whole table in sight.
  constexpr int WIDTHS[] = {80, 80, 130, 140, 130, 120, 120, 120};
  // The sum takes the sizes read back from the header, which may hold a section wider than asked.
  // WIDTHS is indexed by column and has eight entries, so a ninth heading would need a ninth
  // width.
  int width = 0;
  for (int c = 0; c < table_->columnCount(); ++c) {
    header->resizeSection(c, std::max(WIDTHS[c], heading_width(headings[c])));
    width += header->sectionSize(c);
  }
  // Set after the widths are summed, so that a stretched last column does not enter the minimum
  // width.
  header->setStretchLastSection(true);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setMinimumWidth(width + 2 * table_->frameWidth() + 4);
  table_->setMinimumHeight(header->sizeHint().height() +
                           table_->rowCount() * table_->verticalHeader()->defaultSectionSize() +
                           2 * table_->frameWidth() + 8);
  layout->addWidget(table_);

  auto* note = new QLabel(
      QStringLiteral("Chance de a aposta ter pelo menos um jogo com cada número de acertos, entre "
                     "os ") +
      qs(grouped(ALL_GAMES)) +
      QStringLiteral(" resultados possíveis. Uma aposta de N dezenas vale todos os seus jogos de "
                     "15 e custa o preço de cada um."));
  note->setObjectName("odds_note");
  note->setWordWrap(true);
  set_muted(note);
  layout->addWidget(note);

  auto* buttons = new QDialogButtonBox;
  QPushButton* close = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
  close->setObjectName("close_odds");
  // A button in a dialog is auto-default unless told otherwise, and Enter in the price field could
  // then press it and close the dialog.
  close->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(apply_, &QPushButton::clicked, this, &OddsDialog::apply_price);
  press_on_enter(price_, apply_);
  // Enter applies the price rather than closing the dialog.
  apply_->setAutoDefault(false);
  fill_table();
}

// Rewrites the cells from the controller's current price, so it can run again after a change. Size
// 15 lands in row 0 and size 17 in row 2.
void OddsDialog::fill_table() {
  for (int size = GAME_SIZE; size <= MAX_BET_SIZE; ++size) {
    const std::vector<std::string> cells = odds_cells(size, base_.game_price());
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(qs(cells[c]));
      item->setTextAlignment(Qt::AlignCenter);
      // The table owns the item and deletes the one it replaces, so a refill leaks nothing.
      table_->setItem(size - GAME_SIZE, static_cast<int>(c), item);
    }
  }
}

void OddsDialog::apply_price() {
  std::int64_t price = 0;
  try {
    price = read_price(price_->text().toStdString());
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Preço de um jogo"), qs(error));
    // The refused text gives way to the price still in force; the table needs no refill, since no
    // price changed.
    price_->setText(qs(price_text(base_.game_price())));
    return;
  }
  try {
    base_.set_game_price(price);
  } catch (const std::exception& error) {
    // The price holds for this session even when the settings file cannot keep it.
    host_.show_error(QStringLiteral("Erro ao salvar"),
                     QStringLiteral("O preço vale até fechar o programa, mas não pôde ser "
                                    "lembrado:\n") +
                         qs(error));
  }
  // Reached after a failed save as well, so the field and the costs follow whatever price the
  // controller now holds.
  price_->setText(qs(price_text(base_.game_price())));
  fill_table();
}

}  // namespace dezamar::ui
