#include "ui/configuration/count_choice_box.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>

#include "generation/configuration.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

const QString RANGE = QStringLiteral("faixa");
const QString FREE = QStringLiteral("Livre");

}  // namespace

CountChoiceBox::CountChoiceBox(const Setup& setup, QWidget* parent)
    : LabelledFrame(setup.title, 10, parent), setup_(setup) {
  setObjectName(setup.name);
  choice_ = new TextVar(QString::number(setup.initial), this);
  // The note over a grid of two columns, the choices and their shares: no cell spans another,
  // so the box asks for no more width than its widest choice and a little share.
  auto* column = new QVBoxLayout(body());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* note = new QLabel(setup.note);
  note->setTextFormat(Qt::PlainText);
  set_muted(note);
  column->addWidget(note, 0, Qt::AlignLeft);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);
  column->addStretch(1);

  const QString tooltip = setup.tooltip.join(QLatin1Char('\n'));
  const QString range_tooltip = (setup.tooltip + setup.range_tooltip).join(QLatin1Char('\n'));
  // The share beside a choice: never wider than its cell (the radio's description and the
  // tooltip keep the whole text).
  const auto add_share = [&](QRadioButton* radio, const QString& suffix, int row) {
    auto* share = new ElidedLabel;
    share->setObjectName(setup.name + "_" + suffix + "_share");
    share->setTextFormat(Qt::PlainText);
    set_muted(share);
    grid->addWidget(share, row, 1);
    rows_.append({radio, share});
  };
  int row = 0;
  for (const int value : setup.values) {
    auto* radio = new QRadioButton(setup.text_form.arg(value));
    radio->setObjectName(QString("%1_%2").arg(setup.name).arg(value));
    bind(radio, choice_, QString::number(value));
    radio->setToolTip(tooltip);
    grid->addWidget(radio, row, 0, Qt::AlignLeft);
    add_share(radio, QString::number(value), row);
    ++row;
  }

  // The range: its radio is announced by the label beside it, which names the entry too.
  range_radio_ = new QRadioButton;
  range_radio_->setObjectName(setup.name + "_range");
  bind(range_radio_, choice_, RANGE);
  range_radio_->setToolTip(range_tooltip);
  range_entry_ = new QLineEdit;
  range_entry_->setObjectName(setup.name + "_range_entry");
  range_entry_->setPlaceholderText(setup.count == DrawCount::odd ? QStringLiteral("ex.: 6-8")
                                                                 : QStringLiteral("ex.: 8-10"));
  range_entry_->setFixedWidth(range_entry_->fontMetrics().horizontalAdvance("ex.: 8-10") + 16);
  range_entry_->setToolTip(range_tooltip);
  QLabel* label = field_label(setup.range_label, range_entry_);
  range_radio_->setAccessibleName(shown_text(*label));
  // The label sits where a button's own text would, so that it lines up with the others'.
  auto* pair = new QHBoxLayout;
  pair->setContentsMargins(0, 0, 0, 0);
  pair->setSpacing(range_radio_->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
  pair->addWidget(range_radio_);
  pair->addWidget(label);
  pair->addWidget(range_entry_);
  pair->addStretch(1);
  grid->addLayout(pair, row, 0);
  add_share(range_radio_, QStringLiteral("range"), row);
  ++row;

  auto* free = new QRadioButton(FREE);
  free->setObjectName(setup.name + "_free");
  bind(free, choice_, FREE);
  free->setToolTip(range_tooltip);
  grid->addWidget(free, row, 0, Qt::AlignLeft);
  add_share(free, QStringLiteral("free"), row);

  // Typing a range chooses it; reaching the entry by a click or its key does too.
  connect(range_entry_, &QLineEdit::textEdited, this, [this] { choice_->set(RANGE); });
  connect(range_entry_, &QLineEdit::textChanged, this, [this] {
    _update_shares();
    if (choice_->get() == RANGE) emit changed();
  });
  range_entry_->installEventFilter(this);
  connect(choice_, &TextVar::changed, this, [this] {
    _update_shares();
    emit changed();
  });
  _update_shares();
}

bool CountChoiceBox::eventFilter(QObject* watched, QEvent* event) {
  // Tab passing through leaves the choice alone; a click or the entry's key is a choice.
  if (watched == range_entry_ && event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) choice_->set(RANGE);
  }
  return LabelledFrame::eventFilter(watched, event);
}

QString CountChoiceBox::text() const {
  const QString choice = choice_->get();
  return choice == RANGE ? range_entry_->text() : choice;
}

void CountChoiceBox::set_text(const QString& text) {
  const QString t = text.trimmed();
  for (const int value : setup_.values) {
    if (t == QString::number(value)) {
      choice_->set(t);
      return;
    }
  }
  if (t.compare(FREE, Qt::CaseInsensitive) == 0) {
    choice_->set(FREE);
    return;
  }
  range_entry_->setText(t);
  choice_->set(RANGE);
}

std::optional<int> CountChoiceBox::exact() const {
  bool ok = false;
  const int value = choice_->get().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

void CountChoiceBox::show_history(std::shared_ptr<const Stats> stats) {
  stats_ = std::move(stats);
  _update_shares();
}

void CountChoiceBox::_update_shares() {
  const auto show = [](const std::pair<QRadioButton*, QLabel*>& row, const QString& brief,
                       const QString& whole) {
    row.second->setText(brief);
    row.second->setToolTip(whole);
    row.first->setAccessibleDescription(whole);
  };
  if (!stats_) {
    for (const auto& row : rows_) show(row, {}, {});
    return;
  }
  // The exact counts: a count no draw had shows 0%.
  for (std::size_t i = 0; i < setup_.values.size(); ++i) {
    const CountRange one{setup_.values[i], setup_.values[i]};
    const ValueShare share = range_share(stats_->events, setup_.count, one);
    show(rows_[static_cast<int>(i)], qs(brief_share_text(share)), qs(share.text));
  }
  // The range as typed, while it reads as one.
  const auto& range_row = rows_[static_cast<int>(setup_.values.size())];
  try {
    const std::optional<CountRange> range =
        read_count_range(range_entry_->text().toStdString(), "faixa");
    if (range && range->high <= GAME_SIZE) {
      const ValueShare share = range_share(stats_->events, setup_.count, *range);
      show(range_row, qs(brief_share_text(share)), qs(share.text));
    } else {
      show(range_row, {}, {});
    }
  } catch (const std::exception&) {
    show(range_row, QStringLiteral("Faixa inválida"), QStringLiteral("Faixa inválida"));
  }
  // The share of every count the history had, to choose a range by.
  QStringList every;
  for (const ValueShare& share : history_shares(stats_->events, setup_.count))
    every << qs(share.text);
  range_row.second->setToolTip(every.join(QLatin1Char('\n')));
  const ValueShare all = range_share(stats_->events, setup_.count, ANY_COUNT);
  show(rows_.last(), qs(brief_share_text(all)), qs(all.text));
}

}  // namespace dezamar::ui
