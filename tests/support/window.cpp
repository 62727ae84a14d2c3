/*
 * Stands in for the user in the window tests. The dialog overrides note the call first and then
 * answer it, so a test can check afterwards what was shown and in what order. Open and save
 * dialogs take their answers from one shared queue, while other dialogs and the printer ask an
 * optional callback. The remaining helpers handle files and find widgets by object name; a missing
 * widget or an unwritable file ends the program through qFatal.
 */
#include "support/window.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>

#include "ui/results/details_window.hpp"

namespace dezamar::test {

void RecordingDialogs::error(QWidget*, const QString& title, const QString& text) {
  calls.append({"error", title, text, {}, {}});
}

void RecordingDialogs::information(QWidget*, const QString& title, const QString& text) {
  calls.append({"information", title, text, {}, {}});
}

QString RecordingDialogs::open_file(QWidget*, const QString& title, const QString& folder,
                                    const QString& filters) {
  calls.append({"open_file", title, filters, folder, {}});
  // An answer serves one dialog and is then gone; the null string is what Qt's own file dialogs
  // return on cancel.
  return answers.isEmpty() ? QString() : answers.takeFirst();
}

QString RecordingDialogs::save_file(QWidget*, const QString& title, const QString& folder,
                                    const QString& filters, const QString& default_suffix) {
  calls.append({"save_file", title, filters, folder, default_suffix});
  return answers.isEmpty() ? QString() : answers.takeFirst();
}

int RecordingDialogs::run_dialog(QDialog& dialog) {
  calls.append({"dialog", dialog.windowTitle(), {}, {}, {}});
  return dialog_answer ? dialog_answer(dialog) : int(QDialog::Rejected);
}

bool RecordingDialogs::choose_printer(QWidget*, QPrinter& printer) {
  calls.append({"printer", {}, {}, {}, {}});
  // Testing the callback first matters: calling an empty std::function throws.
  return printer_answer && printer_answer(printer);
}

std::function<bool(QPrinter&)> print_to_pdf(const QString& path) {
  return [path](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
  };
}

int pdf_page_count(const QByteArray& pdf) {
  // Each page object is "/Type /Page"; the page tree is "/Type /Pages".
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
  // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset the
  // search.
  return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

QVector<RecordingDialogs::Call> RecordingDialogs::of_kind(const QString& kind) const {
  QVector<Call> found;
  for (const Call& call : calls) {
    if (call.kind == kind) found.append(call);
  }
  return found;
}

QList<ui::DetailsWindow*> open_details_windows() {
  QList<ui::DetailsWindow*> found;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // A closed window can live on hidden until it is deleted, so visibility decides what counts as
    // open.
    if (auto* window = qobject_cast<ui::DetailsWindow*>(top); window && window->isVisible()) {
      found.append(window);
    }
  }
  return found;
}

QByteArray read_all(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void write_all(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    qFatal("cannot write %s", qPrintable(path));
  }
  file.write(bytes);
}

QObject* find_named(const QObject& root, const char* type, const QString& name,
                    QObject* (*cast)(QObject*)) {
  for (QObject* child : root.findChildren<QObject*>(name)) {
    // Other objects may carry the same name; the first one that casts to the wanted type is taken.
    if (QObject* found = cast(child)) return found;
  }
  qFatal("no %s named \"%s\"", type, qPrintable(name));
}

QLineEdit* field(const QObject& root, const QString& name) {
  if (auto* entry = root.findChild<QLineEdit*>(name)) return entry;
  // The line edit inside a spinbox does not carry the spinbox's name, so the spinbox is found
  // first and the edit taken from its children.
  return widget<QAbstractSpinBox>(root, name)->findChild<QLineEdit*>();
}

}  // namespace dezamar::test
