/*
 * Builds a read-only text window that floats over its owner. The constructor does all the work: it
 * fills the view, puts it in a layout without margins and ties Esc to closing, which also deletes
 * the window.
 */
#include "ui/results/details_window.hpp"

#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

DetailsWindow::DetailsWindow(const QString& text, QWidget* owner)
    : QWidget(owner, Qt::Window), view_(new QPlainTextEdit) {
  // Owned by the main window, so it closes with it, but a window of its own.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("details_window");
  setWindowTitle(QStringLiteral("Detalhes do evento gerado"));
  resize(780, 650);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_->setObjectName("details_text");
  view_->setFrameShape(QFrame::NoFrame);
  view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view_->setAccessibleName(QStringLiteral("Detalhes do evento gerado"));
  // A word longer than the line is broken instead of running out of sight, while other lines break
  // between words.
  view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view_->setFont(QFont(QString::fromUtf8(TABLE_FAMILY), 11));
  view_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: %1; color: %2; }").arg(WHITE, TEXT));
  view_->document()->setDocumentMargin(16);
  view_->setPlainText(text);
  view_->setReadOnly(true);
  layout->addWidget(view_);
  // Esc closes this window and no other.
  auto* close_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Window context lets Esc work while the text view, a child, has the focus.
  close_key->setContext(Qt::WindowShortcut);
  connect(close_key, &QShortcut::activated, this, &QWidget::close);
}

}  // namespace dezamar::ui
