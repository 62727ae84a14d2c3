/*
 * Builds a titled box and a wrapping label. The properties and object names set here are hooks for
 * a style sheet or a lookup.
 */
#include "ui/labelled_frame.hpp"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace dezamar::ui {

LabelledFrame::LabelledFrame(const QString& title, int inner_margin, QWidget* parent)
    : QFrame(parent), title_(new QLabel(title)), body_(new QWidget) {
  setProperty("labelled_frame", true);
  title_->setProperty("frame_title", true);
  title_->setWordWrap(true);
  title_->setTextFormat(Qt::PlainText);
  body_->setObjectName("frame_body");
  auto* layout = new QVBoxLayout(this);
  // The top margin and the gap under the title are half the others: 10 gives 5, 5 and 10.
  layout->setContentsMargins(inner_margin, inner_margin / 2, inner_margin, inner_margin);
  layout->setSpacing(inner_margin / 2);
  layout->addWidget(title_);
  layout->addWidget(body_, 1);
}

WrapLabel::WrapLabel(int wrap_width, QWidget* parent) : QLabel(parent), wrap_width_(wrap_width) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setMaximumWidth(wrap_width);
  // Ignored drops the text's own width from the layout's sums.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int WrapLabel::heightForWidth(int width) const {
  // In a 600 px cell with a 400 px limit, the height is that of lines wrapped at 400.
  return QLabel::heightForWidth(std::min(width, wrap_width_));
}

}  // namespace dezamar::ui
