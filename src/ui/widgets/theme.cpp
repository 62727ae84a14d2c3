/*
 * Gives the application its look and marks single widgets for special styling. configure_styles
 * sets fonts, base style, palette and style sheet once for the whole application, and the small
 * setters only store dynamic properties that the selectors of style_sheet match. The setters whose
 * state can change later also repolish the widget, because a style sheet does not notice a changed
 * property by itself. An event filter on the application replaces long plain tooltips with wrapped
 * ones.
 */
#include "ui/widgets/theme.hpp"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include "ui/widgets/keyboard.hpp"

namespace dezamar::ui {

namespace {

// A tooltip shows as the widget holds it, but a plain one with a line longer than the toolkit
// would wrap shows as rich text, which it wraps. The widget's own text is left alone, for a
// screen reader and for whoever reads it back.
class WrappingTooltips : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning false lets the event go on to the widget, which then shows its tooltip in the
  // ordinary way; only a plain tip with an overlong line is taken over.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QString tip = widget->toolTip();
    // Rich text already wraps, and escaping it in wrapped_tooltip would show its tags as text.
    if (tip.isEmpty() || Qt::mightBeRichText(tip)) return false;
    constexpr qsizetype LONGEST_LINE = 80;
    bool long_line = false;
    // Each line is measured by itself: three lines of 60 characters stay plain, while one line of
    // 81 is enough to wrap the whole tip.
    for (const QString& line : tip.split(QLatin1Char('\n'))) {
      if (line.size() > LONGEST_LINE) long_line = true;
    }
    if (!long_line) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), wrapped_tooltip(tip), widget, {},
                       widget->toolTipDuration());
    // The event stops here, otherwise the widget would go on to show the plain tip in place of the
    // wrapped one.
    return true;
  }
};

}  // namespace

// Escaping keeps a character such as "<" visible instead of starting a tag, and pre-wrap keeps the
// line breaks that HTML would otherwise fold into spaces.
QString wrapped_tooltip(const QString& plain) {
  return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(plain.toHtmlEscaped());
}

// The first arg call fills %1 to %9 in one pass and leaves %10 to the second. Arguments go to the
// markers in ascending order of number, so dropping the last use of one number would shift the
// colours after it. A focused accent button trades padding for border (3 + 8 px against 1 + 10
// px), so it keeps its size when the focus comes and goes.
QString style_sheet() {
  // Point sizes as the window was drawn; the families fall back through QFont substitutions.
  return QStringLiteral(R"(
QMainWindow { background: %1; }
QFrame[plain_frame="true"], QWidget[plain_frame="true"] { background: %1; }
QScrollArea#scrollable_surface, QScrollArea#scrollable_surface > QWidget > QWidget[plain_frame="true"] {
  background: %1; border: none;
}
QLabel { background: %2; color: %3; font-family: "Segoe UI"; font-size: 10pt; }
QLabel[muted="true"] { background: %2; color: %4; font-family: "Segoe UI"; font-size: 9pt; }
QGroupBox {
  background: %2; border: 1px solid %5; margin-top: 14px; padding-top: 8px;
  font-family: "Segoe UI"; font-size: 11pt; font-weight: bold; color: %6;
}
QGroupBox::title {
  subcontrol-origin: margin; subcontrol-position: top left; left: 8px; top: 2px;
  padding: 0px 4px; background: %2; color: %6;
}
QFrame[labelled_frame="true"] { background: %2; border: 1px solid %5; }
QFrame[labelled_frame="true"] QWidget#frame_body { background: %2; }
QLabel[frame_title="true"] {
  background: %2; color: %6; font-family: "Segoe UI"; font-size: 11pt; font-weight: bold;
}
QCheckBox, QRadioButton { background: %2; color: %3; }
QPushButton[accent="true"] {
  background: %7; color: %2; font-family: "Segoe UI"; font-size: 11pt; font-weight: bold;
  padding: 10px; border: 1px solid %7; border-radius: 0px;
}
QPushButton[accent="true"]:hover { background: %8; border-color: %8; }
QPushButton[accent="true"]:focus { border: 3px solid %6; padding: 8px; }
QPushButton[accent="true"]:disabled { background: %10; border-color: %5; color: %4; }
QProgressBar[idle="true"] { border: none; background: transparent; }
QProgressBar[idle="true"]::chunk { background: transparent; }
QAbstractItemView[table_style="true"]:focus { border: 2px solid %6; }
QMessageBox QLabel, QFileDialog QLabel { background: transparent; }
QAbstractItemView[table_style="true"] { font-family: "Consolas"; font-size: 10pt; }
QAbstractItemView[table_style="true"]::item { height: 28px; }
QAbstractItemView[table_style="true"] QHeaderView::section {
  background: %8; color: %2; font-family: "Segoe UI"; font-size: 9pt; font-weight: bold;
  border: none; border-right: 1px solid %6; padding: 4px;
}
QTextEdit[readOnly="true"], QPlainTextEdit[readOnly="true"], QTextBrowser { background: %2; color: %3; }
QFrame#header_bar { background: %6; }
QLabel#header_title { background: %6; color: %2; font-family: "Segoe UI"; font-size: 20pt; font-weight: bold; }
QLabel#header_subtitle { background: %6; color: %9; font-family: "Segoe UI"; font-size: 10pt; }
QFrame#bottom_bar { background: %2; border: 1px solid %5; }
QFrame#live_count_row { background: %2; border: 1px solid %5; }
QLabel#status_label { background: %2; color: %4; font-family: "Segoe UI"; font-size: 9pt; }
QLabel[error="true"] { color: %7; }
)")
      .arg(PURPLE_LIGHT, WHITE, TEXT, MUTED, BORDER, PURPLE_DARK, MAGENTA, PURPLE, SUBTITLE)
      .arg(GREY);
}

void configure_styles(QApplication& application) {
  // The substitutes are used only where the named family is not installed, so the style sheet can
  // name one family throughout.
  QFont::insertSubstitutions(UI_FAMILY, {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Arial"});
  QFont::insertSubstitutions(
      TABLE_FAMILY, {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Courier New"});
  // create returns null for a style it does not have; setStyle hands the new style to the
  // application, which deletes it.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) {
    application.setStyle(fusion);
  }
  QFont font(UI_FAMILY, 9);
  application.setFont(font);
  // The theme draws the focus ring of entries, lists, spinboxes, checks and buttons, and the
  // selected rows of the tables, in the highlight colour: the window's purple, clear on white.
  QPalette palette = application.palette();
  // Only these two roles change; the rest of the palette is the one in force once the style is
  // set.
  palette.setColor(QPalette::Highlight, QColor(PURPLE));
  palette.setColor(QPalette::HighlightedText, QColor(WHITE));
  application.setPalette(palette);
  application.setStyleSheet(style_sheet());
  // The object name marks the filter as installed, so a second call does not add another. The
  // application is its parent and deletes it.
  if (!application.findChild<QObject*>(QStringLiteral("wrapping_tooltips"))) {
    auto* tooltips = new WrappingTooltips(&application);
    tooltips->setObjectName(QStringLiteral("wrapping_tooltips"));
    application.installEventFilter(tooltips);
  }
}

// The property is set without a repolish, so call this before the widget is first shown; the same
// goes for set_accent and set_table_style.
void set_muted(QWidget* label) {
  label->setProperty("muted", true);
}

void set_accent(QWidget* button) {
  button->setProperty("accent", true);
}

void set_error(QWidget* label, bool error) {
  // A property that was never set reads as false, so a first call with false changes nothing and
  // skips the repolish.
  if (label->property("error").toBool() == error) return;
  label->setProperty("error", error);
  // Property selectors are matched when the widget is polished; without this pair the old colour
  // would stay on screen.
  label->style()->unpolish(label);
  label->style()->polish(label);
}

void set_idle(QWidget* progress, bool idle) {
  // The isValid test lets the very first call through even when idle is false, so the property
  // then exists with a definite value.
  if (progress->property("idle").toBool() == idle && progress->property("idle").isValid()) return;
  progress->setProperty("idle", idle);
  progress->style()->unpolish(progress);
  progress->style()->polish(progress);
}

void set_table_style(QWidget* table) {
  table->setProperty("table_style", true);
}

// This sets the behaviour and the row height only. The sheet's table rules, the coloured headings
// among them, depend on the property that set_table_style sets.
void set_up_table(QTableView* table) {
  constexpr int ROW_HEIGHT = 28;
  table->setFont(QFont(QString::fromUtf8(TABLE_FAMILY), 10));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setShowGrid(false);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  // Fixed keeps each row at the default size below, whatever its content, and stops the user from
  // dragging it.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
  table->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
  read_only_table_keys(table);
}

int heading_width(const QString& heading) {
  // The heading style: "Segoe UI" 9 bold, 4 px of padding each side and a 1 px border, plus a
  // little air.
  QFont font(QString::fromUtf8(UI_FAMILY), 9);
  font.setBold(true);
  // The extras come to 15 px, so a heading whose text measures 60 px asks for a column of 75 px.
  return QFontMetrics(font).horizontalAdvance(heading) + 2 * 4 + 1 + 6;
}

}  // namespace dezamar::ui
