#pragma once

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/features.hpp"
#include "base/dates.hpp"
#include "base/event.hpp"
#include "support/files.hpp"
#include "support/window.hpp"
#include "ui/app.hpp"
#include "ui/charts/history_charts_tab.hpp"
#include "ui/configuration/configuration_tab.hpp"
#include "ui/results/results_tab.hpp"
#include "ui/session/background_task.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/session/job_engines.hpp"
#include "ui/session/window_host.hpp"
#include "ui/update/update_form.hpp"
#include "ui/validation/validation_tab.hpp"
#include "ui/widgets/free_spin_box.hpp"
#include "ui/widgets/scrollable.hpp"

namespace dezamar::test {

inline QByteArray base_text(const std::vector<EventRecord>& events) {
  std::string text;
  for (const EventRecord& event : events) {
    text += event_line(event.event_number, event.event_date, event.numbers);
  }
  return QByteArray::fromStdString(text);
}

// A small hand-made history: draws 1..count, a week apart from 2024-01-01, numbers varied.
inline std::vector<EventRecord> small_history(int count, std::uint32_t seed = 7) {
  std::mt19937 random(seed);
  std::vector<EventRecord> events;
  auto day = std::chrono::sys_days{ymd(2024, 1, 1)};
  for (int i = 1; i <= count; ++i) {
    std::vector<int> pool(25);
    for (int n = 0; n < 25; ++n) {
      pool[n] = n + 1;
    }
    std::shuffle(pool.begin(), pool.end(), random);
    EventRecord event;
    event.event_number = i;
    event.event_date = Date{day};
    std::sort(pool.begin(), pool.begin() + 15);
    std::copy(pool.begin(), pool.begin() + 15, event.numbers.begin());
    events.push_back(event);
    day += std::chrono::days{7};
  }
  return events;
}

// The parts of a window, found as a user finds them: by their names.
inline ui::BaseController& base_of(const ui::App& app) {
  return *widget<ui::BaseController>(app, "base_controller");
}
// The window's dialogs and status line.
inline ui::WindowHost& host_of(const ui::App& app) {
  return *widget<ui::WindowHost>(app, "window_host");
}
inline ui::ConfigurationTab& configuration(const ui::App& app) {
  return *widget<ui::ConfigurationTab>(app, "configuration_tab");
}
inline ui::ResultsTab& results_view(const ui::App& app) {
  return *app.findChild<ui::ResultsTab*>();
}
inline ui::ValidationTab& validation_view(const ui::App& app) {
  return *widget<ui::ValidationTab>(app, "validation_tab");
}
inline ui::HistoryChartsTab& charts_view(const ui::App& app) {
  return *widget<ui::HistoryChartsTab>(app, "charts_tab");
}
inline ui::BackgroundTaskBase& generation_task(const ui::App& app) {
  return *widget<ui::BackgroundTaskBase>(app, "generation_task");
}
inline ui::BackgroundTaskBase& validation_task(const ui::App& app) {
  return *widget<ui::BackgroundTaskBase>(app, "validation_task");
}
// The configuration tab's force check boxes, by force.
inline std::map<int, QCheckBox*> force_checks(const ui::App& app) {
  std::map<int, QCheckBox*> checks;
  for (QCheckBox* check : widget<QWidget>(app, "force_container")->findChildren<QCheckBox*>())
    checks[check->objectName().section('_', 1, 1).toInt()] = check;
  return checks;
}
// The statistics of the base as last loaded (null when none is).
inline std::shared_ptr<const Stats> stats_of(const ui::App& app) {
  return base_of(app).session().stats();
}
// The history as last loaded (none when no base is).
inline const std::vector<EventRecord>& events_of(const ui::App& app) {
  static const std::vector<EventRecord> none;
  const auto stats = stats_of(app);
  return stats ? stats->events : none;
}
inline Configuration read_configuration_of(const ui::App& app) {
  return configuration(app).form().read();
}
// The re-read at the start of an action, with an action that does nothing: whether it went.
inline bool reread(const ui::App& app) {
  return base_of(app).with_fresh_base("Ação", [](const ui::LoadedBase&) {});
}

// The engines of the window's jobs for one test; the core's own come back when it ends.
struct EnginesForTest {
  EnginesForTest() = default;
  EnginesForTest(const EnginesForTest&) = delete;
  EnginesForTest& operator=(const EnginesForTest&) = delete;
  ~EnginesForTest() { ui::job_engines() = ui::JobEngines::core(); }

  // A generation engine that does not look at the cancel flag.
  static void generate(std::function<GenerationResult(const Configuration&, const Stats&)> engine) {
    ui::job_engines().generate = [engine = std::move(engine)](
                                     const Configuration& c, const Stats& s,
                                     const std::atomic<bool>*) { return engine(c, s); };
  }
  static void count(std::function<std::optional<GenerationMetadata>(
                        const Configuration&, const Stats&, const std::atomic<bool>&)>
                        engine) {
    ui::job_engines().count = [engine = std::move(engine)](const Configuration& c, const Stats& s,
                                                           const std::atomic<bool>* cancel) {
      return engine(c, s, *cancel);
    };
  }
};

// One window with its own program folder, user folder and answered dialogs.
struct Fixture {
  EnginesForTest engines;
  QTemporaryDir folder;
  QString app_dir;
  QString user_dir;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();

  Fixture() {
    app_dir = folder.filePath("program");
    user_dir = folder.filePath("user");
    QDir().mkpath(app_dir);
  }

  QString path(const QString& name) const { return folder.filePath(name); }
  QString settings_file() const { return QDir(app_dir).filePath("config.json"); }

  QString write_base(const QString& name, const std::vector<EventRecord>& events) const {
    const QString file = path(name);
    write_all(file, base_text(events));
    return file;
  }

  // A copy of the sample base, named in the settings file; gives its path.
  QString use_sample_base() const {
    const QString file = path("base.txt");
    QFile::copy(DEZAMAR_SAMPLE_BASE, file);
    write_settings(file);
    return file;
  }

  void write_settings(const QString& base_path) const {
    write_all(settings_file(), QByteArray("{\n  \"base_path\": \"") + base_path.toUtf8() + "\"\n}");
  }

  // With `timers`, the start-up load and the watch run as in the program.
  std::unique_ptr<ui::App> make_app(bool timers = false, ui::WatchIntervals intervals = {}) const {
    ui::AppOptions options;
    options.app_dir = app_dir;
    options.user_config_dir = user_dir;
    options.default_base = path("Desktop/history_15of25.txt");
    options.dialogs = dialogs;
    options.intervals = intervals;
    auto app = std::make_unique<ui::App>(options);
    if (timers) app->start();
    return app;
  }
};

// A window over a private copy of the sample base, loaded.
inline std::unique_ptr<ui::App> sample_app(const Fixture& fixture) {
  const QString base = fixture.path("history_15of25.txt");
  write_all(base, read_all(DEZAMAR_SAMPLE_BASE));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  return app;
}

// Picks an entry of a read-only list as the user does: the list shows it and reports the pick.
inline void pick(const QObject& root, const QString& list_name, int index) {
  auto* list = widget<QComboBox>(root, list_name);
  list->setCurrentIndex(index);
  emit list->activated(index);
}

}  // namespace dezamar::test
