// The tab "Fechamentos" in the whole window: a design from the grid to the table and its facts,
// the keyboard on the grid, the check of a games file, the save, the errors and Cancelar.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "support/app.hpp"
#include "ui/session/background_task.hpp"
#include "ui/wheels/wheels_tab.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

struct Window {
  Window() {
    fixture.use_sample_base();
    app = fixture.make_app();
    app->show();
    base_of(*app).load_base();
  }

  WheelsTab& tab() const { return *widget<WheelsTab>(*app, "wheels_tab"); }
  QPushButton* button(const QString& name) const { return widget<QPushButton>(*app, name); }
  QString facts() const { return widget<QLabel>(*app, "wheel_facts")->text(); }
  QTableWidget* table() const { return widget<QTableWidget>(*app, "wheel_table"); }

  // Presses a button of the tab and waits for the job it starts.
  void run(const QString& name) {
    QSignalSpy finished(widget<BackgroundTaskBase>(tab(), "wheels_task"),
                        &BackgroundTaskBase::finished);
    QSignalSpy failed(widget<BackgroundTaskBase>(tab(), "wheels_task"),
                      &BackgroundTaskBase::failed);
    QTest::mouseClick(button(name), Qt::LeftButton);
    if (!widget<BackgroundTaskBase>(tab(), "wheels_task")->running()) return;
    QTRY_COMPARE_WITH_TIMEOUT(finished.size() + failed.size(), 1, 60000);
  }

  Fixture fixture;
  std::unique_ptr<App> app;
};

}  // namespace

class WheelsTabTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void a_design_runs_from_the_grid_to_the_table_and_its_facts() {
    Window w;
    // The grid starts with 1 to 18 chosen; the guarantee is 14 if all 15 fall among them.
    QCOMPARE(widget<QLineEdit>(*w.app, "wheel_numbers_entry")->text(),
             QString("01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18"));
    w.run("wheel_generate_button");
    QVERIFY(w.fixture.dialogs->calls.isEmpty());
    QCOMPARE(w.table()->rowCount(), 24);
    QVERIFY(w.facts().contains("Garantia verificada em todos os 816 sorteios possíveis."));
    QVERIFY(w.facts().contains("este fechamento é ótimo"));
    QVERIFY(w.facts().contains("Chance da condição num sorteio: 1 em 4.006."));
    QVERIFY(w.facts().contains("Custo: R$ 84,00"));
    QVERIFY(w.facts().contains("Na base (3.822 concursos)"));
    QVERIFY(w.button("wheel_generate_button")->isEnabled());
    QVERIFY(!w.button("wheel_cancel_button")->isEnabled());
    QVERIFY(!w.facts().contains("Garantia NÃO verificada"));

    // Saved as a games file, one game a line.
    const QString saved = w.fixture.path("fechamento.txt");
    w.fixture.dialogs->set_next_file_name(saved);
    QTest::mouseClick(w.button("wheel_save_button"), Qt::LeftButton);
    QCOMPARE(read_all(saved).count('\n'), 24);

    // Twelve of them, checked as any file: the draws they miss are counted and shown.
    const QList<QByteArray> lines = read_all(saved).split('\n');
    QByteArray twelve;
    for (int i = 0; i < 12; ++i) twelve += lines[i] + "\n";
    const QString file = w.fixture.path("doze.txt");
    write_all(file, twelve);
    w.fixture.dialogs->set_next_file_name(file);
    w.run("wheel_verify_button");
    QCOMPARE(w.table()->rowCount(), 12);
    QVERIFY(w.facts().contains("Garantia NÃO verificada: "));
    QVERIFY(w.facts().contains("Sem 14 acertos: "));
  }

  void the_grid_answers_the_keyboard_and_follows_the_typed_numbers() {
    Window w;
    QPushButton* nineteen = w.button("wheel_number_19");
    QCOMPARE(nineteen->accessibleName(), QString("Dezena 19"));
    QVERIFY(!nineteen->isChecked());
    nineteen->setFocus();
    QTest::keyClick(nineteen, Qt::Key_Space);
    QVERIFY(nineteen->isChecked());
    auto* entry = widget<QLineEdit>(*w.app, "wheel_numbers_entry");
    QVERIFY(entry->text().endsWith("18 19"));
    QCOMPARE(widget<QLabel>(*w.app, "wheel_count")->text(), QString("19 dezenas escolhidas"));
    entry->selectAll();
    QTest::keyClicks(entry, "1 2 3");
    QVERIFY(!nineteen->isChecked());
    QVERIFY(w.button("wheel_number_03")->isChecked());
    // Too few numbers: the action's error box, and nothing runs.
    QTest::mouseClick(w.button("wheel_generate_button"), Qt::LeftButton);
    QVERIFY(!widget<BackgroundTaskBase>(w.tab(), "wheels_task")->running());
    const auto errors = w.fixture.dialogs->of_kind("error");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.front().title, QString("Fechamento"));
    QCOMPARE(errors.front().text, QString("Informe pelo menos 16 dezenas (foram 3)."));
  }

  void cancelar_stops_the_search_and_shows_what_it_found() {
    Window w;
    auto* entry = widget<QLineEdit>(*w.app, "wheel_numbers_entry");
    entry->selectAll();
    QTest::keyClicks(entry, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21");
    widget<QSpinBox>(*w.app, "wheel_seconds")->setValue(600);
    QSignalSpy finished(widget<BackgroundTaskBase>(w.tab(), "wheels_task"),
                        &BackgroundTaskBase::finished);
    // Before any search the progress line has nothing to say and takes no room.
    auto* progress = widget<QLabel>(*w.app, "wheel_progress_label");
    QVERIFY(progress->isHidden());
    QTest::mouseClick(w.button("wheel_generate_button"), Qt::LeftButton);
    QVERIFY(!progress->isHidden());
    QVERIFY(widget<BackgroundTaskBase>(w.tab(), "wheels_task")->running());
    QVERIFY(w.button("wheel_cancel_button")->isEnabled());
    QVERIFY(!w.button("wheel_generate_button")->isEnabled());
    QTest::mouseClick(w.button("wheel_cancel_button"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    // The best design found so far, verified, and said to be so.
    QVERIFY(w.facts().contains("Garantia verificada em todos os 54.264 sorteios possíveis."));
    QVERIFY(progress->text().startsWith("Busca cancelada"));
    QVERIFY(!progress->isHidden());
  }
};

QTEST_MAIN(WheelsTabTest)
#include "wheels_tab_test.moc"
