/*
 * Wraps Qt's modal message boxes and file pickers. Each call blocks until the user answers, and
 * the file calls give an empty string when nothing was chosen.
 */
#include "ui/dialogs.hpp"

#include <QFileDialog>
#include <QMessageBox>

namespace dezamar::ui {

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  // Plain text keeps Qt from detecting markup, so a text such as "<b>" is shown literally.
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
  // A dialog object is built here because the static getSaveFileName takes no default suffix,
  // which is added to names typed without one.
  QFileDialog dialog(parent, title, folder, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst();
}

}  // namespace dezamar::ui
