#pragma once

#include <QString>
#include <filesystem>

#include "base/file_choice.hpp"

class QDialog;
class QPrinter;

namespace dezamar::ui {

// What the tabs need from the main window: its boxes and dialogs, and its status line. The
// window implements it over its Dialogs; the tabs' tests answer it with a recording host.
class ActionHost {
 public:
  virtual ~ActionHost() = default;

  virtual void show_error(const QString& title, const QString& text) = 0;
  virtual void show_information(const QString& title, const QString& text) = 0;
  // An empty answer means the dialog was cancelled. `default_suffix` without the dot. The dialog
  // opens in the folder last used for `purpose` (else the base's) with `proposed_name` typed in.
  virtual QString ask_save_file_name(FilePurpose purpose, const QString& title,
                                     const QString& filters, const QString& default_suffix,
                                     const QString& proposed_name) = 0;
  // An empty answer means the dialog was cancelled; the dialog opens in the folder last used for
  // `purpose`, else the base's.
  virtual QString ask_open_file_name(FilePurpose purpose, const QString& title,
                                     const QString& filters) = 0;
  // The open dialog in `folder`, for the choice of the base itself.
  virtual QString ask_open_file_in(const QString& folder, const QString& title,
                                   const QString& filters) = 0;
  // Runs one of the window's own dialogs modally; gives its result code.
  virtual int run_dialog(QDialog& dialog) = 0;
  // The print dialog; false when cancelled.
  virtual bool choose_printer(QPrinter& printer) = 0;
  // The status line of the bottom bar.
  virtual void set_status(const QString& text) = 0;
  virtual QString status() const = 0;
  // The base the window loaded: every save is refused on it, however its path is reached.
  virtual std::filesystem::path loaded_base() const = 0;
};

}  // namespace dezamar::ui
