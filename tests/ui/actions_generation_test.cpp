#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <future>

#include "actions_support.hpp"
#include "generation/results_text.hpp"
#include "ui/generation_runner.hpp"
#include "ui/results_tab.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::ui::testing;

namespace {

const QString RUNNING_STATUS =
    "Analisando todas as combinações compatíveis. Não existe limite artificial de varredura...";
const QString DONE_STATUS = "Geração concluída e ordenada do maior índice para o menor.";

// An engine that answers from the statistics it was given, optionally held until released.
struct Engine {
  GenerationResult answer(const Configuration& configuration, const Stats& stats) {
    calls += 1;
    seen_quantity = configuration.result_quantity;
    seen_last_number = stats.events.back().event_number;
    if (hold) release.get_future().wait();
    if (!failure.empty()) throw Error(failure);
    GenerationResult result;
    for (int i = 0; i < games; ++i) {
      ScoreRecord record;
      for (int n = 0; n < 15; ++n) record.numbers[n] = n + 1 + i;
      record.final_index = 80.0 - i;
      result.records.push_back(record);
    }
    result.metadata.examined = 1051050;
    result.metadata.approved = games;
    returned = true;
    return result;
  }
  GenerationEngine function() {
    return [this](const Configuration& c, const Stats& s) { return answer(c, s); };
  }

  int games = 3;
  std::string failure;
  bool hold = false;
  std::promise<void> release;
  std::atomic<int> calls = 0;
  std::atomic<int> seen_quantity = 0;
  std::atomic<std::int64_t> seen_last_number = 0;
  std::atomic<bool> returned = false;
};

struct Fixture {
  Fixture() : host(base.text()), tab(host), runner(host, tab) {
    runner.set_engine(engine.function());
    host.make_configuration = [] {
      Configuration configuration;
      configuration.result_quantity = 77;
      return configuration;
    };
  }

  void run_to_end() {
    QSignalSpy finished(&runner, &GenerationRunner::generation_finished);
    runner.start_generation();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
  }

  BaseCopy base;
  FakeHost host;
  ResultsTab tab;
  Engine engine;
  GenerationRunner runner;
};

}  // namespace

class GenerationTest : public QObject {
  Q_OBJECT

 private slots:
  void a_run_fills_the_table_and_reports_the_summary() {
    Fixture f;
    QSignalSpy finished(&f.runner, &GenerationRunner::generation_finished);
    f.runner.start_generation();
    QVERIFY(f.host.running);
    QVERIFY(f.runner.running());
    QCOMPARE(f.host.statuses, QStringList{RUNNING_STATUS});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

    QVERIFY(!f.host.running);
    QCOMPARE(f.engine.seen_quantity.load(), 77);
    QCOMPARE(f.tab.table()->model()->rowCount(), 3);
    QVERIFY(f.host.save_enabled);
    GenerationMetadata metadata;
    metadata.examined = 1051050;
    metadata.approved = 3;
    const QString summary = QString::fromStdString(summary_text(metadata, 3));
    QVERIFY(summary.startsWith("1.051.050 combinações analisadas integralmente • "));
    QCOMPARE(f.tab.summary_label()->text(), summary);
    QCOMPARE(f.host.statuses.back(), DONE_STATUS);
    QCOMPARE(f.host.results_page_shown, 1);
    QCOMPARE(f.host.boxes.size(), 1);
    QCOMPARE(f.host.boxes[0].title, QString("Geração concluída"));
    QCOMPARE(f.host.boxes[0].text, summary);
  }

  void a_run_keeps_its_snapshot_while_the_base_changes() {
    Fixture f;
    f.engine.hold = true;
    QSignalSpy finished(&f.runner, &GenerationRunner::generation_finished);
    f.runner.start_generation();
    QVERIFY(f.host.running);

    // A second press cannot start another run.
    f.runner.start_generation();
    QCOMPARE(f.host.rereads, 1);

    // The base grows and is reloaded while the run is held.
    QTRY_COMPARE(f.engine.calls.load(), 1);
    write_text(f.base.path, read_text(f.base.path) +
                                "3823: \"2026-11-07\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n");
    f.host.load_base();
    QCOMPARE(f.host.stats->events.back().event_number, 3823);
    QTest::qWait(20);
    QCOMPARE(finished.size(), 0);
    QVERIFY(f.host.running);

    f.engine.release.set_value();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(f.engine.seen_last_number.load(), 3822);
    QVERIFY(!f.host.running);
  }

  void a_failed_reread_or_configuration_starts_nothing() {
    Fixture f;
    f.host.configuration_error = "Informe uma quantidade de resultados válida.";
    f.runner.start_generation();
    QCOMPARE(f.host.boxes.size(), 1);
    QCOMPARE(f.host.boxes[0].title, QString("Configuração"));
    QCOMPARE(f.host.boxes[0].text, f.host.configuration_error);

    std::filesystem::remove(f.base.path);
    f.runner.start_generation();
    QCOMPARE(f.host.boxes.size(), 2);
    QCOMPARE(f.host.boxes[1].title, QString("Base TXT"));
    QVERIFY(f.host.boxes[1].text.startsWith("Não foi possível ler o arquivo TXT atualizado:\n"));

    QTest::qWait(20);
    QCOMPARE(f.engine.calls.load(), 0);
    QVERIFY(!f.host.running);
    QVERIFY(!f.runner.running());
    QVERIFY(f.host.statuses.isEmpty());
  }

  void a_failed_run_keeps_the_previous_results() {
    Fixture f;
    f.run_to_end();
    const QString summary = f.tab.summary_label()->text();
    f.host.boxes.clear();

    f.engine.failure = "falha no cálculo";
    f.run_to_end();
    QVERIFY(!f.host.running);
    QCOMPARE(f.host.statuses.back(), QString("Erro durante a geração."));
    QCOMPARE(f.host.boxes.size(), 1);
    QCOMPARE(f.host.boxes[0].title, QString("Erro"));
    QCOMPARE(f.host.boxes[0].text, QString("falha no cálculo"));
    QCOMPARE(f.tab.table()->model()->rowCount(), 3);
    QCOMPARE(f.tab.summary_label()->text(), summary);
    QVERIFY(f.host.save_enabled);
    QCOMPARE(f.host.results_page_shown, 1);
  }

  void a_run_without_games_disables_the_save_button() {
    Fixture f;
    f.run_to_end();
    QVERIFY(f.host.save_enabled);
    f.engine.games = 0;
    f.run_to_end();
    QVERIFY(!f.host.save_enabled);
    QCOMPARE(f.tab.table()->model()->rowCount(), 0);
    QVERIFY(f.tab.summary_label()->text().endsWith(" • 0 aprovadas • 0 apresentadas"));
    QCOMPARE(f.host.boxes.back().title, QString("Geração concluída"));
  }

  void a_run_outliving_its_window_posts_nothing() {
    BaseCopy base;
    FakeHost host(base.text());
    ResultsTab tab(host);
    Engine engine;
    engine.hold = true;
    auto runner = std::make_unique<GenerationRunner>(host, tab);
    runner->set_engine(engine.function());
    runner->start_generation();
    QTRY_COMPARE(engine.calls.load(), 1);

    runner.reset();
    engine.release.set_value();
    QTRY_VERIFY(engine.returned.load());
    QTest::qWait(50);
    QCOMPARE(host.results_page_shown, 0);
    QVERIFY(host.boxes.isEmpty());
    QCOMPARE(tab.table()->model()->rowCount(), 0);
  }
};

QTEST_MAIN(GenerationTest)
#include "actions_generation_test.moc"
