// The tab "Validação histórica" and the tab "Gráficos" in the whole window: a walk from the
// button to the table, summary and charts, its cancel and its errors; the history's charts; a
// chart saved as PNG.
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTableWidget>
#include <QValueAxis>
#include <QtTest>
#include <atomic>
#include <future>

#include "analysis/distributions.hpp"
#include "support/app.hpp"
#include "ui/charts/chart_panel.hpp"
#include "ui/charts/history_charts_tab.hpp"
#include "ui/session/job_engines.hpp"
#include "ui/validation/validation_tab.hpp"
#include "ui/widgets/theme.hpp"
#include "validation/walk_table.hpp"
#include "validation/walk_texts.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

struct Window {
  Window() {
    base = fixture.use_sample_base();
    app = fixture.make_app();
    app->show();
    base_of(*app).load_base();
  }

  BackgroundTaskBase& runner() const { return validation_task(*app); }
  QPushButton* button(const char* name) const { return widget<QPushButton>(*app, name); }
  QString status() const { return widget<QLabel>(*app, "validation_status")->text(); }
  QTableWidget* table() const { return widget<QTableWidget>(*app, "validation_table"); }

  // Types the last K draws and presses the button; waits for the walk's end, either way.
  void validate_last(const QString& count) {
    widget<QLineEdit>(*app, "validation_last")->setText(count);
    QSignalSpy finished(&runner(), &BackgroundTaskBase::finished);
    QSignalSpy failed(&runner(), &BackgroundTaskBase::failed);
    QTest::mouseClick(button("validation_button"), Qt::LeftButton);
    if (!runner().running()) return;
    QTRY_COMPARE_WITH_TIMEOUT(finished.size() + failed.size(), 1, 60000);
  }

  QStringList row(int r) const {
    QStringList cells;
    for (int c = 0; c < table()->columnCount(); ++c) cells << table()->item(r, c)->text();
    return cells;
  }

  Fixture fixture;
  QString base;
  std::unique_ptr<App> app;
};

// The real walk, held at its first draw until released or cancelled; `returned` once the walk is
// over, and `ended_whole` when it was not cancelled.
struct HeldWalk {
  decltype(JobEngines::walk) engine() {
    return [this](const std::vector<EventRecord>& history, const WalkRange& range,
                  const WalkSettings& settings, const WalkControl& control) {
      WalkControl held = control;
      held.progress = [this, report = control.progress, cancel = control.cancel](
                          std::size_t done, std::size_t total) {
        report(done, total);
        if (!first.exchange(false)) return;
        while (released.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
               !cancel->load()) {
        }
      };
      std::optional<WalkResult> result = walk_history(history, range, settings, held);
      ended_whole = result.has_value();
      returned = true;
      return result;
    };
  }

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  std::atomic<bool> returned{false};
  std::atomic<bool> ended_whole{false};
};

QList<double> bar_values(const ChartPanel& panel, int set) {
  const auto series = panel.chart()->series();
  auto* bars = qobject_cast<QBarSeries*>(series.front());
  if (!bars) return {};
  QList<double> values;
  const QBarSet* bar_set = bars->barSets().at(set);
  for (int i = 0; i < bar_set->count(); ++i) values << bar_set->at(i);
  return values;
}

QStringList axis_titles(const ChartPanel& panel) {
  QStringList titles;
  for (const QAbstractAxis* axis : panel.chart()->axes()) titles << axis->titleText();
  return titles;
}

}  // namespace

class ValidationTabTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void a_walk_fills_the_table_summary_and_charts_as_the_core_gives_them() {
    Window w;
    // A filter changed in the configuration tab reaches the walk; the quantity keeps it quick.
    widget<QLineEdit>(*w.app, "result_quantity_entry")->setText("20");
    QSignalSpy progressed(&w.runner(), &BackgroundTaskBase::progressed);
    w.validate_last("4");
    QVERIFY(w.fixture.dialogs->calls.isEmpty());
    QCOMPARE(progressed.size(), 4);
    QCOMPARE(progressed.back().at(0).value<qsizetype>(), qsizetype(4));
    QCOMPARE(w.status(), QString("Validação concluída: 4 concursos."));
    QVERIFY(w.button("validation_button")->isEnabled());
    QVERIFY(!w.button("validation_cancel")->isEnabled());

    // The same walk through the core, with the tab's texts and ticks.
    WalkSettings settings;
    settings.form = configuration(*w.app).form();
    settings.forces = settings.form.ticked_forces;
    const std::optional<WalkResult> expected =
        walk_history(events_of(*w.app), WalkRange{4, {}, {}}, settings);
    QVERIFY(expected);
    QCOMPARE(w.table()->rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
      QStringList cells;
      for (const std::string& cell : walk_cells(expected->draws[static_cast<std::size_t>(r)])) {
        cells << QString::fromStdString(cell);
      }
      QCOMPARE(w.row(r), cells);
    }
    QCOMPARE(w.row(3).front(), QString::number(events_of(*w.app).back().event_number));
    // On a wide window the heading strip runs to the table's edge, as in the other tables.
    w.app->resize(1800, 900);
    widget<QTabWidget>(*w.app, "notebook")->setCurrentWidget(&validation_view(*w.app));
    QVERIFY(QTest::qWaitForWindowExposed(w.app.get()));
    QTRY_COMPARE(w.table()->horizontalHeader()->length(), w.table()->viewport()->width());
    const QString summary = widget<QLabel>(*w.app, "validation_summary")->text();
    QCOMPARE(summary.split('\n').front(),
             QString::fromStdString(summary_lines(expected->summary).front()));

    // The tiers beside chance, and one point per passing draw over the 50% line.
    ValidationTab& tab = validation_view(*w.app);
    auto* tiers = widget<ChartPanel>(tab, "tiers_panel");
    QCOMPARE(bar_values(*tiers, 0).size(), 5);
    for (int t = 0; t < 5; ++t) {
      QCOMPARE(bar_values(*tiers, 0)[t], double(expected->summary.top_hits[t]));
      QCOMPARE(bar_values(*tiers, 1)[t], expected->summary.expected_top_hits[t]);
    }
    QCOMPARE(axis_titles(*tiers), QStringList({"Acertos contra o resultado real", "Jogos"}));
    auto* percentile = widget<ChartPanel>(tab, "percentile_panel");
    QCOMPARE(axis_titles(*percentile), QStringList({"Concurso", "Percentil (%)"}));
    qsizetype points = -1;
    for (QAbstractSeries* series : percentile->chart()->series()) {
      if (auto* scatter = qobject_cast<QScatterSeries*>(series)) points = scatter->count();
    }
    QCOMPARE(points, qsizetype(expected->summary.passed));
  }

  void cancel_stops_the_walk_and_shows_no_partial_figures() {
    Window w;
    w.validate_last("2");
    QCOMPARE(w.table()->rowCount(), 2);

    // The whole history, the real walk held at its first draw until Cancelar is pressed.
    HeldWalk walk;
    job_engines().walk = walk.engine();
    widget<QLineEdit>(*w.app, "validation_last")->setText("100000");
    QSignalSpy progressed(&w.runner(), &BackgroundTaskBase::progressed);
    QSignalSpy cancelled(&w.runner(), &BackgroundTaskBase::cancelled);
    QSignalSpy finished(&w.runner(), &BackgroundTaskBase::finished);
    QTest::mouseClick(w.button("validation_button"), Qt::LeftButton);
    QVERIFY(w.runner().running());
    QVERIFY(!w.button("validation_button")->isEnabled());
    const int total = widget<QProgressBar>(*w.app, "validation_progress")->maximum();
    QCOMPARE(total, int(events_of(*w.app).size()) - 2);
    QTRY_VERIFY_WITH_TIMEOUT(!progressed.isEmpty(), 30000);
    // Esc from within the tab does what Cancelar does.
    QCOMPARE(w.button("validation_cancel")->toolTip(), QString("Atalho: Esc"));
    widget<QTabWidget>(*w.app, "notebook")
        ->setCurrentWidget(widget<QWidget>(*w.app, "validation_tab"));
    w.app->show();
    QApplication::setActiveWindow(w.app.get());
    QVERIFY(QTest::qWaitForWindowActive(w.app.get()));
    w.table()->setFocus();
    QTest::keyClick(w.table(), Qt::Key_Escape);
    QCOMPARE(w.status(), QString("Cancelando..."));
    walk.release.set_value();
    QTRY_COMPARE_WITH_TIMEOUT(cancelled.size(), 1, 30000);
    QCOMPARE(finished.size(), 0);
    QVERIFY(progressed.back().at(0).value<qsizetype>() < total);
    QVERIFY(w.status().startsWith("Validação cancelada: nenhum resultado parcial é mostrado."));
    // The earlier walk's figures went when this one started: they do not answer it.
    QCOMPARE(w.table()->rowCount(), 0);
    QVERIFY(w.button("validation_button")->isEnabled());
    QVERIFY(!w.button("validation_cancel")->isEnabled());
  }

  void closing_the_window_during_a_walk_drops_it() {
    HeldWalk walk;
    {
      Window w;
      job_engines().walk = walk.engine();
      QSignalSpy progressed(&w.runner(), &BackgroundTaskBase::progressed);
      widget<QLineEdit>(*w.app, "validation_last")->setText("100000");
      QTest::mouseClick(w.button("validation_button"), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!progressed.isEmpty(), 30000);
    }
    // The window is gone, and with it the walk: cancelled, it stopped at its next draw and its
    // thread was joined; nothing is posted.
    QVERIFY(walk.returned.load());
    QVERIFY(!walk.ended_whole);
    walk.release.set_value();
    QTest::qWait(50);
  }

  void errors_are_reported_and_start_nothing() {
    struct Case {
      const char* what;
      QString last;
      bool interval;
      QString from;
      QString title;
      QString message_start;
    };
    const Case cases[] = {
        {"unreadable count", "cem", false, "", "Validação histórica", "Últimos concursos: "},
        {"an interval that ends before it starts", "", true, "99999", "Validação histórica",
         "O concurso inicial deve ser menor ou igual ao concurso final."},
        {"a filter the run refuses", "3", false, "", "Validação histórica",
         "A quantidade final deve ser maior que zero."},
    };
    for (const Case& c : cases) {
      Window w;
      if (QString(c.what) == "a filter the run refuses") {
        widget<QLineEdit>(*w.app, "result_quantity_entry")->setText("0");
      }
      widget<QRadioButton>(*w.app,
                           c.interval ? "validation_interval_choice" : "validation_last_choice")
          ->setChecked(true);
      widget<QLineEdit>(*w.app, "validation_from")->setText(c.from);
      w.validate_last(c.last);
      const auto errors = w.fixture.dialogs->of_kind("error");
      QVERIFY2(errors.size() == 1, c.what);
      QCOMPARE(errors.front().title, c.title);
      QVERIFY2(errors.front().text.startsWith(c.message_start), qPrintable(errors.front().text));
      QCOMPARE(w.table()->rowCount(), 0);
      QVERIFY(w.button("validation_button")->isEnabled());
    }

    // The base gone before the walk: the re-read's box, and nothing runs.
    Window w;
    QFile::remove(w.base);
    w.validate_last("3");
    QVERIFY(!w.runner().running());
    QCOMPARE(w.fixture.dialogs->of_kind("error").front().title, QString("Base TXT"));
  }

  void a_chart_saved_as_png() {
    Window w;
    ChartPanel* chart = widget<ChartPanel>(charts_view(*w.app), "odd_panel");
    w.app->findChild<QTabWidget*>("notebook")->setCurrentWidget(&charts_view(*w.app));
    w.app->findChild<QTabWidget*>("charts_pages")->setCurrentWidget(chart);

    // Without a suffix the file takes ".png"; a file there is replaced whole.
    const QString name = w.fixture.path("impares");
    write_all(name + ".png", "old");
    w.fixture.dialogs->set_next_file_name(name);
    QTest::mouseClick(widget<QPushButton>(*chart, "odd_save"), Qt::LeftButton);
    const auto saves = w.fixture.dialogs->of_kind("save_file");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.front().default_suffix, QString("png"));
    QImage image;
    QVERIFY(image.loadFromData(read_all(name + ".png"), "PNG"));
    QCOMPARE(image.size(), widget<QChartView>(*chart, "odd_chart")->grab().size());
    // The chart itself, not a blank picture: the history's bars are drawn in PURPLE.
    bool bars_drawn = false;
    for (int y = 0; y < image.height() && !bars_drawn; ++y) {
      for (int x = 0; x < image.width() && !bars_drawn; ++x) {
        bars_drawn = image.pixelColor(x, y) == QColor(PURPLE);
      }
    }
    QVERIFY(bars_drawn);
    // Said on the status line, with no box to close.
    QVERIFY(w.fixture.dialogs->of_kind("information").isEmpty());
    QCOMPARE(widget<QLabel>(*w.app, "status_label")->text(),
             QString("Gráfico salvo em %1.png.").arg(name));
    // The dialog proposed a name after the chart, in the base's folder.
    QCOMPARE(QFileInfo(saves.front().folder).fileName(),
             QString("impares_ate_%1.png").arg(events_of(*w.app).back().event_number));

    // A cancelled dialog writes nothing; a folder that is not there is an error.
    QTest::mouseClick(widget<QPushButton>(*chart, "odd_save"), Qt::LeftButton);
    QVERIFY(w.fixture.dialogs->of_kind("information").isEmpty());
    w.fixture.dialogs->set_next_file_name(w.fixture.path("nao/existe.png"));
    QTest::mouseClick(widget<QPushButton>(*chart, "odd_save"), Qt::LeftButton);
    QCOMPARE(w.fixture.dialogs->of_kind("error").size(), 1);
    QCOMPARE(w.fixture.dialogs->of_kind("error").front().title, QString("Erro ao salvar"));
    QVERIFY(!QFile::exists(w.fixture.path("nao/existe.png")));

    // The base itself is refused, and stays as it was.
    const QByteArray history = read_all(w.base);
    w.fixture.dialogs->set_next_file_name(w.base);
    QTest::mouseClick(widget<QPushButton>(*chart, "odd_save"), Qt::LeftButton);
    QCOMPARE(w.fixture.dialogs->of_kind("error").size(), 2);
    QCOMPARE(w.fixture.dialogs->of_kind("error")[1].text,
             QString("Este arquivo é a base de eventos; escolha outro nome."));
    QCOMPARE(read_all(w.base), history);
  }

  void the_history_charts_follow_the_loaded_base() {
    Window w;
    HistoryChartsTab& tab = charts_view(*w.app);
    const std::vector<EventRecord>& events = events_of(*w.app);

    // How often each number came: the whole history, then the last ten draws.
    const NumberMap<int> whole = number_frequency(events);
    QList<double> values = bar_values(*widget<ChartPanel>(tab, "frequency_panel"), 0);
    QCOMPARE(values.size(), 25);
    for (int n = 1; n <= 25; ++n) QCOMPARE(values[n - 1], double(whole[n]));
    widget<QRadioButton>(tab, "frequency_last_choice")->setChecked(true);
    auto* last = widget<QLineEdit>(tab, "frequency_last");
    last->setText("10");
    emit last->editingFinished();
    values = bar_values(*widget<ChartPanel>(tab, "frequency_panel"), 0);
    double total = 0;
    for (double v : values) total += v;
    QCOMPARE(total, 150.0);
    QVERIFY(widget<ChartPanel>(tab, "frequency_panel")
                ->chart()
                ->title()
                .contains("últimos 10 concursos"));
    last->setText("dez");
    emit last->editingFinished();
    QVERIFY(widget<ChartPanel>(tab, "frequency_panel")->chart()->series().isEmpty());
    QVERIFY(widget<ChartPanel>(tab, "frequency_panel")
                ->note()
                ->text()
                .startsWith("Últimos concursos: "));

    // Absence now, and the distributions in percent beside chance.
    const std::shared_ptr<const Stats> stats = stats_of(*w.app);
    values = bar_values(*widget<ChartPanel>(tab, "absence_panel"), 0);
    for (int n = 1; n <= 25; ++n) QCOMPARE(values[n - 1], double(stats->absence_streak[n]));
    const Distribution odd = odd_distribution(events);
    QCOMPARE(bar_values(*widget<ChartPanel>(tab, "odd_panel"), 0).size(),
             qsizetype(odd.bins.size()));
    QCOMPARE(bar_values(*widget<ChartPanel>(tab, "odd_panel"), 1)[5], odd.bins[5].chance * 100);
    QCOMPARE(
        bar_values(*widget<ChartPanel>(tab, "repeat_panel"), 0)[4],
        observed_share(repeat_distribution(events), repeat_distribution(events).bins[4]) * 100);
    QCOMPARE(axis_titles(*widget<ChartPanel>(tab, "sum_panel")),
             QStringList({"Soma das 15 dezenas do concurso", "Concursos (%)"}));

    // A base that cannot be read any more leaves no chart behind.
    QFile::remove(w.base);
    base_of(*w.app).load_base();
    for (ChartPanel* panel :
         {widget<ChartPanel>(tab, "absence_panel"), widget<ChartPanel>(tab, "odd_panel"),
          widget<ChartPanel>(tab, "sum_panel")}) {
      QVERIFY(panel->chart()->series().isEmpty());
      QCOMPARE(panel->note()->text(), QString("Nenhuma base carregada."));
    }
  }
};

QTEST_MAIN(ValidationTabTest)
#include "validation_tab_test.moc"
