#include "ui/manual/manual_tab.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "generation/manual.hpp"
#include "ui/update/update_form.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

constexpr int MARGIN = 10;

}  // namespace

ManualView::ManualView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("manual_text");
  setAccessibleName(QStringLiteral("Manual dos filtros"));
  setFont(QFont(QString::fromUtf8(UI_FAMILY), 10));
  // A white border that turns purple while the manual has the keyboard focus (the arrows and
  // Page Up/Down then scroll it).
  setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 2px solid %1; }"
                               "QPlainTextEdit:focus { border-color: %3; }")
                    .arg(WHITE, TEXT, PURPLE));
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WordWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  document()->setDocumentMargin(MARGIN);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setPlainText(qs(MANUAL_TEXT));
  setReadOnly(true);
  // Read-only: the text can be selected and copied, and no caret is shown.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Application filters run newest first, so this one sees the wheel before the scrollable
  // area that holds the manual takes it.
  qApp->installEventFilter(this);
}

ManualView::~ManualView() {
  qApp->removeEventFilter(this);
}

bool ManualView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || (watched != this && watched != viewport())) {
    return QPlainTextEdit::eventFilter(watched, event);
  }
  const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
  QScrollBar* bar = verticalScrollBar();
  const bool more = delta > 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
  if (delta == 0 || !more) return false;
  const int lines = delta / 120 * QApplication::wheelScrollLines();
  bar->setValue(bar->value() - (lines != 0 ? lines : (delta > 0 ? 1 : -1)));
  return true;
}

int ManualView::lines_height() const {
  return fontMetrics().lineSpacing() * VISIBLE_LINES + 2 * MARGIN + 2 * frameWidth();
}

QSize ManualView::sizeHint() const {
  return {QPlainTextEdit::sizeHint().width(), lines_height()};
}

QSize ManualView::minimumSizeHint() const {
  return {QPlainTextEdit::minimumSizeHint().width(), lines_height()};
}

ManualTab::ManualTab(ActionHost& host, BaseController& base, QWidget* parent)
    : QWidget(parent),
      view_(new ManualView),
      form_(new UpdateForm(host, base)),
      import_box_(new ImportBox(host, base)) {
  setObjectName("manual_content");
  setProperty("plain_frame", true);
  auto* grid = new QGridLayout(this);
  // 5 px around each box.
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setSpacing(10);

  auto* box = new LabelledFrame(QStringLiteral("Manual dos filtros"), 12);
  box->setObjectName("manual_box");
  auto* inner = new QVBoxLayout(box->body());
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(view_);

  grid->addWidget(box, 0, 0, 2, 1);
  grid->addWidget(form_, 0, 1);
  // The import under the form; the form keeps its natural height.
  grid->addWidget(import_box_, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
}

}  // namespace dezamar::ui
