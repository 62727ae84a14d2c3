/*
 * Shows message boxes, file pickers, the print dialog and the window's own dialogs through Qt,
 * each holding its caller in a modal event loop until the user answers, with no state kept between
 * calls.
 */
#include "ui/widgets/dialogs.hpp"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace dezamar::ui {

QString desktop_folder() {
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  // Left to itself, Qt guesses the format, and a message with something like a tag in it could be
  // drawn as rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString QtDialogs::open_file(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filters) {
  return QFileDialog::getOpenFileName(parent, title, folder, filters);
}

QString QtDialogs::save_file(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filters, const QString& default_suffix) {
  // Built as an object because the static getSaveFileName takes no default suffix; with "txt", a
  // typed "jogos" comes back as "jogos.txt".
  QFileDialog dialog(parent, title, folder, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

int QtDialogs::run_dialog(QDialog& dialog) {
  return dialog.exec();
}

bool QtDialogs::choose_printer(QWidget* parent, QPrinter& printer) {
  // The dialog works on the caller's own printer object, so the settings the user accepts are
  // already in it on return.
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Imprimir jogos gerados"));
  // Page ranges are not offered: the sheet is laid out for the whole list.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace dezamar::ui
