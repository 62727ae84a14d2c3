#pragma once

// What the window tests share: answered dialogs, Qt file helpers and finding widgets by name.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "ui/widgets/dialogs.hpp"

class QLineEdit;

namespace dezamar::ui {
class DetailsWindow;
}

namespace dezamar::test {

// Records every box and file dialog and answers the file dialogs from a queue (an empty queue
// answers as a cancel).
class RecordingDialogs : public ui::Dialogs {
 public:
  struct Call {
    QString kind;  // "error", "information", "open_file", "save_file", "dialog", "printer"
    QString title;
    QString text;  // the message, or the filters of a file dialog
    QString folder;
    QString default_suffix;
  };

  void error(QWidget* parent, const QString& title, const QString& text) override;
  void information(QWidget* parent, const QString& title, const QString& text) override;
  QString open_file(QWidget* parent, const QString& title, const QString& folder,
                    const QString& filters) override;
  QString save_file(QWidget* parent, const QString& title, const QString& folder,
                    const QString& filters, const QString& default_suffix) override;
  // Recorded with the dialog's title; answered by `dialog_answer` (none: rejected).
  int run_dialog(QDialog& dialog) override;
  // Answered by `printer_answer` (none: cancelled).
  bool choose_printer(QWidget* parent, QPrinter& printer) override;

  void set_next_file_name(const QString& path) { answers.append(path); }
  // The calls of one kind, in order.
  QVector<Call> of_kind(const QString& kind) const;

  QVector<Call> calls;
  QStringList answers;
  std::function<int(QDialog&)> dialog_answer;
  std::function<bool(QPrinter&)> printer_answer;
};

// A printer answer that prints to the PDF file `path`.
std::function<bool(QPrinter&)> print_to_pdf(const QString& path);
// The pages of a PDF that Qt wrote.
int pdf_page_count(const QByteArray& pdf);
// The details windows open now, in the order the toolkit lists its windows.
QList<ui::DetailsWindow*> open_details_windows();

QByteArray read_all(const QString& path);
void write_all(const QString& path, const QByteArray& bytes);

// The one descendant of `root` of type T named `name`; the test program stops when there is
// none, naming what it looked for.
QObject* find_named(const QObject& root, const char* type, const QString& name,
                    QObject* (*cast)(QObject*));
template <typename T>
T* widget(const QObject& root, const QString& name) {
  return static_cast<T*>(
      find_named(root, T::staticMetaObject.className(), name,
                 [](QObject* object) -> QObject* { return qobject_cast<T*>(object); }));
}

// A text field by name, as the user types into it: a line edit, or the line edit of a spinbox.
QLineEdit* field(const QObject& root, const QString& name);

}  // namespace dezamar::test
