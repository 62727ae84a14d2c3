// The live count as the user sees it: the real window on the sample base, a filter changed by a
// click, and the time from the click until the line under the filters shows the new count (the
// pause after a change, the count on the workers and the line's update on the UI thread).
//
//   live_count_window [repetitions]   (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// Each case runs on one thread of the worker pool and on all of them; it prints the median, the
// minimum and the maximum over the repetitions, in milliseconds; the line each case ended on goes
// to the error output.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "generation/live_count.hpp"
#include "ui/app.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/session/job_engines.hpp"
#include "ui/widgets/dialogs.hpp"

using namespace dezamar;
using namespace dezamar::ui;

namespace {

template <typename T>
T* find(const QObject& root, const QString& name) {
  T* found = root.findChild<T*>(name);
  if (!found) {
    std::fprintf(stderr, "no widget named %s\n", qPrintable(name));
    std::exit(1);
  }
  return found;
}

// Processes events until the line differs from `before`; gives false after `limit_ms`.
bool wait_for_new_line(const QLabel& line, const QString& before, int limit_ms) {
  QElapsedTimer waited;
  waited.start();
  while (line.text() == before) {
    if (waited.elapsed() > limit_ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

// Lets the window settle: no count pending, the line unchanged for `quiet_ms`.
void settle(const QLabel& line, int quiet_ms) {
  QString last = line.text();
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < quiet_ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (line.text() != last) {
      last = line.text();
      quiet.restart();
    }
  }
}

void click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

struct Case {
  const char* name;
  // Puts the filters where the case starts; not timed.
  std::function<void()> prepare;
  // The two clicks the repetitions alternate, each giving another count.
  QAbstractButton* first;
  QAbstractButton* second;
};

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless told otherwise, so that it runs on a machine without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

  // A program folder of its own whose settings name a copy of the sample base.
  QTemporaryDir folder;
  const QString app_dir = folder.filePath("program");
  QDir().mkpath(app_dir);
  const QString base = folder.filePath("history_15of25.txt");
  QFile::copy(DEZAMAR_SAMPLE_BASE, base);
  {
    QFile settings(QDir(app_dir).filePath("config.json"));
    if (!settings.open(QIODevice::WriteOnly)) return 1;
    settings.write(QByteArray("{\n  \"base_path\": \"") + base.toUtf8() + "\"\n}");
  }
  AppOptions options;
  options.app_dir = app_dir;
  options.user_config_dir = folder.filePath("user");
  options.default_base = base;
  options.dialogs = std::make_shared<QtDialogs>();
  App window(options);
  window.show();
  find<BaseController>(window, "base_controller")->load_base();
  const QLabel& line = *find<QLabel>(window, "live_count_label");
  if (!wait_for_new_line(line, QString(), 10000)) {
    std::fprintf(stderr, "the live count never showed\n");
    return 1;
  }

  QCheckBox* force = nullptr;
  for (QCheckBox* check : window.findChildren<QCheckBox*>()) {
    if (check->objectName().startsWith("force_")) {
      force = check;
      break;
    }
  }
  if (!force) return 1;
  auto* repeated_9 = find<QRadioButton>(window, "repeat_box_9");
  auto* repeated_free = find<QRadioButton>(window, "repeat_box_free");
  auto* odd_7 = find<QRadioButton>(window, "odd_box_7");
  auto* odd_8 = find<QRadioButton>(window, "odd_box_8");
  const std::vector<Case> cases = {
      {"odd 8 / 7, repeated 9",
       [&] {
         click(repeated_9);
         click(odd_7);
       },
       odd_8, odd_7},
      {"force check, repeated 9", [&] { click(repeated_9); }, force, force},
      {"odd 8 / 7, repeated free (whole game)",
       [&] {
         click(repeated_free);
         click(odd_7);
       },
       odd_8, odd_7},
  };

  const JobEngines defaults = JobEngines::core();
  std::printf("%-40s %8s %9s %8s %8s\n", "case", "threads", "median", "min", "max");
  for (const unsigned threads : {1u, 0u}) {
    job_engines().count = [threads](const Configuration& configuration, const Stats& stats,
                                    const std::atomic<bool>* cancel) {
      return count_approved(configuration, stats, cancel, threads);
    };
    for (const Case& timed : cases) {
      timed.prepare();
      settle(line, 400);
      std::vector<double> delays;
      for (int i = 0; i < repetitions; ++i) {
        QAbstractButton* button = i % 2 ? timed.second : timed.first;
        const QString before = line.text();
        QElapsedTimer elapsed;
        elapsed.start();
        click(button);
        if (!wait_for_new_line(line, before, 10000)) {
          std::fprintf(stderr, "%s: the line did not change\n", timed.name);
          return 1;
        }
        delays.push_back(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
        settle(line, 250);
      }
      std::printf("%-40s %8s %9.1f %8.1f %8.1f\n", timed.name,
                  threads ? QByteArray::number(threads).constData() : "all", median_of(delays),
                  *std::min_element(delays.begin(), delays.end()),
                  *std::max_element(delays.begin(), delays.end()));
      std::fflush(stdout);
      // What the case counted, to tell the cases apart.
      std::fprintf(stderr, "  %s\n", qPrintable(line.text()));
    }
  }
  job_engines() = defaults;
  return 0;
}
