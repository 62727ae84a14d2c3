#pragma once

#include <QString>

class QDialog;
class QPrinter;
class QWidget;

namespace dezamar::ui {

// Every message box and file dialog of the window goes through here, so that tests answer them.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal boxes.
  virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
  // `filters` in Qt's notation ("Arquivo de texto (*.txt);;Todos os arquivos (*)"). An empty
  // result means the user cancelled.
  virtual QString open_file(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filters) = 0;
  // `default_suffix` without the dot ("txt"), added when the typed name has none.
  virtual QString save_file(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filters, const QString& default_suffix) = 0;
  // A dialog of the window's own (the import preview), run modally; gives its result code
  // (QDialog::Accepted or Rejected).
  virtual int run_dialog(QDialog& dialog) = 0;
  // The system print dialog for `printer` (printers and a PDF file); false when cancelled.
  virtual bool choose_printer(QWidget* parent, QPrinter& printer) = 0;
};

// The folder of a user's Desktop, where the open dialogs start.
QString desktop_folder();

// The toolkit's own boxes and dialogs.
class QtDialogs : public Dialogs {
 public:
  void error(QWidget* parent, const QString& title, const QString& text) override;
  void information(QWidget* parent, const QString& title, const QString& text) override;
  QString open_file(QWidget* parent, const QString& title, const QString& folder,
                    const QString& filters) override;
  QString save_file(QWidget* parent, const QString& title, const QString& folder,
                    const QString& filters, const QString& default_suffix) override;
  int run_dialog(QDialog& dialog) override;
  bool choose_printer(QWidget* parent, QPrinter& printer) override;
};

}  // namespace dezamar::ui
