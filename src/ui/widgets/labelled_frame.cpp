/*
 * Draws frame titles that break at chosen places, and labels that wrap or elide without widening
 * their cell. A title's line breaking is worked out in one place, and both its height and its
 * painting use that result, so they agree at a given width. Titles aligned in a row hold pointers
 * to each other: each takes the height of the one with the most lines, and a resize that changes a
 * line count makes the partners' layouts ask again.
 */
#include "ui/widgets/labelled_frame.hpp"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace dezamar::ui {

namespace {

const QString DASH_BREAK = QStringLiteral(" — ");

}  // namespace

TitleLabel::TitleLabel(const QString& title, QWidget* parent) : QLabel(title, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// "Dezenas — 01 a 05" gives "Dezenas —" and "01 a 05": the last piece may hold spaces, the others
// are single words.
QStringList TitleLabel::pieces() const {
  // The words before the last " — ", the dash kept with the word before it; the part after it
  // is one piece.
  const QString title = text();
  const qsizetype dash = title.lastIndexOf(DASH_BREAK);
  QStringList parts = (dash < 0 ? title : title.left(dash)).split(' ', Qt::SkipEmptyParts);
  if (dash < 0) return parts;
  // A title that starts with the dash has no word before it; last() below needs an element to add
  // the dash to.
  if (parts.isEmpty()) parts.append(QString());
  parts.last() += DASH_BREAK.chopped(1);
  parts.append(title.mid(dash + DASH_BREAK.size()));
  return parts;
}

QStringList TitleLabel::lines_at(int width) const {
  // Polishing applies the style's font first; measuring earlier could use the wrong one.
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  const int room = width - contentsMargins().left() - contentsMargins().right();
  if (metrics.horizontalAdvance(text()) <= room) return {text()};
  // Too long for one line: a title with a dash breaks there first, the part after the dash on a
  // line of its own; the words wrap where they must.
  QStringList words = pieces();
  const bool dashed = text().contains(DASH_BREAK);
  // Taken out of the list so that the loop wraps only the words before the dash.
  const QString after_dash = dashed ? words.takeLast() : QString();
  QStringList lines;
  QString line;
  for (const QString& word : words) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    // A word wider than the room still gets a line to itself, since an empty line takes any word.
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
      lines.append(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty()) lines.append(line);
  if (dashed) lines.append(after_dash);
  return lines;
}

int TitleLabel::line_count_at(int width) const {
  return static_cast<int>(lines_at(width).size());
}

// Partners are kept as plain pointers and replaced on each call; they must stay alive while this
// title is laid out. The title itself is dropped from its own row.
void TitleLabel::align_with(const QList<TitleLabel*>& row) {
  row_ = row;
  row_.removeAll(this);
}

QSize TitleLabel::sizeHint() const {
  ensurePolished();
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 1,
          heightForWidth(width())};
}

// The width of the widest piece, below which some word or the part after the dash would be cut.
QSize TitleLabel::minimumSizeHint() const {
  ensurePolished();
  int widest = 0;
  for (const QString& piece : pieces()) {
    widest = std::max(widest, fontMetrics().horizontalAdvance(piece));
  }
  const QMargins margins = contentsMargins();
  return {widest + margins.left() + margins.right() + 1,
          fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

int TitleLabel::heightForWidth(int width) const {
  int lines = line_count_at(width);
  for (const TitleLabel* other : row_) {
    // Asks the partner for its line count, not its heightForWidth, which would look back at this
    // title and recurse without end. Partners count at their present width: one line here beside a
    // visible partner with three gives three lines of height.
    if (other->isVisible()) lines = std::max(lines, other->line_count_at(other->width()));
  }
  const QMargins margins = contentsMargins();
  return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

// Painted line by line instead of by QLabel, whose own wrapping knows nothing of the dash rule.
// Lines start at the top, so height added for a taller partner stays empty below.
void TitleLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect line = contentsRect();
  line.setHeight(fontMetrics().lineSpacing());
  for (const QString& text : lines_at(width())) {
    style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          text, foregroundRole());
    line.translate(0, line.height());
  }
}

void TitleLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // A partner's height follows this title's line count: tell the layouts when it changes.
  const int lines = line_count_at(event->size().width());
  // Most resizes keep the line count; stopping here spares the partners a new layout for each
  // pixel dragged.
  if (lines == shown_lines_) return;
  shown_lines_ = lines;
  for (TitleLabel* other : row_) other->updateGeometry();
}

LabelledFrame::LabelledFrame(const QString& title, int inner_margin, QWidget* parent)
    : QFrame(parent), title_(new TitleLabel(title)), body_(new QWidget) {
  setProperty("labelled_frame", true);
  title_->setProperty("frame_title", true);
  body_->setObjectName("frame_body");
  auto* layout = new QVBoxLayout(this);
  // A margin of 10 gives 10 px at the sides and bottom, and 5 px above the title and between title
  // and body. The layout also makes the frame the parent of both widgets, which were created
  // without one.
  layout->setContentsMargins(inner_margin, inner_margin / 2, inner_margin, inner_margin);
  layout->setSpacing(inner_margin / 2);
  layout->addWidget(title_);
  layout->addWidget(body_, 1);
}

void align_titles(const QList<LabelledFrame*>& row) {
  QList<TitleLabel*> titles;
  for (const LabelledFrame* box : row) titles.append(box->title_label());
  for (TitleLabel* title : titles) title->align_with(titles);
}

WrapLabel::WrapLabel(int wrap_width, QWidget* parent) : QLabel(parent), wrap_width_(wrap_width) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setMaximumWidth(wrap_width);
  // Ignored makes the layout disregard the text's preferred width, so a long text cannot stretch
  // the cell.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int WrapLabel::heightForWidth(int width) const {
  // A layout may ask about a cell wider than the label can get: with a wrap width of 300, an offer
  // of 500 must still give the height for 300.
  return QLabel::heightForWidth(std::min(width, wrap_width_));
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::drawn_text() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  // A zero minimum width lets the layout shrink the label below its text; the height stays
  // QLabel's.
  return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The text is elided anew at each paint, so it follows the width without text() being changed.
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                        isEnabled(), drawn_text(), foregroundRole());
}

}  // namespace dezamar::ui
