/*
 * Lays out a grid of filter entries with a muted label beside each for its share of the loaded
 * history. The constructor records every entry in fields_, and texts(), set_texts() and entry()
 * find their widgets by searching that list. An edit refreshes its own share and then emits
 * changed(), while a new history refreshes all the shares without emitting it.
 */
#include "ui/configuration/number_filters_box.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <exception>

#include "generation/manual.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

constexpr std::string_view HEADING = "FILTROS DAS DEZENAS DO JOGO";

// One entry of the tables below. The mnemonics must stay distinct across both tables and from the
// digits 1 to 5, which the card's column entries take.
struct FieldSpec {
  GameFilter filter;
  int column;
  const char* label;
  char mnemonic;
  const char* placeholder;
};

// In reading order, which is the order Tab follows: the counts and the sum on the left, the
// columns of the card on the right, the lists of numbers under them.
constexpr FieldSpec LEFT[] = {
    {GameFilter::primes, 1, "Primos", 'P', "ex.: 4-6"},
    {GameFilter::fibonacci, 1, "Fibonacci", 'b', "ex.: 3-5"},
    {GameFilter::frame, 1, "Moldura", 'u', "ex.: 9-11"},
    {GameFilter::multiples_of_3, 1, "Múltiplos de 3", 'l', "ex.: 4-6"},
    {GameFilter::sum, 1, "Soma", 'S', "ex.: 180-210"},
    {GameFilter::max_run, 1, "Sequência máxima", 'x', "ex.: 3-5"},
};
constexpr FieldSpec LISTS[] = {
    {GameFilter::fixed, 1, "Dezenas fixas", 'i', "ex.: 01 13 25"},
    {GameFilter::excluded, 1, "Dezenas excluídas", 'z', "ex.: 07 20"},
};

// The manual's line of a filter ("Primos: quantas das dezenas …").
QString manual_line(const QString& name) {
  // The colon closes the name, so a name that merely begins another one does not match: "Soma:"
  // passes over a line that starts with "Somas:". With no match the result is empty and the entry
  // has no tooltip.
  const std::string start = name.toStdString() + ":";
  for (std::string_view line : manual_section(HEADING))
    if (line.starts_with(start)) return qs(line);
  return {};
}

}  // namespace

NumberFiltersBox::NumberFiltersBox(QWidget* parent)
    : LabelledFrame(QStringLiteral("Filtros das dezenas do jogo"), 10, parent) {
  setObjectName("number_filters_box");
  auto* grid = new QGridLayout(body());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  // The grid has six columns: label, entry and share, twice over. The two share columns take the
  // spare width, since the range entries are of fixed width.
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(5, 1);
  auto* note = new QLabel(QStringLiteral(
      "Em branco, o filtro não restringe. Uma faixa: 4-6, ou um só número. Ao lado, a "
      "porcentagem dos concursos da base com a faixa escolhida."));
  note->setWordWrap(true);
  set_muted(note);
  grid->addWidget(note, 0, 0, 1, 6);

  // Here `at` is the grid column of the label, and `span` the number of columns the entry covers.
  // With at 3 and span 1 the label, entry and share land in 3, 4 and 5; a list with at 0 and span
  // 4 has its entry in 1 to 4 and its share in 5.
  const auto add = [&](GameFilter filter, int column, const QString& label, char mnemonic,
                       const QString& placeholder, int row, int at, int span) {
    auto* entry = new QLineEdit;
    const QString key = QString::fromUtf8(info_of(filter).key.data(), info_of(filter).key.size());
    // The card's five columns share one filter, so their names carry the column number, as in
    // "filter_column_3", where the key alone would repeat.
    entry->setObjectName(filter == GameFilter::columns
                             ? QStringLiteral("filter_column_%1").arg(column)
                             : QStringLiteral("filter_%1").arg(key));
    entry->setPlaceholderText(placeholder);
    // The range entries as wide as the widest example, the sum's; the lists take the row.
    if (span == 1)
      entry->setFixedWidth(entry->fontMetrics().horizontalAdvance("ex.: 180-210") + 24);
    entry->setToolTip(manual_line(filter == GameFilter::columns
                                      ? QStringLiteral("Colunas do volante")
                                      : qs(info_of(filter).name)));
    // Never wider than its cell: a narrow window elides the share, whose whole text the entry's
    // description and the tooltip keep.
    auto* share = new ElidedLabel;
    share->setObjectName(entry->objectName() + QStringLiteral("_share"));
    share->setTextFormat(Qt::PlainText);
    set_muted(share);
    grid->addWidget(field_label(label, entry, mnemonic ? QChar(mnemonic) : QChar()), row, at);
    grid->addWidget(entry, row, at + 1, 1, span);
    grid->addWidget(share, row, at + 1 + span);
    fields_.append({filter, column, entry, share});
    // The slot keeps a position instead of a reference, because a later append may move the
    // elements of fields_ to new storage.
    connect(entry, &QLineEdit::textChanged, this, [this, index = fields_.size() - 1] {
      _update_share(fields_[index]);
      emit changed();
    });
  };
  // Left and right entries are added in turn to follow the reading order. The sixth row has a left
  // entry alone, as the card has five columns; row 2 gives column 3, mnemonic '3', on grid row 3.
  for (int row = 0; row < 6; ++row) {
    const FieldSpec& left = LEFT[row];
    add(left.filter, 1, QString::fromUtf8(left.label), left.mnemonic,
        QString::fromUtf8(left.placeholder), row + 1, 0, 1);
    if (row < 5)
      add(GameFilter::columns, row + 1, QStringLiteral("Coluna %1 do volante").arg(row + 1),
          static_cast<char>('1' + row), QStringLiteral("ex.: 2-4"), row + 1, 3, 1);
  }
  for (int row = 0; row < 2; ++row) {
    const FieldSpec& list = LISTS[row];
    add(list.filter, 1, QString::fromUtf8(list.label), list.mnemonic,
        QString::fromUtf8(list.placeholder), 7 + row, 0, 4);
  }
  for (const Field& f : fields_) _update_share(f);
}

// The column matters for GameFilter::columns alone and is ignored for the other filters. An
// unknown pair, such as column 6 of the card, gives null.
const NumberFiltersBox::Field* NumberFiltersBox::field(GameFilter filter, int column) const {
  for (const Field& f : fields_)
    if (f.filter == filter && (filter != GameFilter::columns || f.column == column)) return &f;
  return nullptr;
}

QLineEdit* NumberFiltersBox::entry(GameFilter filter, int column) const {
  const Field* f = field(filter, column);
  return f ? f->entry : nullptr;
}

// The lookups are used without a null test, so a filter read here must also be added by the
// constructor. The array counts from 0 and the entries from 1: columns[0] is the entry of column
// 1.
GameFilterTexts NumberFiltersBox::texts() const {
  GameFilterTexts t;
  const auto text = [&](GameFilter filter, int column = 1) {
    return entry(filter, column)->text().toStdString();
  };
  t.fixed = text(GameFilter::fixed);
  t.excluded = text(GameFilter::excluded);
  t.primes = text(GameFilter::primes);
  t.fibonacci = text(GameFilter::fibonacci);
  t.frame = text(GameFilter::frame);
  t.multiples_of_3 = text(GameFilter::multiples_of_3);
  t.sum = text(GameFilter::sum);
  t.max_run = text(GameFilter::max_run);
  for (int c = 0; c < 5; ++c) t.columns[c] = text(GameFilter::columns, c + 1);
  return t;
}

// QLineEdit signals textChanged when the text really differs, so changed() comes once per altered
// entry: a file that alters three entries emits it three times, the first while the other two
// still hold their old text.
void NumberFiltersBox::set_texts(const GameFilterTexts& t) {
  const auto set = [&](GameFilter filter, const std::string& text, int column = 1) {
    entry(filter, column)->setText(qs(text));
  };
  set(GameFilter::fixed, t.fixed);
  set(GameFilter::excluded, t.excluded);
  set(GameFilter::primes, t.primes);
  set(GameFilter::fibonacci, t.fibonacci);
  set(GameFilter::frame, t.frame);
  set(GameFilter::multiples_of_3, t.multiples_of_3);
  set(GameFilter::sum, t.sum);
  set(GameFilter::max_run, t.max_run);
  for (int c = 0; c < 5; ++c) set(GameFilter::columns, t.columns[c], c + 1);
}

void NumberFiltersBox::show_history(std::shared_ptr<const Stats> stats) {
  stats_ = std::move(stats);
  for (const Field& f : fields_) _update_share(f);
}

void NumberFiltersBox::_update_share(const Field& f) {
  // The lists of numbers have no share of their own: the entry only says what it holds.
  if (f.filter == GameFilter::fixed || f.filter == GameFilter::excluded || !stats_) {
    f.share->clear();
    f.entry->setAccessibleDescription({});
    return;
  }
  const std::vector<ValueShare> shares = history_shares(stats_->events, f.filter, f.column);
  QStringList all;
  const ValueShare* most = nullptr;
  for (const ValueShare& s : shares) {
    all << qs(s.text);
    // The strict comparison keeps the first of equal counts: with 5, 9 and 9 the second value is
    // taken. The pointer refers into `shares`, which must therefore outlive its use below.
    if (!most || s.count > most->count) most = &s;
  }
  QString text;
  // This runs at every keystroke, so half-typed ranges are ordinary input. The failure becomes the
  // label's text, and no exception leaves the slot, which Qt does not support.
  try {
    const std::optional<CountRange> range =
        read_count_range(f.entry->text().toStdString(), "faixa");
    if (range)
      text = qs(range_share_text(stats_->events, f.filter, *range, f.column));
    else if (most)
      text = QStringLiteral("Mais comum: ") + qs(most->text);
  } catch (const std::exception&) {
    text = QStringLiteral("Faixa inválida");
  }
  f.share->setText(text);
  // The tooltip lists all the values whatever the entry holds, even when its range cannot be read.
  f.share->setToolTip(all.join(QLatin1Char('\n')));
  f.entry->setAccessibleDescription(text);
}

}  // namespace dezamar::ui
