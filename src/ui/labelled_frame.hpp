#pragma once

#include <QFrame>

#include <QLabel>

namespace dezamar::ui {

// A box with a title: white, a 1 px border in BORDER, the title in PURPLE_DARK "Segoe UI" 11
// bold. The title wraps when the box is narrower than it, so no title is ever cut off. The
// caller lays out the box's contents in body().
class LabelledFrame : public QFrame {
  Q_OBJECT
 public:
  // `inner_margin` is the gap between the border and the contents.
  explicit LabelledFrame(const QString& title, int inner_margin = 10, QWidget* parent = nullptr);
  QLabel* title_label() const { return title_; }
  QWidget* body() const { return body_; }

 private:
  QLabel* title_;
  QWidget* body_;
};

// A muted-or-plain label whose lines wrap at `wrap_width` px at most, or at its own width when
// that is narrower; it asks for the height of the lines so wrapped and never widens its cell.
class WrapLabel : public QLabel {
  Q_OBJECT
 public:
  explicit WrapLabel(int wrap_width, QWidget* parent = nullptr);
  int heightForWidth(int width) const override;

 private:
  int wrap_width_;
};

}  // namespace dezamar::ui
