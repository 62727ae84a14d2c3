#pragma once

// A stand-in for the main window's side of the tabs' actions: it reads the base the same way
// (read_base_snapshot), records every box, and answers the save dialog from a queue.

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
#include "support/files.hpp"
#include "support/window.hpp"
#include "ui/session/action_host.hpp"

namespace dezamar::ui::testing {

using dezamar::test::read_text;
using dezamar::test::write_text;

class FakeHost : public ActionHost {
 public:
  explicit FakeHost(QString base_path = {}) : base_path_text(std::move(base_path)) {}

  std::int64_t reread_base_before_action() override {
    ++rereads;
    BaseSnapshot snapshot = read_base_snapshot(base_path_text.toStdString());
    stats = snapshot.stats;
    loaded_path = snapshot.path_text;
    return stats->events.back().event_number;
  }

  void load_base() override {
    ++loads;
    try {
      if (fail_next_load) {
        fail_next_load = false;
        throw Error("falha simulada ao recarregar");
      }
      reread_base_before_action();
      // What a full reload suggests in the update form.
      const NextEvent next = next_event_suggestion(*stats);
      if (number_entry) number_entry->setText(QString::number(next.number));
      if (date_entry) date_entry->setText(QString::fromStdString(next.date));
    } catch (const std::exception& error) {
      stats.reset();
      show_error("Base real de eventos", QString::fromUtf8(error.what()));
    }
  }

  std::shared_ptr<const Stats> current_stats() const override { return stats; }
  std::filesystem::path current_base_path() const override { return loaded_path; }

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
  int run_dialog(QDialog& dialog) override { return dialogs.run_dialog(dialog); }
  bool choose_printer(QPrinter& printer) override {
    return dialogs.choose_printer(nullptr, printer);
  }
  void set_status(const QString& text) override { statuses.append(text); }

  QStringList proposed_names;
  QString base_path_text;
  std::string loaded_path;
  std::shared_ptr<const Stats> stats;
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
  QLineEdit* number_entry = nullptr;
  QLineEdit* date_entry = nullptr;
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
