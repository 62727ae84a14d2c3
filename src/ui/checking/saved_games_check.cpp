/*
 * Checks the games of a text file against chosen draws and shows the result as a summary, a list
 * of refused lines and a table. The button runs check_saved_games, which has the controller supply
 * a fresh base, selects the draws, reads the file and hands one finished GamesCheck to _show. That
 * check is shared and constant: the model keeps it and works out each cell from it on request,
 * with no stored rows. HitsDelegate then paints the numbers column from two roles of the same
 * cell, its text and the mask of the draw.
 */
#include "ui/checking/saved_games_check.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>
#include <array>
#include <exception>

#include "analysis/bets.hpp"
#include "base/error.hpp"
#include "base/format.hpp"
#include "base/typed_values.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

// Both the title of the frame and the title given to with_fresh_base, so the two stay the same.
const QString TITLE = QStringLiteral("Conferir jogos salvos");
// From this many hits up, the hits cell turns bold and takes the accent colour.
constexpr int PRIZE_HITS = 11;

struct Column {
  const char* heading;
  int width;
};
// The position in this array is the column number: the fourth entry must stay at HITS_COLUMN and
// the fifth at NUMBERS_COLUMN. TIERS_COLUMN is 5, one past the end, so its heading has to come
// from BET_TIERS.
constexpr std::array<Column, 5> COLUMNS = {{
    {"Linha", 70},
    {"Concurso", 100},
    {"Data", 110},
    {"Acertos", 80},
    {"15 dezenas (acertos em destaque)", 430},
}};
// A file with bets of 16 or more numbers: their numbers, and their games in each tier.
constexpr Column BET_NUMBERS = {"Dezenas (acertos em destaque)", 530};
constexpr Column BET_TIERS = {"Jogos premiados por faixa", 260};

QLineEdit* number_entry(const char* name) {
  auto* entry = new QLineEdit;
  entry->setObjectName(name);
  entry->setMaximumWidth(90);
  return entry;
}

}  // namespace

// Starts with an empty check rather than a null pointer, because the other methods use check_
// without testing it.
GamesCheckModel::GamesCheckModel(QObject* parent)
    : QAbstractTableModel(parent), check_(std::make_shared<GamesCheck>()) {}

// A null check is replaced by an empty one, which clears the table. The reset makes the views ask
// again for rows, columns and headings, as the tiers column may come or go with the new check.
void GamesCheckModel::set_check(std::shared_ptr<const GamesCheck> check) {
  beginResetModel();
  check_ = check ? std::move(check) : std::make_shared<GamesCheck>();
  endResetModel();
}

int GamesCheckModel::rowCount(const QModelIndex& parent) const {
  // A table has no rows below a cell, so a valid parent gets zero; columnCount follows the same
  // rule.
  if (parent.isValid()) return 0;
  // The cap is applied before the cast, so a huge pair count cannot overflow the int.
  return static_cast<int>(std::min(pair_count(), MAX_ROWS));
}

int GamesCheckModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(COLUMNS.size()) + (check_->has_bets ? 1 : 0);
}

// Turns the row into a pair, with the draw changing fastest. With 100 draws, row 250 is game 250 /
// 100 = 2 and draw 250 % 100 = 50, both counted from zero. The row test comes first: without draws
// rowCount is 0, so the division by the number of draws is never reached.
QVariant GamesCheckModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::size_t row = static_cast<std::size_t>(index.row());
  const std::size_t g = row / check_->draws.size();
  const std::size_t d = row % check_->draws.size();
  const GameLine& game = check_->games[g];
  const EventRecord& draw = check_->draws[d];
  const int hits = check_->hits(g, d);
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case 0:
          return QString::number(game.line);
        case 1:
          return QString::number(draw.event_number);
        case 2:
          return qs(iso_text(draw.event_date));
        case HITS_COLUMN:
          return hits;
        case TIERS_COLUMN:
          return qs(tier_games_text(check_->draw_tiers(g, d)));
        default:
          return qs(numbers_text(game.bet.numbers()));
      }
    case Qt::TextAlignmentRole:
      return column == NUMBERS_COLUMN ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignCenter);
    // The mask is given for whichever column asks; HitsDelegate reads it to know which of the
    // numbers it paints were drawn.
    case DrawMaskRole:
      return static_cast<uint>(number_mask(draw.numbers));
    case Qt::ToolTipRole:
      if (column == NUMBERS_COLUMN) {
        std::vector<int> hit;
        // Bit n - 1 stands for the number n, so the number 15 is tested with 1u << 14. The matches
        // keep the order in which the bet lists its numbers.
        const std::uint32_t mask = number_mask(draw.numbers);
        for (int n : game.bet.numbers()) {
          if (mask & (1u << (n - 1))) hit.push_back(n);
        }
        return QStringLiteral("Dezenas acertadas: ") + qs(numbers_text(hit));
      }
      return {};
    case Qt::FontRole:
      if (column == HITS_COLUMN && hits >= PRIZE_HITS) {
        QFont font(QString::fromUtf8(TABLE_FAMILY), 10);
        font.setBold(true);
        return font;
      }
      return {};
    case Qt::ForegroundRole:
      if (column == HITS_COLUMN && hits >= PRIZE_HITS) return QColor(MAGENTA);
      return {};
    default:
      return {};
  }
}

QVariant GamesCheckModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columnCount()) return {};
  // A file with larger bets changes the heading of the numbers column, while the other four keep
  // theirs.
  if (check_->has_bets && section == NUMBERS_COLUMN) return QString::fromUtf8(BET_NUMBERS.heading);
  // Must come before the lookup below, since COLUMNS has no entry for this section.
  if (section == TIERS_COLUMN) return QString::fromUtf8(BET_TIERS.heading);
  return QString::fromUtf8(COLUMNS[static_cast<std::size_t>(section)].heading);
}

// Draws the cell in two passes: first the style paints the empty cell, then each number is written
// over it with its own font and colour. The numbers come from the cell's display text, split at
// spaces, so that text must hold nothing but numbers from 1 to 32, the range a 32-bit mask can
// test.
void HitsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem item(option);
  // Fills the option with the cell's text and font, so the numbers have to be taken from it before
  // the text is cleared.
  initStyleOption(&item, index);
  const QStringList numbers = item.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The cell's background and selection as the style draws them, without its text.
  item.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  const std::uint32_t mask = index.data(GamesCheckModel::DrawMaskRole).toUInt();
  const bool selected = option.state & QStyle::State_Selected;
  QFont plain = item.font;
  QFont bold = plain;
  bold.setBold(true);
  // Places are measured in the bold font for hits and misses alike, so a number takes the same
  // width either way and the wider bold digits are not cut off.
  const QFontMetrics metrics(bold);
  const QRect cell = option.rect.adjusted(4, 0, -4, 0);
  int x = cell.left();
  // The font and pen set in the loop are undone by restore, so they do not leak into the cells
  // painted next.
  painter->save();
  for (const QString& number : numbers) {
    const bool hit = mask & (1u << (number.toInt() - 1));
    painter->setFont(hit ? bold : plain);
    QColor colour = selected ? option.palette.color(QPalette::HighlightedText) : QColor(TEXT);
    if (hit && !selected) colour = QColor(MAGENTA);
    painter->setPen(colour);
    const QRect place(x, cell.top(), metrics.horizontalAdvance(number), cell.height());
    painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter, number);
    // On a selected row the accent colour would not read: a hit is underlined there instead.
    if (hit && selected) {
      // Half the ascent below the middle of the cell is roughly the foot of the digits; two pixels
      // more put the line just under them.
      const int y = place.center().y() + metrics.ascent() / 2 + 2;
      painter->drawLine(place.left(), y, place.right(), y);
    }
    x += metrics.horizontalAdvance(number + QLatin1Char(' '));
  }
  painter->restore();
}

// Builds the form from top to bottom in one grid: file, draws, summary, refused lines and table.
// The model is made before the body so that the table can be given it here.
SavedGamesCheck::SavedGamesCheck(ActionHost& host, BaseController& base, QWidget* parent)
    : LabelledFrame(TITLE, 12, parent),
      host_(host),
      base_(base),
      model_(new GamesCheckModel(this)) {
  setObjectName("games_check_box");
  auto* grid = new QGridLayout(body());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);

  // The widgets are made in reading order, which is the order of Tab.
  file_ = new QLineEdit;
  file_->setObjectName("games_file");
  file_->setPlaceholderText(QStringLiteral("um jogo por linha, como SALVAR JOGOS grava"));
  grid->addWidget(field_label(QStringLiteral("Arquivo de jogos"), file_, 'q'), 0, 0);
  grid->addWidget(file_, 0, 1);
  auto* choose = new QPushButton(QStringLiteral("&Escolher…"));
  choose->setObjectName("games_choose");
  grid->addWidget(choose, 0, 2);

  grid->addWidget(new QLabel(QStringLiteral("Concursos")), 1, 0);
  auto* draws = new QWidget;
  draws->setObjectName("games_draws");
  auto* row = new QHBoxLayout(draws);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // The last draw, one draw or a range: the entries' labels name the two other options, which a
  // screen reader hears by their own names.
  last_ = new QRadioButton(QStringLiteral("Ú&ltimo concurso"));
  last_->setObjectName("games_last");
  row->addWidget(last_);
  row->addSpacing(12);
  one_ = new QRadioButton;
  one_->setObjectName("games_one");
  one_->setAccessibleName(QStringLiteral("Um concurso"));
  row->addWidget(one_);
  draw_ = number_entry("games_draw");
  row->addWidget(field_label(QStringLiteral("Concurso"), draw_, 'C'));
  row->addWidget(draw_);
  row->addSpacing(12);
  range_ = new QRadioButton;
  range_->setObjectName("games_range");
  range_->setAccessibleName(QStringLiteral("Um intervalo de concursos"));
  row->addWidget(range_);
  from_ = number_entry("games_from");
  row->addWidget(field_label(QStringLiteral("Do concurso"), from_, 'o'));
  row->addWidget(from_);
  to_ = number_entry("games_to");
  row->addWidget(field_label(QStringLiteral("ao concurso"), to_, 'a'));
  row->addWidget(to_);
  row->addStretch(1);
  auto* choices = new QButtonGroup(this);
  for (QRadioButton* radio : {last_, one_, range_}) choices->addButton(radio);
  // One option is chosen from the start, and the group keeps exactly one chosen afterwards, which
  // selection() relies on.
  last_->setChecked(true);
  grid->addWidget(draws, 1, 1);
  button_ = new QPushButton(QStringLiteral("CO&NFERIR JOGOS"));
  button_->setObjectName("games_check_button");
  set_accent(button_);
  grid->addWidget(button_, 1, 2);
  // Typing a number chooses the option it belongs to; Enter in any entry checks.
  connect(draw_, &QLineEdit::textEdited, one_, [this] { one_->setChecked(true); });
  // textEdited comes from the user's typing and not from setText, so filling an entry by code
  // would leave the chosen option alone.
  connect(from_, &QLineEdit::textEdited, range_, [this] { range_->setChecked(true); });
  connect(to_, &QLineEdit::textEdited, range_, [this] { range_->setChecked(true); });
  for (QLineEdit* entry : {file_, draw_, from_, to_}) press_on_enter(entry, button_);

  summary_ = new QLabel;
  invalid_ = new QPlainTextEdit;
  table_ = new QTableView;
  summary_->setObjectName("games_summary");
  set_muted(summary_);
  summary_->setWordWrap(true);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setText(QStringLiteral("Escolha um arquivo de jogos e os concursos a conferir."));
  grid->addWidget(summary_, 2, 0, 1, 3);

  invalid_->setObjectName("games_invalid_lines");
  invalid_->setAccessibleName(QStringLiteral("Linhas que não são jogos"));
  invalid_->setReadOnly(true);
  invalid_->hide();
  grid->addWidget(invalid_, 3, 0, 1, 3);

  table_->setObjectName("games_table");
  table_->setAccessibleName(QStringLiteral("Jogos salvos conferidos"));
  table_->setModel(model_);
  // A view does not take ownership of its delegate; the table is made its parent so that it is
  // freed with it.
  table_->setItemDelegateForColumn(GamesCheckModel::NUMBERS_COLUMN, new HitsDelegate(table_));
  set_up_table(table_);
  QHeaderView* header = table_->horizontalHeader();
  header->setHighlightSections(false);
  // The numbers, last, run to the table's edge, and their heading with them.
  header->setStretchLastSection(true);
  // Sizes the five standard columns; the model still holds its empty check here, so the tiers
  // column does not exist yet.
  for (std::size_t i = 0; i < COLUMNS.size(); ++i) {
    const QString heading = QString::fromUtf8(COLUMNS[i].heading);
    header->resizeSection(static_cast<int>(i), std::max(COLUMNS[i].width, heading_width(heading)));
  }
  // Five games in sight at the least; the page scrolls when the window is shorter.
  table_->setMinimumHeight(header->sizeHint().height() +
                           5 * table_->verticalHeader()->defaultSectionSize() +
                           2 * table_->frameWidth() + 4);
  grid->addWidget(table_, 4, 0, 1, 3);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(1, 1);

  connect(choose, &QPushButton::clicked, this, &SavedGamesCheck::choose_games_file);
  connect(button_, &QPushButton::clicked, this, &SavedGamesCheck::check_saved_games);
}

void SavedGamesCheck::choose_games_file() {
  const QString chosen =
      host_.ask_open_file_name(FilePurpose::games, QStringLiteral("Escolha o arquivo de jogos"),
                               QStringLiteral("Arquivo de texto (*.txt);;Todos os arquivos (*)"));
  // An empty name means the dialog was cancelled, and the path already in the field stays.
  if (!chosen.isEmpty()) file_->setText(chosen);
}

// Reads just the entries of the chosen option, so a leftover text beside another option does no
// harm. With the last draw chosen, the selection goes back as it was constructed.
DrawSelection SavedGamesCheck::selection() const {
  DrawSelection selection;
  if (one_->isChecked()) {
    // One draw is a range whose two ends are equal: 3000 gives from 3000 to 3000.
    selection.from = selection.to = read_integer(draw_->text().toStdString(), "Concurso");
  } else if (range_->isChecked()) {
    selection.from = read_integer(from_->text().toStdString(), "Concurso inicial");
    selection.to = read_integer(to_->text().toStdString(), "Concurso final");
  }
  return selection;
}

// The work runs inside with_fresh_base, and nothing is caught here, so an exception leaves the
// lambda for that method. _show comes last: a missing path, a bad draw or an unreadable file
// leaves the earlier result on screen.
void SavedGamesCheck::check_saved_games() {
  base_.with_fresh_base(TITLE, [this](const LoadedBase& base) {
    const QString path = file_->text().trimmed();
    if (path.isEmpty()) throw Error("Escolha o arquivo de jogos a conferir.");
    // The draws are settled before the file is opened, so a wrong draw number is reported ahead of
    // a problem in the file.
    const std::vector<EventRecord> draws = select_draws(base.stats->events, selection());
    _show(std::make_shared<const GamesCheck>(check_games(read_games_file(to_path(path)), draws)));
  });
}

void SavedGamesCheck::_show(std::shared_ptr<const GamesCheck> check) {
  // The model takes the check first, because pair_count() below must count the new pairs and not
  // those of the check before.
  model_->set_check(check);
  // Bets have more numbers to show, and their tiers after them.
  const Column numbers = check->has_bets ? BET_NUMBERS : COLUMNS[GamesCheckModel::NUMBERS_COLUMN];
  // Sized again on each check, as a file with larger bets may be followed by a plain one. Without
  // the tiers column this one is the last and is stretched; with it, the width set here is what
  // the numbers get.
  table_->horizontalHeader()->resizeSection(
      GamesCheckModel::NUMBERS_COLUMN,
      std::max(numbers.width, heading_width(QString::fromUtf8(numbers.heading))));
  std::string summary = games_check_summary(*check);
  // The note appears above the limit and not at it: 5,000 games against 200 draws are exactly
  // 1,000,000 pairs and fit whole.
  if (model_->pair_count() > GamesCheckModel::MAX_ROWS) {
    summary += "\nA tabela mostra as primeiras " +
               grouped(static_cast<std::int64_t>(GamesCheckModel::MAX_ROWS)) + " das " +
               grouped(static_cast<std::int64_t>(model_->pair_count())) +
               " linhas (um jogo contra um concurso); os totais acima contam todas.";
  }
  summary_->setText(qs(summary));
  QStringList invalid;
  for (const InvalidLine& line : check->invalid_lines) {
    invalid.append(QStringLiteral("Linha %1: %2.").arg(line.line).arg(qs(line.reason)));
  }
  invalid_->setPlainText(
      invalid.isEmpty()
          ? QString()
          : QStringLiteral("Linhas que não são jogos (as demais foram conferidas):\n") +
                invalid.join(QLatin1Char('\n')));
  // As high as its lines, up to five; more scroll.
  const int lines = std::min<int>(5, static_cast<int>(invalid.size()) + 1);
  const QMargins margins = invalid_->contentsMargins();
  // The heading counts as a line: two refused lines make a height of three, and nine refused lines
  // stop at five.
  invalid_->setFixedHeight(lines * invalid_->fontMetrics().lineSpacing() +
                           2 * static_cast<int>(invalid_->document()->documentMargin()) +
                           margins.top() + margins.bottom() + 4);
  invalid_->setVisible(!invalid.isEmpty());
}

}  // namespace dezamar::ui
