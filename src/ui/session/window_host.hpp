#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/file_choice.hpp"
#include "ui/session/action_host.hpp"
#include "ui/widgets/dialogs.hpp"
#include "ui/widgets/holders.hpp"

class QWidget;

namespace dezamar::ui {

// The window's side of every tab: its boxes and file dialogs, through the Dialogs it is given,
// each file dialog opening where that kind of file was last chosen; and the status line's text.
class WindowHost : public QObject, public ActionHost {
  Q_OBJECT
 public:
  // The dialogs open over `window` (none: on their own); `base_path` gives the path of the base
  // chosen or loaded, where the file dialogs open first and where no save may write.
  WindowHost(QWidget* window, std::shared_ptr<Dialogs> dialogs, std::function<QString()> base_path,
             QObject* parent = nullptr);

  void show_error(const QString& title, const QString& text) override;
  void show_information(const QString& title, const QString& text) override;
  std::filesystem::path loaded_base() const override;
  QString ask_save_file_name(FilePurpose purpose, const QString& title, const QString& filters,
                             const QString& default_suffix, const QString& proposed_name) override;
  QString ask_open_file_name(FilePurpose purpose, const QString& title,
                             const QString& filters) override;
  QString ask_open_file_in(const QString& folder, const QString& title,
                           const QString& filters) override;
  int run_dialog(QDialog& dialog) override;
  bool choose_printer(QPrinter& printer) override;
  void set_status(const QString& text) override;
  QString status() const override;

  // The status line's holder, which the bottom bar shows.
  TextVar* status_var() { return &status_; }

 private:
  QWidget* window_;
  std::shared_ptr<Dialogs> dialogs_;
  std::function<QString()> base_path_;
  TextVar status_;
  // Where each kind of file dialog opens, while the program runs.
  FolderMemory folders_;
};

}  // namespace dezamar::ui
