#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace dezamar::ui {

// "Detalhes do evento gerado": a top-level window, not modal, with the details of one game. It
// holds its own copy of the text, so a later run leaves it as it was.
class DetailsWindow : public QWidget {
  Q_OBJECT
 public:
  DetailsWindow(const QString& text, QWidget* owner = nullptr);

 private:
  QPlainTextEdit* view_;
};

}  // namespace dezamar::ui
