// A generation run: the runner's thread and its one hand-over, then the window presenting the
// outcome (table, summary, status line, buttons, boxes) or the failure.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <future>

#include "base/base_file.hpp"
#include "base/error.hpp"
#include "generation/results_csv.hpp"
#include "generation/results_text.hpp"
#include "support/app.hpp"
#include "ui/results/generation_bar.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// Checks a generation run at two levels with a fake engine, so no real search takes place. Runner
// drives a bare BackgroundTask around run_generation_job and stores each outcome when finished is
// emitted; Window drives a whole App through its buttons and reads the widgets back. Both own an
// Engine whose answer() runs off the test's thread, which is why what the tests poll during a run
// is atomic. A test sets hold or failure before it starts the run, and a held run goes on only
// after release is set.
const QString RUNNING_STATUS =
    "Analisando todas as combinações compatíveis. Não existe limite artificial de varredura...";
const QString DONE_STATUS = "Geração concluída e ordenada do maior índice para o menor.";

// An engine that answers from the statistics it was given, optionally held until released.
struct Engine {
  GenerationResult answer(const Configuration& configuration, const Stats& stats) {
    // Raised before the other seen_ fields are stored, so calls == 1 only shows that the engine
    // was entered. The tests read seen_quantity and seen_last_number once the run has ended.
    calls += 1;
    seen_quantity = configuration.result_quantity;
    seen_last_number = stats.events.back().event_number;
    // A std::promise gives its future once and takes one value, so an Engine can hold a single
    // run; a second held call would throw here.
    if (hold) release.get_future().wait();
    if (!failure.empty()) throw Error(failure);
    GenerationResult result;
    for (int i = 0; i < games; ++i) {
      ScoreRecord record;
      // Game i holds fifteen consecutive numbers from i + 1: game 0 is 1 to 15 and game 2 is 3 to
      // 17.
      for (int n = 0; n < 15; ++n) record.numbers[n] = n + 1 + i;
      // Gives 80, 79, 78 for three games, already in descending order, so the front record is the
      // 80.0 the tests expect.
      record.final_index = 80.0 - i;
      result.records.push_back(record);
    }
    result.metadata.examined = 1051050;
    result.metadata.approved = games;
    // Set only on the way out of a successful answer; a run that throws the failure leaves it
    // false.
    returned = true;
    return result;
  }
  // The closure keeps a bare this, so the Engine must outlive each run that uses it.
  std::function<GenerationResult(const Configuration&, const Stats&)> function() {
    return [this](const Configuration& c, const Stats& s) { return answer(c, s); };
  }

  std::atomic<int> games = 3;  // changed between runs while a finished worker may still read it
  std::string failure;
  bool hold = false;
  std::promise<void> release;
  std::atomic<int> calls = 0;
  std::atomic<int> seen_quantity = 0;
  std::atomic<std::int64_t> seen_last_number = 0;
  std::atomic<bool> returned = false;
};

std::shared_ptr<const Stats> sample_stats() {
  return build_stats(load_events(DEZAMAR_SAMPLE_BASE));
}

// 3823 is the draw after 3822, the last one in the sample base.
Configuration configuration_of(int quantity) {
  Configuration configuration;
  configuration.result_quantity = quantity;
  configuration.event_number = 3823;
  configuration.event_date = dezamar::test::ymd(2026, 11, 6);
  return configuration;
}

// A run's task alone, with its signals recorded.
struct Runner {
  void start(const Configuration& configuration, const std::shared_ptr<const Stats>& stats) {
    // The closure holds its own copy of the configuration and a share of the statistics, so the
    // caller may pass temporaries. The statistics must not be null, since they are dereferenced in
    // the run.
    runner->start([this, configuration, stats](const TaskControl& control) {
      // The third argument is dropped, so a cancel request cannot wake a held answer(); only
      // release does.
      const auto engine = [this](const Configuration& c, const Stats& s, const std::atomic<bool>*) {
        return this->engine.answer(c, s);
      };
      return run_generation_job(engine, configuration, *stats, control);
    });
  }
  // Valid only after finished has been emitted once, because back() needs a stored outcome.
  const GenerationOutcome& outcome() const { return outcomes.back(); }

  // Declared before the runner so that it is destroyed after it: the run's thread may be inside
  // answer() until the task is gone. The spies below in turn need the runner to exist when they
  // are built.
  Engine engine;
  std::unique_ptr<BackgroundTask<GenerationOutcome>> runner =
      std::make_unique<BackgroundTask<GenerationOutcome>>();
  QSignalSpy finished{runner.get(), &BackgroundTaskBase::finished};
  QSignalSpy failed{runner.get(), &BackgroundTaskBase::failed};
  std::vector<GenerationOutcome> outcomes;
  QMetaObject::Connection kept = QObject::connect(runner.get(), &BackgroundTaskBase::finished,
                                                  [this] { outcomes.push_back(runner->result()); });
};

// The whole window over a copy of the sample base, its runner on the fake engine.
struct Window {
  Window() {
    base = fixture.path("base.txt");
    QFile::copy(DEZAMAR_SAMPLE_BASE, base);
    fixture.write_settings(base);
    app = fixture.make_app();
    base_of(*app).load_base();
    EnginesForTest::generate(engine.function());
  }

  // Presses the button and waits for the outcome, either way.
  void run_to_end() {
    // Both spies are made before the click so that a quick outcome cannot be missed. They are new
    // for each call, so a second run counts from zero again.
    QSignalSpy finished(&generation_task(*app), &BackgroundTaskBase::finished);
    QSignalSpy failed(&generation_task(*app), &BackgroundTaskBase::failed);
    widget<QPushButton>(*app, "generate_button")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size() + failed.size(), 1, 30000);
  }

  QString status() const { return widget<QLabel>(*app, "status_label")->text(); }
  QString summary() const { return widget<QLabel>(*app, "results_summary")->text(); }
  int rows() const { return widget<QTableView>(*app, "results_tree")->model()->rowCount(); }
  // The save, export and print buttons go together; false also when they disagree.
  bool save_enabled() const {
    const bool save = widget<QPushButton>(*app, "save_button")->isEnabled();
    return save && widget<QPushButton>(*app, "export_button")->isEnabled() &&
           widget<QPushButton>(*app, "print_button")->isEnabled();
  }
  // Not the negation of save_enabled(): if one button is out of step both return false, so each
  // state is checked with its own method.
  bool save_disabled() const {
    return !widget<QPushButton>(*app, "save_button")->isEnabled() &&
           !widget<QPushButton>(*app, "export_button")->isEnabled() &&
           !widget<QPushButton>(*app, "print_button")->isEnabled();
  }
  bool generate_enabled() const {
    return widget<QPushButton>(*app, "generate_button")->isEnabled();
  }

  Fixture fixture;
  QString base;
  // Stands before app, so the window and its task are destroyed while the engine they call still
  // exists.
  Engine engine;
  std::unique_ptr<App> app;
};

}  // namespace

// Each test builds its own Runner or Window, so no state passes from one to the next.
class GenerationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void a_run_hands_over_its_games_and_counters() {
    Runner r;
    r.start(configuration_of(77), sample_stats());
    QVERIFY(r.runner->running());
    QTRY_COMPARE_WITH_TIMEOUT(r.finished.size(), 1, 30000);
    QVERIFY(!r.runner->running());
    QCOMPARE(r.failed.size(), 0);
    QCOMPARE(r.engine.seen_quantity.load(), 77);
    const GenerationOutcome& outcome = r.outcome();
    QCOMPARE(outcome.records->size(), std::size_t{3});
    QCOMPARE(outcome.records->front().final_index, 80.0);
    QCOMPARE(outcome.metadata.examined, std::int64_t{1051050});
    QCOMPARE(outcome.metadata.approved, std::int64_t{3});
    // The event the games were made for, for the printed sheet.
    QCOMPARE(outcome.event_number, std::int64_t{3823});
    QCOMPARE(outcome.event_date, dezamar::test::ymd(2026, 11, 6));
  }

  void a_run_keeps_its_snapshot_and_the_newest_request_wins() {
    Runner r;
    r.engine.hold = true;
    r.start(configuration_of(5), sample_stats());
    QTRY_COMPARE(r.engine.calls.load(), 1);
    // Turns the event loop for a while, so that a signal emitted too early would show up in the
    // next check.
    QTest::qWait(20);
    QCOMPARE(r.finished.size(), 0);
    QVERIFY(r.runner->running());
    // A newer request: the held run is cancelled and only the newer one is heard.
    QSignalSpy cancelled(r.runner.get(), &BackgroundTaskBase::cancelled);
    // This task never touches the engine, so calls stays at 1 and the one release is left for the
    // held run. Its number 42 tells its outcome from the 3823 of the first request.
    r.runner->start([](const TaskControl&) {
      GenerationOutcome outcome;
      outcome.records = std::make_shared<const std::vector<ScoreRecord>>();
      outcome.event_number = 42;
      return outcome;
    });
    // The older run is still held here, so the newer one must finish without waiting for it.
    QTRY_COMPARE_WITH_TIMEOUT(r.finished.size(), 1, 30000);
    QCOMPARE(r.outcome().event_number, std::int64_t{42});
    r.engine.release.set_value();
    // Only now does the replaced run produce its answer; the wait after it gives a late hand-over
    // time to arrive, and the count must stay at 1.
    QTRY_VERIFY(r.engine.returned.load());
    QTest::qWait(50);
    QCOMPARE(r.finished.size(), 1);
    QCOMPARE(cancelled.size(), 0);
    QCOMPARE(r.engine.calls.load(), 1);
    QCOMPARE(r.engine.seen_last_number.load(), std::int64_t{3822});
  }

  void a_failure_is_handed_over_as_its_message() {
    Runner r;
    r.engine.failure = "falha no cálculo";
    r.start(configuration_of(5), sample_stats());
    QTRY_COMPARE_WITH_TIMEOUT(r.failed.size(), 1, 30000);
    QVERIFY(r.finished.isEmpty());
    QCOMPARE(r.failed[0][0].toString(), QString("falha no cálculo"));
    QVERIFY(!r.runner->running());
  }

  void a_task_going_away_waits_for_its_run_and_posts_nothing() {
    auto r = std::make_unique<Runner>();
    r->engine.hold = true;
    r->start(configuration_of(5), sample_stats());
    QTRY_COMPARE(r->engine.calls.load(), 1);
    // The reset below blocks the test's thread until the run ends, so the release has to come from
    // another one.
    std::thread releaser([&r] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      r->engine.release.set_value();
    });
    r->runner.reset();  // joins the run's thread
    // Checked with no wait in between: it holds only if the reset really waited for the engine to
    // return.
    QVERIFY(r->engine.returned.load());
    releaser.join();
    // A post to the dead task would crash here.
    QTest::qWait(50);
  }

  void the_window_presents_a_run() {
    Window w;
    widget<QLineEdit>(*w.app, "result_quantity_entry")->setText("77");
    QSignalSpy finished(&generation_task(*w.app), &BackgroundTaskBase::finished);
    // Holding the engine keeps the window in its running state long enough to read it.
    w.engine.hold = true;
    widget<QPushButton>(*w.app, "generate_button")->click();
    QCOMPARE(w.status(), RUNNING_STATUS);
    QVERIFY(!w.generate_enabled());
    // A maximum of 0 puts the bar in Qt's busy state; a finished run sets it back to 1.
    QCOMPARE(widget<QProgressBar>(*w.app, "progress")->maximum(), 0);
    w.engine.release.set_value();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

    QCOMPARE(w.engine.seen_quantity.load(), 77);
    QVERIFY(w.generate_enabled());
    QCOMPARE(widget<QProgressBar>(*w.app, "progress")->maximum(), 1);
    QCOMPARE(w.rows(), 3);
    QVERIFY(w.save_enabled());
    GenerationMetadata metadata;
    metadata.examined = 1051050;
    metadata.approved = 3;
    const QString summary = QString::fromStdString(summary_text(metadata, 3));
    // Pins the wording and the grouping of thousands, as the other comparisons use summary_text()
    // on both sides.
    QVERIFY(summary.startsWith("1.051.050 combinações analisadas integralmente • "));
    QCOMPARE(w.summary(), summary);
    QCOMPARE(w.status(), DONE_STATUS);
    QCOMPARE(widget<QTabWidget>(*w.app, "notebook")->currentWidget(),
             widget<QWidget>(*w.app, "results_tab"));
    const auto calls = w.fixture.dialogs->calls;
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].kind, QString("information"));
    QCOMPARE(calls[0].title, QString("Geração concluída"));
    QCOMPARE(calls[0].text, summary);
  }

  void a_failed_reread_or_configuration_starts_nothing() {
    Window w;
    const QString before = w.status();
    widget<QLineEdit>(*w.app, "result_quantity_entry")->setText("0");
    widget<QPushButton>(*w.app, "generate_button")->click();
    QCOMPARE(w.fixture.dialogs->calls.size(), 1);
    QCOMPARE(w.fixture.dialogs->calls[0].title, QString("Configuração"));
    QCOMPARE(w.fixture.dialogs->calls[0].text,
             QString("A quantidade final deve ser maior que zero."));

    // The quantity is still 0, yet only the base is reported: the re-read comes before the
    // configuration is checked.
    QFile::remove(w.base);
    widget<QPushButton>(*w.app, "generate_button")->click();
    QCOMPARE(w.fixture.dialogs->calls.size(), 2);
    QCOMPARE(w.fixture.dialogs->calls[1].title, QString("Base TXT"));
    QVERIFY(w.fixture.dialogs->calls[1].text.startsWith(
        "Não foi possível ler o arquivo TXT atualizado:\n"));

    QTest::qWait(20);
    QCOMPARE(w.engine.calls.load(), 0);
    QVERIFY(!generation_task(*w.app).running());
    QVERIFY(w.generate_enabled());
    QCOMPARE(w.status(), before);
  }

  void a_failed_run_keeps_the_previous_results() {
    Window w;
    w.run_to_end();
    const QString summary = w.summary();
    w.fixture.dialogs->calls.clear();
    // Leaves the results tab, so that the last check can show that a failure does not switch tabs.
    widget<QTabWidget>(*w.app, "notebook")->setCurrentIndex(0);

    w.engine.failure = "falha no cálculo";
    w.run_to_end();
    QVERIFY(w.generate_enabled());
    QCOMPARE(w.status(), QString("Erro durante a geração."));
    QCOMPARE(w.fixture.dialogs->calls.size(), 1);
    QCOMPARE(w.fixture.dialogs->calls[0].kind, QString("error"));
    QCOMPARE(w.fixture.dialogs->calls[0].title, QString("Erro"));
    QCOMPARE(w.fixture.dialogs->calls[0].text, QString("falha no cálculo"));
    QCOMPARE(w.rows(), 3);
    QCOMPARE(w.summary(), summary);
    QVERIFY(w.save_enabled());
    QCOMPARE(widget<QTabWidget>(*w.app, "notebook")->currentIndex(), 0);
  }

  void a_run_without_games_disables_the_save_button() {
    Window w;
    // A run with games comes first, so the disabled buttons and the empty table below must come
    // from the second run.
    w.run_to_end();
    QVERIFY(w.save_enabled());
    w.engine.games = 0;
    w.run_to_end();
    QVERIFY(w.save_disabled());
    QCOMPARE(w.rows(), 0);
    QVERIFY(w.summary().endsWith(" • 0 aprovadas • 0 apresentadas"));
    QCOMPARE(w.fixture.dialogs->calls.back().title, QString("Geração concluída"));
  }

  void the_bottom_bar_exports_and_prints_the_games_of_the_run() {
    Window w;
    QVERIFY(w.save_disabled());
    w.run_to_end();
    QVERIFY(w.save_enabled());

    const QString csv = w.fixture.path("jogos.csv");
    w.fixture.dialogs->set_next_file_name(csv);
    widget<QPushButton>(*w.app, "export_button")->click();
    // Compares the bytes on disk with the text built from the games the view holds.
    QCOMPARE(read_all(csv).toStdString(), results_csv_text(results_view(*w.app).results()));

    const QString pdf = w.fixture.path("jogos.pdf");
    w.fixture.dialogs->printer_answer = print_to_pdf(pdf);
    widget<QPushButton>(*w.app, "print_button")->click();
    QCOMPARE(pdf_page_count(read_all(pdf)), 1);
    QCOMPARE(w.status(), QString("3 jogos enviados para impressão em 1 página."));
  }
};

QTEST_MAIN(GenerationTest)
#include "actions_generation_test.moc"
