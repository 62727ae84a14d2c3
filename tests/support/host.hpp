#pragma once

// The window's side of a tab for the tabs' own tests: the window's own host over answered
// dialogs, and a real BaseController.

#include <QDir>
#include <QFileInfo>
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
#include "ui/session/base_controller.hpp"
#include "ui/session/window_host.hpp"
#include "ui/widgets/holders.hpp"

namespace dezamar::test {

// The window's side of a tab tested on its own: the window's real host over answered dialogs,
// with every text of its status line kept, and a real BaseController over the base file
// `base_path`, counting its reads.
class TabHost : public ui::WindowHost {
 public:
  explicit TabHost(QString base_path = {})
      : TabHost(std::make_shared<RecordingDialogs>(), std::move(base_path)) {}

  // The calls of the dialogs but the save dialogs: the boxes and the open dialogs, in order.
  QVector<RecordingDialogs::Call> boxes() const {
    QVector<RecordingDialogs::Call> calls;
    for (const RecordingDialogs::Call& call : dialogs.calls)
      if (call.kind != "save_file") calls.append(call);
    return calls;
  }
  // Each save dialog as "title|filters|suffix", in order.
  QStringList save_dialogs() const {
    QStringList texts;
    for (const RecordingDialogs::Call& call : dialogs.of_kind("save_file"))
      texts.append(call.title + "|" + call.text + "|" + call.default_suffix);
    return texts;
  }
  // The file name each save dialog proposed.
  QStringList proposed_names() const {
    QStringList names;
    for (const RecordingDialogs::Call& call : dialogs.of_kind("save_file"))
      names.append(QFileInfo(call.folder).fileName());
    return names;
  }

 private:
  TabHost(std::shared_ptr<RecordingDialogs> recording, QString base_path)
      : ui::WindowHost(nullptr, recording, [this] { return base.session().base_path(); }),
        base(*this, ui::SettingsStore(settings_dir.path(), settings_dir.path()),
             std::move(base_path)),
        dialogs(*recording),
        recording_(std::move(recording)) {
    QObject::connect(status_var(), &ui::TextVar::changed,
                     [this](const QString& text) { statuses.append(text); });
    QObject::connect(
        &base, &ui::BaseController::history_loaded,
        [this](const ui::LoadedBase& loaded) { ++(loaded.before_action ? rereads : loads); });
    QObject::connect(&base, &ui::BaseController::load_failed, [this] { ++loads; });
    // A full load asked to fail reads a file that is not there.
    QObject::connect(&base, &ui::BaseController::about_to_read, [this] {
      if (!fail_next_load) return;
      fail_next_load = false;
      base.path_var()->set(settings_dir.filePath("ausente.txt"));
    });
  }

 public:
  QTemporaryDir settings_dir;
  ui::BaseController base;
  // The re-reads before an action and the full loads (failed ones too).
  int rereads = 0;
  int loads = 0;
  bool fail_next_load = false;
  // Every box and file dialog, and the answers of the file dialogs.
  RecordingDialogs& dialogs;
  QStringList& save_answers = dialogs.answers;
  // Every text the status line took, in order.
  QStringList statuses;

 private:
  std::shared_ptr<RecordingDialogs> recording_;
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

}  // namespace dezamar::test
