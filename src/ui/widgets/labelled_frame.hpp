#pragma once

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QStringList>

namespace dezamar::ui {

// The title of a labelled frame. It keeps one line while the box is wide enough; narrower, it
// breaks between words, and a part after " — " (a range such as "01 a 05") is never split. The
// titles of boxes that sit side by side may be aligned: each is then as tall as the tallest, so
// the contents under them start on one line.
class TitleLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TitleLabel(const QString& title, QWidget* parent = nullptr);

  // The lines the title takes at `width` px.
  QStringList lines_at(int width) const;
  void align_with(const QList<TitleLabel*>& row);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QStringList pieces() const;
  int line_count_at(int width) const;

  QList<TitleLabel*> row_;
  int shown_lines_ = 0;
};

// A box with a title: white, a 1 px border in BORDER, the title in PURPLE_DARK "Segoe UI" 11
// bold. The title wraps when the box is narrower than it, so no title is ever cut off. The
// caller lays out the box's contents in body().
class LabelledFrame : public QFrame {
  Q_OBJECT
 public:
  // `inner_margin` is the gap between the border and the contents.
  explicit LabelledFrame(const QString& title, int inner_margin = 10, QWidget* parent = nullptr);
  TitleLabel* title_label() const { return title_; }
  QWidget* body() const { return body_; }

 private:
  TitleLabel* title_;
  QWidget* body_;
};

// Boxes of one row whose titles are kept equally tall.
void align_titles(const QList<LabelledFrame*>& row);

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

// A one-line label that never widens its cell: a text longer than its width ends in "…", and
// text() keeps the whole of it (a screen reader and the tooltip the owner sets read that).
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  // The text as it is drawn at the present width.
  QString drawn_text() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace dezamar::ui
