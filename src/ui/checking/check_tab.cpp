/*
 * Takes a typed bet and either checks it against a freshly loaded base or expands it into games to
 * save, export or copy. The text is read through numbers_var_ and parsed anew for each command, so
 * no parsed bet is kept between them. A check runs inside base_.with_fresh_base and ends in _show,
 * which sets the columns, fills the rows, writes the summary and then fits the table's height. The
 * expansion commands start from typed_bet, which reports bad input itself. The odds dialog and the
 * saved games panel work on their own, with the same host and base controller.
 */
#include "ui/checking/check_tab.hpp"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <exception>

#include "analysis/bets.hpp"
#include "base/error.hpp"
#include "base/event.hpp"
#include "base/file_choice.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "checking/check.hpp"
#include "ui/checking/odds_dialog.hpp"
#include "ui/checking/saved_games_check.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

const QString EXPAND_TITLE = QStringLiteral("Desdobramento");

}  // namespace

// Either variable may be null: the tab then makes its own, so the other methods use both without a
// null check. A summary variable passed in keeps its text, since the waiting message belongs to
// the one made here.
CheckTab::CheckTab(ActionHost& host, BaseController& base, TextVar* numbers_var,
                   TextVar* summary_var, QWidget* parent)
    : QWidget(parent),
      host_(host),
      base_(base),
      numbers_var_(numbers_var ? numbers_var : new TextVar({}, this)),
      summary_var_(
          summary_var
              ? summary_var
              : new TextVar(QStringLiteral("Aguardando um evento para conferência."), this)),
      numbers_(new QLineEdit),
      button_(new QPushButton(QStringLiteral("CONFERIR NA &BASE"))),
      expand_(new QPushButton(QStringLiteral("&Desdobramento"))),
      odds_(new QPushButton(QStringLiteral("C&hances e custos"))),
      summary_(new QLabel),
      table_(new QTableWidget(0, static_cast<int>(CHECK_HEADINGS.size()))),
      saved_games_(new SavedGamesCheck(host, base)) {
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
  QLabel* label = field_label(QStringLiteral("Informe de 15 a 20 dezenas"), numbers_, 'I');
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(label, 0, 0);
  numbers_->setObjectName("check_numbers");
  // The commands read the typed text from numbers_var_ and not from the field, so they depend on
  // this binding.
  bind(numbers_, numbers_var_);
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
  row->addWidget(numbers_, 0, 2);
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
  button_->setObjectName("check_button");
  set_accent(button_);
  row->addWidget(button_, 0, 4);
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 5);
  expand_->setObjectName("expand_button");
  // The button is the menu's parent because setMenu does not take ownership; without it nothing
  // would delete the menu.
  auto* menu = new QMenu(expand_);
  menu->setObjectName("expand_menu");
  connect(menu->addAction(QStringLiteral("Salvar jogos…")), &QAction::triggered, this,
          &CheckTab::save_expansion);
  connect(menu->addAction(QStringLiteral("Exportar CSV…")), &QAction::triggered, this,
          &CheckTab::export_expansion_csv);
  connect(menu->addAction(QStringLiteral("Copiar jogos")), &QAction::triggered, this,
          &CheckTab::copy_expansion);
  expand_->setMenu(menu);
  expand_->setToolTip(QStringLiteral("Os jogos de 15 dezenas da aposta digitada"));
  row->addWidget(expand_, 0, 6);
  row->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 7);
  odds_->setObjectName("odds_button");
  odds_->setToolTip(QStringLiteral("Chances de cada faixa e custo das apostas de 15 a 20 dezenas"));
  row->addWidget(odds_, 0, 8);
  row->setColumnStretch(2, 1);
  layout->addWidget(box, 0, 0);

  summary_->setObjectName("check_summary");
  set_muted(summary_);
  // A bet's summary is longer than the page is wide.
  summary_->setWordWrap(true);
  bind(summary_, summary_var_);
  layout->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
  layout->addWidget(summary_, 2, 0);
  layout->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);

  table_->setObjectName("check_tree");
  table_->setAccessibleName(QStringLiteral("Resultado da conferência"));
  set_up_table(table_);
  // With no scroll bars, rows beyond the table's height would be hard to reach, so _fit_table
  // reserves room for them.
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* header = table_->horizontalHeader();
  // The last column, the draw's numbers, runs to the table's edge, and its heading with it.
  header->setStretchLastSection(true);
  header->setHighlightSections(false);
  // The headings go in before _fit_table, which reads the height of the header.
  set_columns(GAME_SIZE);
  _fit_table();
  layout->addWidget(table_, 4, 0);
  layout->addItem(new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 5, 0);
  saved_games_->setObjectName("games_check_box");
  layout->addWidget(saved_games_, 6, 0);
  // Spare height is shared between the check's table and the saved games panel in the ratio 2 to
  // 3.
  layout->setRowStretch(4, 2);
  layout->setRowStretch(6, 3);
  layout->setColumnStretch(0, 1);

  connect(button_, &QPushButton::clicked, this, &CheckTab::check_event);
  connect(odds_, &QPushButton::clicked, this, &CheckTab::show_odds);
  press_on_enter(numbers_, button_);
}

// Equal column counts are taken to mean the same layout, which leaves widths the user has dragged
// alone between checks of that layout. check_headings must therefore not give different headings
// with the same number of columns.
void CheckTab::set_columns(int size) {
  const std::span<const std::string_view> headings = check_headings(size);
  const std::span<const int> widths = check_widths(size);
  // The constructor makes the table with its columns but no heading items, so the count alone
  // could end the first call before any heading was set.
  if (table_->columnCount() == static_cast<int>(headings.size()) &&
      table_->horizontalHeaderItem(0) != nullptr) {
    return;
  }
  table_->setColumnCount(static_cast<int>(headings.size()));
  QStringList texts;
  for (std::string_view heading : headings) texts.append(qs(heading));
  table_->setHorizontalHeaderLabels(texts);
  // As in the results table, a heading wider than its column in a fallback family widens it.
  QHeaderView* header = table_->horizontalHeader();
  // There must be no more widths than headings, as both are read with the same index. A column of
  // 60 under a heading that needs 72 becomes 72.
  for (std::size_t i = 0; i < widths.size(); ++i) {
    header->resizeSection(static_cast<int>(i), std::max(widths[i], heading_width(texts[i])));
  }
}

void CheckTab::check_event() {
  // parse_bet runs inside the callback, so the text is looked at once the base is there. If it
  // throws, the exception goes on to with_fresh_base before _show is reached, and the previous
  // result stays on the page.
  base_.with_fresh_base(QStringLiteral("Conferir evento"), [this](const LoadedBase& base) {
    const Bet bet = parse_bet(numbers_var_->get().toStdString());
    _show(check_bet(bet, base.stats->events, last_event(*base.stats).event_number,
                    base_.game_price()));
  });
}

void CheckTab::_show(const CheckResult& result) {
  // Comes first because the number of columns depends on the bet's size, and the left-aligned
  // column below is found from that number.
  set_columns(result.size);
  const int numbers_column = table_->columnCount() - 1;  // the draw's numbers, left-aligned
  // Dropping to zero rows deletes the old items before the new rows are made, so no text of an
  // earlier check is left behind.
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(result.rows.size()));
  for (std::size_t r = 0; r < result.rows.size(); ++r) {
    for (std::size_t c = 0; c < result.rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(qs(result.rows[r][c]));
      item->setTextAlignment(static_cast<int>(c) == numbers_column
                                 ? Qt::AlignLeft | Qt::AlignVCenter
                                 : Qt::AlignCenter);
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  summary_var_->set(qs(result.summary));
  // Needs the new row count, so it follows the filling of the table.
  _fit_table();
}

void CheckTab::_fit_table() {
  // However small the window, every row of the check stays in sight, the five levels at least
  // (the page scrolls instead, with no scroll bar of its own on the table).
  const int rows = std::max(5, table_->rowCount());
  // The header, the rows, the frame above and below, and 4 pixels to spare. With a header of 30,
  // rows of 28 and a frame of 1, a result of 3 rows still reserves 5: 30 + 140 + 2 + 4 = 176.
  table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                           rows * table_->verticalHeader()->defaultSectionSize() +
                           2 * table_->frameWidth() + 4);
}

std::optional<Bet> CheckTab::typed_bet() {
  try {
    // parse_bet reports bad input by throwing; the box is shown here, so callers just stop on
    // nullopt.
    return parse_bet(numbers_var_->get().toStdString());
  } catch (const std::exception& error) {
    host_.show_error(EXPAND_TITLE, qs(error));
    return std::nullopt;
  }
}

// The bet is parsed and expanded before the file dialog opens, so bad input never leads to a
// question about a file name. `csv` picks the dialog's purpose, title and filter, the suffix, the
// text written and the wording of the status.
void CheckTab::write_expansion(bool csv) {
  const std::optional<Bet> bet = typed_bet();
  if (!bet) return;
  const std::vector<Combination> games = expand_bet(*bet);
  const QString suffix = csv ? QStringLiteral("csv") : QStringLiteral("txt");
  // The suggested name carries the bet's size and the suffix: a bet of 17 numbers saved as CSV
  // gives "desdobramento_17_dezenas.csv".
  const QString path = host_.ask_save_file_name(
      csv ? FilePurpose::export_games : FilePurpose::games,
      csv ? QStringLiteral("Exportar os jogos do desdobramento em CSV")
          : QStringLiteral("Salvar os jogos do desdobramento"),
      csv ? QStringLiteral("Planilha CSV (*.csv);;Todos os arquivos (*)")
          : QStringLiteral("Arquivo de texto (*.txt);;Todos os arquivos (*)"),
      suffix,
      QStringLiteral("desdobramento_%1_dezenas.%2")
          .arg(parse_bet(numbers_var_->get().toStdString()).size)
          .arg(suffix));
  // An empty path means that no file was chosen: nothing is written and the status line stays as
  // it was.
  if (path.isEmpty()) return;
  try {
    // The text is built inside the try as well, so a failure in making it or in writing it gives
    // the same error box, and the status below is not set.
    replace_file(platform::path_of(path.toStdString()),
                 csv ? games_csv_text(games) : games_file_text(games), host_.loaded_base());
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao salvar"), qs(error));
    return;
  }
  const auto count = static_cast<std::int64_t>(games.size());
  host_.set_status(qs(csv ? count_text(count, "jogo exportado", "jogos exportados", Digits::grouped)
                          : count_text(count, "jogo gravado", "jogos gravados", Digits::grouped)) +
                   QStringLiteral(" em ") + path);
}

void CheckTab::save_expansion() {
  write_expansion(false);
}

void CheckTab::export_expansion_csv() {
  write_expansion(true);
}

void CheckTab::copy_expansion() {
  const std::optional<Bet> bet = typed_bet();
  if (!bet) return;
  const std::vector<Combination> games = expand_bet(*bet);
  // The clipboard gets the same text that write_expansion puts in a games file, so the two change
  // together if games_file_text does.
  QApplication::clipboard()->setText(qs(games_file_text(games)));
  host_.set_status(qs(count_text(static_cast<std::int64_t>(games.size()), "jogo copiado",
                                 "jogos copiados", Digits::grouped)) +
                   QStringLiteral(" para a área de transferência"));
}

void CheckTab::show_odds() {
  // The dialog lives on the stack and is destroyed when this method returns, so run_dialog must
  // not return while it is still in use.
  OddsDialog dialog(host_, base_, this);
  host_.run_dialog(dialog);
}

}  // namespace dezamar::ui
