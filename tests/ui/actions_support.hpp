#pragma once

// The window's side of a tab for the tabs' own tests: a real BaseController, the boxes recorded and
// the save dialog answered from a queue.

#include <QDir>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "analysis/base_snapshot.hpp"
#include "analysis/history_defaults.hpp"
#include "base/error.hpp"
#include "base/platform.hpp"
#include "support/files.hpp"
#include "support/window.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/holders.hpp"

namespace dezamar::ui::testing {

using dezamar::test::read_text;
using dezamar::test::write_text;

// The window's side of a tab: its boxes and dialogs recorded, its status line, and a real
// BaseController over the base file `base_path`, counting its reads.
class FakeHost : public ActionHost {
 public:
  explicit FakeHost(QString base_path = {})
      : base(*this, SettingsStore(settings_dir.path(), settings_dir.path()), std::move(base_path)) {
    QObject::connect(&base, &BaseController::history_loaded, [this](const LoadedBase& loaded) {
      ++(loaded.before_action ? rereads : loads);
    });
    QObject::connect(&base, &BaseController::load_failed, [this] { ++loads; });
    // A full load asked to fail reads a file that is not there.
    QObject::connect(&base, &BaseController::about_to_read, [this] {
      if (!fail_next_load) return;
      fail_next_load = false;
      base.path_var()->set(settings_dir.filePath("ausente.txt"));
    });
  }

  void show_error(const QString& title, const QString& text) override {
    dialogs.error(nullptr, title, text);
  }
  void show_information(const QString& title, const QString& text) override {
    dialogs.information(nullptr, title, text);
  }
  QString ask_save_file_name(FilePurpose, const QString& title, const QString& filters,
                             const QString& default_suffix, const QString& proposed) override {
    save_dialogs.append(title + "|" + filters + "|" + default_suffix);
    proposed_names.append(proposed);
    return save_answers.isEmpty() ? QString() : save_answers.takeFirst();
  }
  QString ask_open_file_name(FilePurpose, const QString& title, const QString& filters) override {
    return dialogs.open_file(nullptr, title, {}, filters);
  }
  QString ask_open_file_in(const QString& folder, const QString& title,
                           const QString& filters) override {
    return dialogs.open_file(nullptr, title, folder, filters);
  }
  int run_dialog(QDialog& dialog) override { return dialogs.run_dialog(dialog); }
  bool choose_printer(QPrinter& printer) override {
    return dialogs.choose_printer(nullptr, printer);
  }
  void set_status(const QString& text) override { statuses.append(text); }
  QString status() const override { return statuses.isEmpty() ? QString() : statuses.back(); }
  std::filesystem::path loaded_base() const override {
    return dezamar::platform::path_of(base.session().base_path().toStdString());
  }

  QTemporaryDir settings_dir;
  BaseController base;
  QStringList proposed_names;
  // The re-reads before an action and the full loads (failed ones too).
  int rereads = 0;
  int loads = 0;
  bool fail_next_load = false;
  // The error and information boxes, in order.
  ui::test::RecordingDialogs dialogs;
  QVector<ui::test::RecordingDialogs::Call>& boxes = dialogs.calls;
  QStringList save_dialogs;
  QStringList save_answers;
  // Every text of the status line, in order.
  QStringList statuses;
};

// A small base of three draws, 2, 4 and 6.
inline const std::string THREE_DRAWS =
    "2: \"2003-10-06\" (1,4,5,6,7,9,11,12,13,15,16,19,20,23,24),\n"
    "4: \"2003-10-20\" (1,2,4,5,8,10,12,13,16,17,18,19,23,24,25),\n"
    "6: \"2003-11-03\" (1,2,4,5,6,7,10,12,15,16,17,19,21,23,25),\n";

// A private copy of the sample base in a temporary folder.
struct BaseCopy {
  BaseCopy() {
    path = std::filesystem::path(dir.path().toStdString()) / "base.txt";
    std::filesystem::copy_file(DEZAMAR_SAMPLE_BASE, path);
  }
  QString text() const { return QString::fromStdString(path.string()); }

  QTemporaryDir dir;
  std::filesystem::path path;
};

}  // namespace dezamar::ui::testing
