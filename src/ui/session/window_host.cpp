/*
 * Passes the tabs' requests for boxes, file dialogs and status text on to the shared Dialogs
 * object and the status holder. The two dialogs that take a purpose work alike: the folder memory
 * proposes a start, the dialog runs, and a chosen path is remembered for that purpose. The base
 * path is fetched through the callback at each use, so no copy here can go stale.
 */
#include "ui/session/window_host.hpp"

#include <QDir>
#include <QWidget>
#include <utility>

#include "ui/widgets/text.hpp"

namespace dezamar::ui {

WindowHost::WindowHost(QWidget* window, std::shared_ptr<Dialogs> dialogs,
                       std::function<QString()> base_path, QObject* parent)
    : QObject(parent),
      window_(window),
      dialogs_(std::move(dialogs)),
      base_path_(std::move(base_path)) {}

void WindowHost::show_error(const QString& title, const QString& text) {
  dialogs_->error(window_, title, text);
}

void WindowHost::show_information(const QString& title, const QString& text) {
  dialogs_->information(window_, title, text);
}

std::filesystem::path WindowHost::loaded_base() const {
  return to_path(base_path_());
}

QString WindowHost::ask_save_file_name(FilePurpose purpose, const QString& title,
                                       const QString& filters, const QString& default_suffix,
                                       const QString& proposed_name) {
  const std::filesystem::path start = folders_.proposed_path(
      purpose, proposed_name.toStdString(), to_path(base_path_()), to_path(QDir::homePath()));
  const QString chosen =
      dialogs_->save_file(window_, title, from_path(start), filters, default_suffix);
  // An empty name means nothing was chosen; remembering it would overwrite the last real choice
  // for this purpose.
  if (!chosen.isEmpty()) folders_.remember(purpose, to_path(chosen));
  return chosen;
}

QString WindowHost::ask_open_file_name(FilePurpose purpose, const QString& title,
                                       const QString& filters) {
  const std::filesystem::path start =
      folders_.start_folder(purpose, to_path(base_path_()), to_path(QDir::homePath()));
  const QString chosen = dialogs_->open_file(window_, title, from_path(start), filters);
  if (!chosen.isEmpty()) folders_.remember(purpose, to_path(chosen));
  return chosen;
}

QString WindowHost::ask_open_file_in(const QString& folder, const QString& title,
                                     const QString& filters) {
  // The caller fixes the folder, so the folder memory is neither asked nor updated, and a choice
  // here does not move where the other dialogs open.
  return dialogs_->open_file(window_, title, folder, filters);
}

int WindowHost::run_dialog(QDialog& dialog) {
  // The dialog arrives already built with its own parent, so the window is not passed.
  return dialogs_->run_dialog(dialog);
}

bool WindowHost::choose_printer(QPrinter& printer) {
  return dialogs_->choose_printer(window_, printer);
}

void WindowHost::set_status(const QString& text) {
  status_.set(text);
}

QString WindowHost::status() const {
  // Reads back what set_status last stored in the same holder, which lets a caller keep a text and
  // restore it later.
  return status_.get();
}

}  // namespace dezamar::ui
