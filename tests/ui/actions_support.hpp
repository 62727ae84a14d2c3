#pragma once

// A stand-in for the main window's side of the tabs' actions: it reads the base the same way
// (read_base_snapshot), records every box and status text, and answers the save dialog from a
// queue.

#include <QDir>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "analysis/base_snapshot.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "ui/action_host.hpp"

namespace dezamar::ui::testing {

struct Box {
  QString kind;  // "error" or "information"
  QString title;
  QString text;
};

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
      if (number_entry) {
        number_entry->setText(QString::number(stats->events.back().event_number + 1));
      }
      if (date_entry) {
        const auto next = next_day(stats->events.back().event_date);
        date_entry->setText(QString::fromStdString(iso_text(*next)));
      }
    } catch (const std::exception& error) {
      stats.reset();
      boxes.append({"error", "Base real de eventos", QString::fromUtf8(error.what())});
    }
  }

  std::shared_ptr<const Stats> current_stats() const override { return stats; }
  std::filesystem::path current_base_path() const override { return loaded_path; }

  Configuration read_run_configuration() override {
    if (!configuration_error.isEmpty()) throw Error(configuration_error.toStdString());
    Configuration configuration = make_configuration ? make_configuration() : Configuration{};
    return configuration;
  }

  void set_status(const QString& text) override { statuses.append(text); }
  void set_generation_running(bool value) override { running = value; }
  void set_save_enabled(bool enabled) override { save_enabled = enabled; }
  void show_results_page() override { ++results_page_shown; }

  void show_error(const QString& title, const QString& text) override {
    boxes.append({"error", title, text});
  }
  void show_information(const QString& title, const QString& text) override {
    boxes.append({"information", title, text});
  }
  QString ask_save_file_name(const QString& title, const QString& filters,
                             const QString& default_suffix) override {
    save_dialogs.append(title + "|" + filters + "|" + default_suffix);
    return save_answers.isEmpty() ? QString() : save_answers.takeFirst();
  }

  QString base_path_text;
  std::string loaded_path;
  std::shared_ptr<const Stats> stats;
  int rereads = 0;
  int loads = 0;
  bool fail_next_load = false;
  QString configuration_error;
  std::function<Configuration()> make_configuration;
  QStringList statuses;
  bool running = false;
  bool save_enabled = false;
  int results_page_shown = 0;
  QVector<Box> boxes;
  QStringList save_dialogs;
  QStringList save_answers;
  QLineEdit* number_entry = nullptr;
  QLineEdit* date_entry = nullptr;
};

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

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
