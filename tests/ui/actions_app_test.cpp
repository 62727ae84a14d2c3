// The window's actions driven from its buttons: a whole run from the generate button to the
// filled table and its details, the run's snapshot, saving, checking and adding a real draw.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <future>
#include <thread>

#include "base/format.hpp"
#include "generation/results_text.hpp"
#include "support/app.hpp"
#include "ui/results/details_window.hpp"
#include "ui/results/generation_bar.hpp"
#include "ui/update/update_form.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// A shown window over its own copy of the sample base, already loaded. The settings naming that
// copy are written before the app is made, and load_base is called directly, so a test starts with
// statistics in place.
struct Window {
  explicit Window(bool without_final_break = false) {
    base = fixture.path("base.txt");
    QByteArray bytes = read_all(DEZAMAR_SAMPLE_BASE);
    // Drops the last byte, the line break, so that the file ends with the comma after its last
    // draw.
    if (without_final_break) bytes.chop(1);
    write_all(base, bytes);
    fixture.write_settings(base);
    app = fixture.make_app();
    app->show();
    base_of(*app).load_base();
  }

  QString status() const { return app->findChild<QLabel*>("status_label")->text(); }

  // Presses the button and waits for the run's completion; gives the milliseconds between.
  qint64 generate() {
    // The spy is connected before the click, so the finish cannot slip past it. A negative result
    // tells which step failed: -1 the run did not start, -2 the button stayed enabled, -3 no
    // finish came within 60 seconds.
    QSignalSpy finished(&generation_task(*app), &BackgroundTaskBase::finished);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(widget<QPushButton>(*app, "generate_button"), Qt::LeftButton);
    if (!generation_task(*app).running()) return -1;
    if (widget<QPushButton>(*app, "generate_button")->isEnabled()) return -2;
    if (!finished.wait(60000)) return -3;
    return timer.elapsed();
  }

  // Members are destroyed in reverse order, so the app goes before the fixture that holds its
  // dialogs and folder. Keep this order.
  Fixture fixture;
  QString base;
  std::unique_ptr<App> app;
};

}  // namespace

// Apart from initTestCase, a slot here is one test with its own app and base file. The tests press
// the real buttons and then read the outcome from the widgets, the recorded dialogs and the files.
// Where a run has to be caught midway, the engine is swapped for one that blocks, on a promise or
// on the cancel flag, and then calls the real run_generation.
class ActionsAppTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the tests. Test mode makes QStandardPaths give separate
  // locations, away from the user's own files.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void a_whole_run_from_the_button_to_the_details() {
    Window w;
    const qint64 elapsed = w.generate();
    QVERIFY(elapsed >= 0);
    qInfo("press to filled table, r = 9, top 50: %lld ms", elapsed);

    QVERIFY(!generation_task(*w.app).running());
    QCOMPARE(results_view(*w.app).results().size(), std::size_t(50));
    QCOMPARE(widget<QTableView>(*w.app, "results_tree")->model()->rowCount(), 50);
    const QString summary = widget<QLabel>(*w.app, "results_summary")->text();
    // 1.051.050 is C(15,9) × C(10,6) = 5005 × 210, the number of 15-number sets out of 25 that
    // share exactly nine with a given set, in line with the r = 9 of the message above.
    QVERIFY2(summary.startsWith("1.051.050 combinações analisadas integralmente • "),
             qPrintable(summary));
    QVERIFY(summary.endsWith(" • 50 apresentadas"));
    QCOMPARE(w.app->findChild<QLabel*>("results_summary")->text(), summary);
    QCOMPARE(w.status(), QString("Geração concluída e ordenada do maior índice para o menor."));
    QCOMPARE(widget<QTabWidget>(*w.app, "notebook")->currentWidget(),
             widget<QWidget>(*w.app, "results_tab"));
    QVERIFY(widget<QPushButton>(*w.app, "save_button")->isEnabled());
    // A QProgressBar whose minimum and maximum are both 0 shows a moving busy bar; any other
    // maximum ends that.
    QCOMPARE(widget<QProgressBar>(*w.app, "progress")->maximum(), 1);  // stopped
    const auto boxes = w.fixture.dialogs->calls;
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, QString("information"));
    QCOMPARE(boxes[0].title, QString("Geração concluída"));
    QCOMPARE(boxes[0].text, summary);

    // Row 1 holds the best game and opens its details.
    const std::vector<ScoreRecord>& results = results_view(*w.app).results();
    // Compares neighbours, 49 pairs for 50 records, starting at 1 because the first record has
    // none before it.
    for (std::size_t i = 1; i < results.size(); ++i) {
      QVERIFY(ranks_above(results[i - 1], results[i]));
    }
    QTableView* table = widget<QTableView>(*w.app, "results_tree");
    QCOMPARE(table->model()->index(0, 0).data().toString(), QString("1"));
    QCOMPARE(table->model()->index(0, 8).data().toString(),
             QString::fromStdString(numbers_text(results[0].numbers)));
    // visualRect answers in the coordinates of the viewport, and the viewport is also what
    // receives a table's mouse events, so the clicks below go there and not to the table itself.
    const QPoint cell = table->visualRect(table->model()->index(0, 8)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTRY_COMPARE(open_details_windows().size(), 1);
    DetailsWindow* details = open_details_windows().front();
    const QString text = QString::fromStdString(details_text(results[0]));
    QCOMPARE(widget<QPlainTextEdit>(*details, "details_text")->toPlainText(), text);

    // A second run leaves the open details as they were.
    QVERIFY(w.generate() >= 0);
    QCOMPARE(widget<QPlainTextEdit>(*details, "details_text")->toPlainText(), text);
    // Deleted while the window still lives: a QObject takes itself off its parent's list, so it is
    // not deleted twice, and no details window is left open for a later test to count.
    delete details;
  }

  void the_largest_run_fills_5000_rows() {
    Window w;
    widget<QLineEdit>(*w.app, "result_quantity_entry")->setText("5000");
    const qint64 elapsed = w.generate();
    QVERIFY(elapsed >= 0);
    qInfo("press to filled table, r = 9, top 5000: %lld ms", elapsed);
    QCOMPARE(widget<QTableView>(*w.app, "results_tree")->model()->rowCount(), 5000);
    QVERIFY(widget<QLabel>(*w.app, "results_summary")->text().endsWith(" • 5000 apresentadas"));

    // Saving writes the 5000 lines; a cancelled dialog writes nothing.
    const QString saved = w.fixture.path("jogos.txt");
    w.fixture.dialogs->set_next_file_name(saved);
    QTest::mouseClick(widget<QPushButton>(*w.app, "save_button"), Qt::LeftButton);
    QCOMPARE(read_all(saved),
             QByteArray::fromStdString(saved_games_text(results_view(*w.app).results())));
    // 225000 bytes over 5000 lines are 45 a line, the room that fifteen two-digit numbers,
    // fourteen single separators and a line break take (30 + 14 + 1).
    QCOMPARE(read_all(saved).size(), 225000);
    const auto saves = w.fixture.dialogs->of_kind("save_file");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].title, QString("Salvar jogos gerados"));
    QCOMPARE(saves[0].default_suffix, QString("txt"));
    QCOMPARE(w.fixture.dialogs->calls.last().title, QString("Jogos salvos"));
    QCOMPARE(w.fixture.dialogs->calls.last().text, QString("5000 jogos foram salvos com sucesso."));

    // The one queued answer went to the first save, so this second dialog gets an empty name, as
    // on cancel. The count then rises by the dialog itself, with no message box after it.
    const int calls = w.fixture.dialogs->calls.size();
    QTest::mouseClick(widget<QPushButton>(*w.app, "save_button"), Qt::LeftButton);
    QCOMPARE(w.fixture.dialogs->calls.size(), calls + 1);  // the dialog only
    // The two are base.txt and jogos.txt.
    QCOMPARE(QDir(w.fixture.folder.path()).entryList({"*.txt"}).size(), 2);
  }

  void the_base_edited_during_a_run_does_not_change_its_results() {
    Window w;
    const Configuration configuration = read_configuration_of(*w.app);
    const auto snapshot = stats_of(*w.app);
    // Worked out before the file changes, from the configuration and statistics that the run is
    // expected to use, so any influence of the later edit would show as a difference.
    const GenerationResult expected = run_generation(configuration, *snapshot);

    // Holds the engine back until the test has edited the base. If a check fails and returns
    // early, the promise is destroyed before w, which makes the future ready, so the engine is not
    // left waiting while the window goes down.
    std::promise<void> release;
    // A shared_future can be copied along with the lambda that captures it; a plain future cannot.
    std::shared_future<void> released = release.get_future().share();
    EnginesForTest::generate([released](const Configuration& c, const Stats& s) {
      released.wait();
      return run_generation(c, s);
    });
    QTest::mouseClick(widget<QPushButton>(*w.app, "generate_button"), Qt::LeftButton);
    QVERIFY(!widget<QPushButton>(*w.app, "generate_button")->isEnabled());
    QCOMPARE(widget<QProgressBar>(*w.app, "progress")->maximum(), 0);  // moving
    QCOMPARE(w.status(), QString("Analisando todas as combinações compatíveis. Não existe limite "
                                 "artificial de varredura..."));

    // A new last draw changes the statistics of the window, not those of the run.
    write_all(w.base,
              read_all(w.base) + "3823: \"2026-11-07\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n");
    // Checks the file here and now; the comparisons right below count on the new statistics being
    // in place when the call returns.
    base_of(*w.app).monitor_base_file();
    QCOMPARE(stats_of(*w.app)->events.back().event_number, 3823);
    // Compares the pointers, not the contents: the reload must put a new object in place and leave
    // the one that the run was given.
    QVERIFY(stats_of(*w.app) != snapshot);
    // Lets pending events through, so that a run ended by the reload would have enabled the button
    // by now.
    QTest::qWait(20);
    QVERIFY(!widget<QPushButton>(*w.app, "generate_button")->isEnabled());

    release.set_value();
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>(*w.app, "generate_button")->isEnabled(), 60000);
    QCOMPARE(results_view(*w.app).results(), expected.records);
    QCOMPARE(widget<QLabel>(*w.app, "results_summary")->text(),
             QString::fromStdString(summary_text(expected.metadata, expected.records.size())));
  }

  void a_failing_reread_starts_nothing() {
    Window w;
    // The base was read when the window was set up, so statistics are still in memory; what fails
    // is the new read that the button asks for.
    QFile::remove(w.base);
    QTest::mouseClick(widget<QPushButton>(*w.app, "generate_button"), Qt::LeftButton);
    QVERIFY(!generation_task(*w.app).running());
    QVERIFY(widget<QPushButton>(*w.app, "generate_button")->isEnabled());
    const auto calls = w.fixture.dialogs->calls;
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QString("Base TXT"));
    QVERIFY(calls[0].text.startsWith("Não foi possível ler o arquivo TXT atualizado:\n"));
    // Gives a run started by mistake the time to show itself in the summary or the save button.
    QTest::qWait(20);
    QCOMPARE(widget<QLabel>(*w.app, "results_summary")->text(),
             QString("Nenhum evento foi gerado."));
    QVERIFY(!widget<QPushButton>(*w.app, "save_button")->isEnabled());
  }

  void checking_a_past_draw_from_the_tab() {
    Window w;
    QLineEdit* entry = w.app->findChild<QLineEdit*>("check_numbers");
    // These are the numbers of draw 3822, the last of the sample, typed from highest to lowest:
    // all 15 must be found whatever the order.
    QTest::keyClicks(entry, "25 24 21 20 18 17 15 13 12 10 9 7 6 2 1");
    QCOMPARE(widget<QLineEdit>(*w.app, "check_numbers")->text(), entry->text());
    QTest::mouseClick(w.app->findChild<QPushButton*>("check_button"), Qt::LeftButton);
    QTableWidget* table = widget<QTableWidget>(*w.app, "check_tree");
    // item() gives null past the last row, so the count is checked before row 3 is read.
    QVERIFY(table->rowCount() >= 4);
    QCOMPARE(table->item(3, 0)->text(), QString("15"));
    QCOMPARE(table->item(3, 2)->text(), QString("3822"));
    QVERIFY(widget<QLabel>(*w.app, "check_summary")
                ->text()
                .startsWith("TXT conferido até o concurso 3822 • "));
    QVERIFY(w.fixture.dialogs->calls.isEmpty());
  }

  void adding_a_real_draw_to_a_base_without_a_final_line_break() {
    Window w(true);
    UpdateForm* form = widget<UpdateForm>(*w.app, "update_form");
    QCOMPARE(form->number_entry()->text(), QString("3823"));
    QCOMPARE(widget<QLineEdit>(*form, "update_date")->text(), QString("2026-11-06"));
    // The field already proposes this date; it is emptied so that the typed digits, which carry no
    // hyphens, make up the whole entry and still end as 2026-11-06 in the file.
    widget<QLineEdit>(*form, "update_date")->clear();
    QTest::keyClicks(widget<QLineEdit>(*form, "update_date"), "20261106");
    QTest::keyClicks(form->numbers_entry(), "01 02 03 04 05 06 07 08 09 10 11 12 13 14 16");
    QTest::mouseClick(widget<QPushButton>(*form, "update_button"), Qt::LeftButton);

    const QByteArray text = read_all(w.base);
    // The old text ended in a bare comma, so the append has to supply the missing line break
    // first; otherwise draw 3823 would run on from the line of 3822.
    QVERIFY(
        text.endsWith("(1,2,6,7,9,10,12,13,15,17,18,20,21,24,25),\n"
                      "3823: \"2026-11-06\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,16),\n"));
    QCOMPARE(widget<QLabel>(*w.app, "update_status")->text(),
             QString("Evento 3823 incluído. Base recarregada."));
    QCOMPARE(stats_of(*w.app)->events.back().event_number, 3823);
    // After an addition the form moves on to the next draw, here from 3823 to 3824 and from
    // November 6 to 7, and empties the numbers.
    QCOMPARE(form->number_entry()->text(), QString("3824"));
    QCOMPARE(widget<QLineEdit>(*form, "update_date")->text(), QString("2026-11-07"));
    QCOMPARE(form->numbers_entry()->text(), QString());
    const auto calls = w.fixture.dialogs->calls;
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QString("Base atualizada"));
    QCOMPARE(calls[0].text,
             QString("O concurso 3823 foi incluído no arquivo real e na estrutura temporária."));

    // The same number, and then the same set typed in another order, are refused.
    QTest::keyClicks(form->numbers_entry(), "16 14 13 12 11 10 9 8 7 6 5 4 3 2 1");
    // The form now proposes 3824, so the used number is put back to reach the refusal by number.
    // With 3824, which is free, the repeated set alone is the reason to refuse.
    form->number_entry()->setText("3823");
    QTest::mouseClick(widget<QPushButton>(*form, "update_button"), Qt::LeftButton);
    QCOMPARE(w.fixture.dialogs->calls.last().title, QString("Atualizar base"));
    QCOMPARE(w.fixture.dialogs->calls.last().text,
             QString("Esse número de concurso já existe na base."));
    form->number_entry()->setText("3824");
    QTest::mouseClick(widget<QPushButton>(*form, "update_button"), Qt::LeftButton);
    QCOMPARE(w.fixture.dialogs->calls.last().text,
             QString("Esse conjunto de 15 dezenas já existe na base."));
    // A refusal leaves the file byte for byte as it was and keeps the typed numbers, so the user
    // can correct them.
    QCOMPARE(read_all(w.base), text);
    QCOMPARE(form->numbers_entry()->text(), QString("16 14 13 12 11 10 9 8 7 6 5 4 3 2 1"));
  }

  // A folder where config.json should be: the base is still loaded and can be added to; the
  // status line says that the choice was not remembered.
  void a_settings_file_that_cannot_be_written_does_not_stop_the_work() {
    Fixture fixture;
    const QString base = fixture.path("Desktop/history_15of25.txt");
    QVERIFY(QDir().mkpath(fixture.path("Desktop")));
    write_all(base, read_all(DEZAMAR_SAMPLE_BASE));
    // A folder at this path makes opening it for writing fail even for the superuser, whom
    // permission bits would not stop; hence the "Is a directory" in the status line.
    QVERIFY(QDir().mkpath(fixture.settings_file()));
    const auto app = fixture.make_app();
    app->show();
    base_of(*app).load_base();
    QVERIFY(stats_of(*app));
    const QString status = widget<QLabel>(*app, "status_label")->text();
    QVERIFY2(status.startsWith("TXT relido agora. Último concurso utilizado: 3822. — Não foi "
                               "possível lembrar a base escolhida: Is a directory"),
             qPrintable(status));
    QVERIFY(fixture.dialogs->calls.isEmpty());

    UpdateForm* form = widget<UpdateForm>(*app, "update_form");
    // Typing the numbers is enough: the number and date stay as the form proposes them.
    QTest::keyClicks(form->numbers_entry(), "01 02 03 04 05 06 07 08 09 10 11 12 13 14 16");
    QTest::mouseClick(widget<QPushButton>(*form, "update_button"), Qt::LeftButton);
    QCOMPARE(fixture.dialogs->calls.size(), 1);
    QCOMPARE(fixture.dialogs->calls[0].title, QString("Base atualizada"));
    QCOMPARE(stats_of(*app)->events.back().event_number, 3823);
  }

  void closing_during_a_run_ends_the_loop_at_once() {
    Window w;
    // The run waits for the window to go, then goes on as the engine does: the cancel flag
    // stops it at once.
    auto returned = std::make_shared<std::atomic<bool>>(false);
    // The flags are held by shared pointers because the engine stored in job_engines() may still
    // write to them after an early return from this test, and they are atomic because it writes
    // from another thread.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    job_engines().generate = [returned, cancelled](const Configuration& c, const Stats& s,
                                                   const std::atomic<bool>* cancel) {
      while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      RunOptions options;
      options.cancel = cancel;
      GenerationResult result = run_generation(c, s, options);
      *cancelled = result.cancelled;
      *returned = true;
      return result;
    };
    QTest::mouseClick(widget<QPushButton>(*w.app, "generate_button"), Qt::LeftButton);
    QVERIFY(generation_task(*w.app).running());

    // A zero timer fires from inside the event loop, so the close happens once exec() is running.
    // Qt leaves the loop when the last window closes; if it did not, the second timer would end it
    // after 5 seconds with 99, so a 0 shows that the close did it.
    QTimer::singleShot(0, w.app.get(), [&w] { w.app->close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // The window goes while its run is under way: the run is cancelled and joined, and its
    // outcome is dropped.
    QElapsedTimer going;
    going.start();
    w.app.reset();
    QVERIFY(going.elapsed() < 5000);
    // Read with no wait after the reset: the flag is set at the end of the engine, so the window's
    // destruction must have waited for it.
    QVERIFY(returned->load());
    QVERIFY(cancelled->load());
    // An outcome still queued for delivery would bring up its box during this wait.
    QTest::qWait(50);
    QVERIFY(w.fixture.dialogs->calls.isEmpty());
  }

  void cancel_stops_a_run_and_keeps_the_results_shown() {
    Window w;
    auto started = std::make_shared<std::atomic<bool>>(false);
    // Reports that it has begun and then stays busy until the cancel flag is set, so the cancel
    // button meets a run that is really under way and not one that has already finished.
    auto blocking = [started](const Configuration& c, const Stats& s,
                              const std::atomic<bool>* cancel) {
      *started = true;
      while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      RunOptions options;
      options.cancel = cancel;
      return run_generation(c, s, options);
    };
    // The two spies tell the endings apart, and their counts add up over the test: 1 cancelled and
    // 0 finished, then 1 finished, then 2 cancelled.
    QSignalSpy cancelled(&generation_task(*w.app), &BackgroundTaskBase::cancelled);
    QSignalSpy finished(&generation_task(*w.app), &BackgroundTaskBase::finished);
    auto* cancel = widget<QPushButton>(*w.app, "cancel_generation_button");
    const auto cancel_a_run = [&] {
      *started = false;
      // Set on every call, because the complete run between the two calls puts the real engine
      // back.
      job_engines().generate = blocking;
      QVERIFY(!cancel->isEnabled());
      QVERIFY(!cancel->isVisible());
      QTest::mouseClick(widget<QPushButton>(*w.app, "generate_button"), Qt::LeftButton);
      QVERIFY(cancel->isEnabled());
      QVERIFY(cancel->isVisible());
      // The engine starts on its own thread, so the click on cancel waits until it has reported
      // in.
      QTRY_VERIFY(started->load());
      QTest::mouseClick(cancel, Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!generation_task(*w.app).running(), 30000);
      QVERIFY(widget<QPushButton>(*w.app, "generate_button")->isEnabled());
      QVERIFY(!cancel->isEnabled());
      QVERIFY(!cancel->isVisible());
    };

    // Nothing before it: nothing is kept.
    cancel_a_run();
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(finished.size(), 0);
    QVERIFY(!widget<QPushButton>(*w.app, "save_button")->isEnabled());
    QCOMPARE(w.status(), QString("Geração cancelada. Nenhum jogo foi gerado."));
    QVERIFY(w.fixture.dialogs->calls.isEmpty());

    // After a run of 50 games, those stay, and the status line says so.
    job_engines() = JobEngines::core();
    QTest::mouseClick(widget<QPushButton>(*w.app, "generate_button"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    cancel_a_run();
    QCOMPARE(cancelled.size(), 2);
    // The 50 records come from the finished run: a cancelled one replaces nothing, and since there
    // is something to save, the save button stays enabled.
    QCOMPARE(results_view(*w.app).results().size(), std::size_t(50));
    QVERIFY(widget<QPushButton>(*w.app, "save_button")->isEnabled());
    QCOMPARE(w.status(), QString("Geração cancelada. Mantidos 50 jogos da geração anterior."));
  }

  void the_manual_page() {
    Window w;
    auto* manual = w.app->findChild<QPlainTextEdit*>("manual_text");
    QVERIFY(manual);
    QVERIFY(widget<QWidget>(*w.app, "manual_tab")->isAncestorOf(manual));
    const QString text = manual->toPlainText();
    // The two ends show that the text is there from start to finish, and the accented first letter
    // that it was decoded correctly.
    QCOMPARE(text.front(), QChar(u'Í'));
    QCOMPARE(text.back(), QChar(u'.'));
  }
};

// Makes the QApplication and runs the private slots in the order they are declared. The .moc file
// is included because a class with Q_OBJECT declared in a .cpp needs its generated code in the
// same file.
QTEST_MAIN(ActionsAppTest)
#include "actions_app_test.moc"
