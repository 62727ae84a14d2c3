// The live count under the filters: what the run would approve, computed off the UI thread a
// pause after the last change, the run's message while a field cannot be read, and a newer
// change cancelling the count under way.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <thread>

#include "base/format.hpp"
#include "generation/live_count.hpp"
#include "support/app.hpp"
#include "ui/results/generation_bar.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// Start of the label's text when it holds a count. The messages for unreadable fields come without
// it, so a test can tell the two apart by the first words.
const QString PREFIX = "Com os filtros atuais: ";

// Reads the label itself rather than the variable behind it, so a text that never reached the
// screen fails the comparison.
QString line(const App& app) {
  return widget<QLabel>(app, "live_count_label")->text();
}

// What the run gives for the tab's current texts on the window's statistics.
QString expected_line(const App& app) {
  // Counts here and now in the calling thread, with no cancel flag, so the optional is
  // dereferenced without a check. QTRY_COMPARE evaluates this again on each poll, which makes
  // every retry cost a whole count.
  return qs(live_count_text(*count_approved(read_configuration_of(app), *stats_of(app))));
}

// Selecting everything first makes the first key replace the old text. The keys arrive one by one,
// so typing "4000" passes through "4", "40" and "400", each a change of its own.
void type(const App& app, const QString& entry_name, const QString& text) {
  auto* entry = widget<QLineEdit>(app, entry_name);
  entry->selectAll();
  QTest::keyClicks(entry, text);
}

// Has the same parameters as type(), which lets the table of bad fields choose between the two
// through one function pointer. The keys go to the line edit inside the spin box.
void type_in_spinbox(const App& app, const QString& name, const QString& text) {
  auto* entry = widget<FreeSpinBox>(app, name)->findChild<QLineEdit*>();
  entry->selectAll();
  QTest::keyClicks(entry, text);
}

GenerationMetadata counted(std::int64_t approved) {
  GenerationMetadata m;
  m.examined = 1051050;
  m.approved = approved;
  return m;
}

}  // namespace

// The first, second and last tests compare the label with a real count over the loaded draws. The
// other two install their own counter through EnginesForTest::count, to number the counts and to
// hold one back.
class LiveCountTest : public QObject {
  Q_OBJECT

 private slots:
  // Sends the standard paths to Qt's test locations, so that the tests leave the user's own
  // settings alone.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void the_line_is_what_the_run_approves();
  void a_field_the_run_cannot_read_shows_its_message();
  void a_burst_of_changes_leaves_one_count();
  void a_newer_change_cancels_the_count_under_way();
  void the_line_follows_every_reload();
};

void LiveCountTest::the_line_is_what_the_run_approves() {
  Fixture fixture;
  auto app = sample_app(fixture);
  QTRY_COMPARE(line(*app), expected_line(*app));
  // Kept to show later that the changed filters really moved the count, not just that label and
  // expectation agree.
  const QString defaults = line(*app);

  // Every kind of filter, changed through its widget.
  app->findChild<QRadioButton*>("odd_box_8")->click();
  pick(*app, "quadrant_2_mode", 1);
  type_in_spinbox(*app, "quadrant_2_value", "2");
  widget<QFrame>(*app, "rule_percentage_container")->findChildren<QRadioButton*>()[4]->click();
  pick(*app, "lunar_selection_list", 4);
  pick(*app, "lunar_mode_list", 1);
  type_in_spinbox(*app, "lunar_minimum_spinbox", "45");
  widget<QFrame>(*app, "force_container")->findChildren<QCheckBox*>()[0]->click();
  QTRY_COMPARE(line(*app), expected_line(*app));
  QVERIFY(line(*app) != defaults);

  // The generate button's run approves the same games.
  static const QRegularExpression count(" ([0-9.]+) jogos? aprovados? de ([0-9.]+) analisados$");
  // In "1.001 jogos aprovados de 1.051.050 analisados" the first capture is "1.001" and the second
  // "1.051.050". They stay texts, dots included, because the summary is searched for the same
  // spelling.
  const QRegularExpressionMatch shown = count.match(line(*app));
  QVERIFY(shown.hasMatch());
  // The spy must exist before the click, or a run that ends early would go unrecorded.
  QSignalSpy finished(&generation_task(*app), &BackgroundTaskBase::finished);
  widget<QPushButton>(*app, "generate_button")->click();
  QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
  const QString summary = widget<QLabel>(*app, "results_summary")->text();
  QVERIFY2(summary.startsWith(shown.captured(2) + " combinações analisadas integralmente • "),
           qPrintable(summary));
  // The separator before the number matters: without it "1.001" would also be found inside
  // "21.001".
  QVERIFY2(summary.contains(" • " + shown.captured(1) + " aprovadas • "), qPrintable(summary));
}

void LiveCountTest::a_field_the_run_cannot_read_shows_its_message() {
  Fixture fixture;
  auto app = sample_app(fixture);
  // Waits for a first count, so the colour checked before the loop is that of a settled line.
  QTRY_VERIFY(line(*app).startsWith(PREFIX));
  pick(*app, "quadrant_3_mode", 1);
  // Each case breaks one field with text and then repairs it with good. The repair keeps the
  // fields of earlier cases readable, so the message expected next can come from its own field
  // alone.
  const struct {
    const char* entry;
    bool spinbox;
    const char* text;
    const char* good;
    QString message;
  } cases[] = {
      {"result_quantity_entry", false, "abc", "50",
       "Quantidade final apresentada: não foi possível ler \"abc\" como número inteiro."},
      {"result_quantity_entry", false, "0", "50", "A quantidade final deve ser maior que zero."},
      {"future_date_entry", false, "2024-13-01", "2030-01-01",
       "A data futura deve estar no formato AAAA-MM-DD."},
      {"quadrant_3_value", true, "7", "3", "A quantidade de Quadrante 3 deve estar entre 0 e 5."},
      {"lunar_minimum_spinbox", true, "100.5", "50",
       "A nota lunar mínima deve estar entre 0 e 100."},
  };
  // The message shows in the error colour, the count in the text colour.
  auto* label = widget<QLabel>(*app, "live_count_label");
  // Reads the palette at each call. QColor::name() gives lower-case hex digits, hence the
  // toLower() on the theme's colours.
  const auto colour = [label] { return label->palette().color(QPalette::WindowText).name(); };
  QCOMPARE(colour(), QString(TEXT).toLower());
  for (const auto& c : cases) {
    const auto set = c.spinbox ? type_in_spinbox : type;
    set(*app, c.entry, c.text);
    QTRY_COMPARE(line(*app), c.message);
    // Compared without waiting: the colour has to be in place as soon as the message shows.
    QCOMPARE(colour(), QString(MAGENTA).toLower());
    set(*app, c.entry, c.good);
    QTRY_COMPARE(line(*app), expected_line(*app));
    QCOMPARE(colour(), QString(TEXT).toLower());
  }
}

void LiveCountTest::a_burst_of_changes_leaves_one_count() {
  Fixture fixture;
  std::atomic<int> calls = 0;
  auto app = fixture.make_app();
  // The nth count answers 1000 + n, so the label names the count it came from. The counter is
  // atomic because counts run off the UI thread, and it is declared before the app so that it
  // outlives it.
  EnginesForTest::count([&](const Configuration&, const Stats&, const std::atomic<bool>&) {
    return std::optional(counted(1000 + ++calls));
  });
  const QString base = fixture.path("history_15of25.txt");
  write_all(base, read_all(DEZAMAR_SAMPLE_BASE));
  base_of(*app).path_var()->set(base);
  base_of(*app).load_base();
  // The load alone causes count number one. Waiting for it here keeps it from merging with the
  // burst below.
  QTRY_COMPARE(line(*app), PREFIX + "1.001 jogos aprovados de 1.051.050 analisados");

  // Typing, ticking and picking with no pause between them.
  type(*app, "future_number_entry", "4000");
  type(*app, "result_quantity_entry", "120");
  app->findChild<QRadioButton*>("repeat_box_8")->click();
  app->findChild<QCheckBox*>("step_2_check")->click();
  pick(*app, "quadrant_1_mode", 2);
  QTRY_COMPARE(line(*app), PREFIX + "1.002 jogos aprovados de 1.051.050 analisados");
  // Leaves three pauses for a surplus count to start; the total of two is then the load's count
  // and a single one for the whole burst.
  QTest::qWait(3 * ConfigurationTab::LIVE_COUNT_PAUSE_MS);
  QCOMPARE(calls.load(), 2);
}

void LiveCountTest::a_newer_change_cancels_the_count_under_way() {
  Fixture fixture;
  std::atomic<int> calls = 0;
  std::atomic<bool> first_saw_cancel = false;
  auto app = fixture.make_app();
  // The first count waits for its cancel, then answers all the same: its answer must not show.
  EnginesForTest::count([&](const Configuration&, const Stats&, const std::atomic<bool>& cancel) {
    if (++calls == 1) {
      // Gives up after 10000 sleeps of 1 ms, ten seconds or a little more, so a cancel that does
      // not come fails the test instead of hanging it.
      for (int i = 0; i < 10000 && !cancel; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // Stays false when the loop ran out of turns, so the flag proves that the cancel arrived.
      first_saw_cancel = cancel.load();
      return std::optional(counted(111));
    }
    return std::optional(counted(42));
  });
  const QString base = fixture.path("history_15of25.txt");
  write_all(base, read_all(DEZAMAR_SAMPLE_BASE));
  base_of(*app).path_var()->set(base);
  // Watches the text from before the load, so even a brief showing of 111 would be counted as a
  // second change.
  QSignalSpy shown(widget<TextVar>(configuration(*app), "live_count_text"), &TextVar::changed);
  base_of(*app).load_base();
  // The first count must be running before the filter changes; otherwise the click would only
  // restart the pause and there would be nothing to cancel.
  QTRY_COMPARE(calls.load(), 1);

  app->findChild<QRadioButton*>("odd_box_9")->click();
  QTRY_VERIFY(first_saw_cancel.load());
  QTRY_COMPARE(line(*app), PREFIX + "42 jogos aprovados de 1.051.050 analisados");
  QTest::qWait(3 * ConfigurationTab::LIVE_COUNT_PAUSE_MS);
  QCOMPARE(shown.size(), 1);
  QCOMPARE(calls.load(), 2);
}

void LiveCountTest::the_line_follows_every_reload() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(40));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  QCOMPARE(line(*app), QString());  // nothing loaded, nothing counted
  base_of(*app).load_base();
  QTRY_COMPARE(line(*app), expected_line(*app));
  const QString before = line(*app);

  // Another history with another last draw: its own count, without a change of a filter.
  write_all(base, base_text(small_history(60, 3)));
  widget<QPushButton>(*app, "reload_button")->click();
  QTRY_COMPARE(line(*app), expected_line(*app));
  QVERIFY(line(*app) != before);

  // A failed load leaves no history to count.
  QFile::remove(base);
  widget<QPushButton>(*app, "reload_button")->click();
  // No waiting here: the line must already be empty when the click returns.
  QCOMPARE(line(*app), QString());
}

// The moc output is included after it because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(LiveCountTest)
#include "live_count_test.moc"
