// The main window driven as a user would: start-up, loads, the change watch, the re-read before
// an action, the file dialog and closing.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "base/error.hpp"
#include "support/app.hpp"
#include "ui/startup.hpp"
#include "ui/widgets/free_spin_box.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/scrollable.hpp"
#include "ui/widgets/theme.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// Runs the real App against files in a temporary folder and checks what a user would see: widget
// texts, recorded boxes, the session's state and the settings file. A test writes the base and the
// settings first, then calls make_app(), which finds them at start. Most then call load_base() or
// monitor_base_file() directly, so each step happens at a known moment; two tests pass true to
// make_app() and let the timers do it. A widget that child() cannot find stops the whole program,
// as the checks after it would use a null pointer.
template <typename T>
T* child(const App& app, const char* name) {
  T* widget = app.findChild<T*>(name);
  if (!widget) {
    qFatal("no widget %s", name);
  }
  return widget;
}

QString status(const App& app) {
  return child<QLabel>(app, "status_label")->text();
}

// Puts the label and the tick of each check box in one string, so a single list comparison covers
// the wording, the order and the ticks together.
QStringList force_texts(const App& app) {
  QStringList texts;
  for (const QCheckBox* check :
       widget<QFrame>(app, "force_container")->findChildren<QCheckBox*>()) {
    texts << check->text() + (check->isChecked() ? " [x]" : " [ ]");
  }
  return texts;
}

// Same idea for the rule buttons: the chosen one carries the mark (o), so comparing two lists also
// compares the choice.
QStringList rule_texts(const App& app) {
  QStringList texts;
  for (const QRadioButton* radio :
       widget<QFrame>(app, "rule_percentage_container")->findChildren<QRadioButton*>()) {
    texts << radio->text() + (radio->isChecked() ? " (o)" : "");
  }
  return texts;
}

// The same history with another number for its last draw (30 → 38 changes one byte).
QByteArray with_last_number(const std::vector<EventRecord>& events, std::int64_t number) {
  // Works on a copy and changes only the last record's number, so the date and the drawn numbers
  // stay. The history must not be empty, because back() is used.
  std::vector<EventRecord> changed = events;
  changed.back().event_number = number;
  return base_text(changed);
}

}  // namespace

// Each test has its own Fixture and App, declared in that order, so the window is destroyed before
// the folder and the recorded boxes it uses.
class AppWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void start_up_without_settings();
  void window_sizes_fit_the_screen_data();
  void window_sizes_fit_the_screen();
  void named_styles();
  void start_up_with_settings_shows_the_path_before_the_load();
  void successful_load_fills_the_tab();
  void next_event_fields_data();
  void next_event_fields();
  void failed_load_keeps_the_lists();
  void watch_reloads_a_changed_file_on_its_timer();
  void watch_stays_silent();
  void watch_reports_a_file_without_records();
  void watch_never_reads_a_base_past_the_size_limit();
  void ticks_and_rule_survive_a_reload();
  void reread_before_an_action_keeps_typed_fields();
  void file_dialog();
  void wheel_scrolls_the_area();
  void closing_ends_the_event_loop();
  void reload_of_the_sample_base();
};

void AppWindowTest::initTestCase() {
  // Sends Qt's standard paths to a test location, so a run does not touch the user's own files; it
  // must precede the first window.
  QStandardPaths::setTestModeEnabled(true);
}

void AppWindowTest::start_up_without_settings() {
  Fixture fixture;
  auto app = fixture.make_app();
  app->show();
  QCOMPARE(app->windowTitle(), QString("Dezamar — Gerador de Eventos Final V6"));
  QCOMPARE(app->size(), QSize(1480, 920));
  QCOMPARE(app->minimumSize(), QSize(1120, 720));
  QCOMPARE(widget<QLineEdit>(*app, "base_path_entry")->text(),
           fixture.path("Desktop/history_15of25.txt"));
  QCOMPARE(status(*app), QString("Aguardando o carregamento da base."));
  // Generating is offered even with no base loaded, while saving needs games.
  QVERIFY(widget<QPushButton>(*app, "generate_button")->isEnabled());
  QVERIFY(!widget<QPushButton>(*app, "save_button")->isEnabled());
  // The texts as shown: the "&" only marks the Alt letter.
  QCOMPARE(widget<QPushButton>(*app, "generate_button")->text().remove('&'),
           QString("GERAR TODOS OS EVENTOS COMPATÍVEIS"));
  QCOMPARE(widget<QPushButton>(*app, "save_button")->text().remove('&'), QString("SALVAR JOGOS"));
  const QStringList tabs = {"Configuração",    "Eventos gerados",     "Manual e atualizar base",
                            "Conferir evento", "Validação histórica", "Gráficos",
                            "Fechamentos"};
  QCOMPARE(widget<QTabWidget>(*app, "notebook")->count(), tabs.size());
  for (int i = 0; i < tabs.size(); ++i) {
    QCOMPARE(widget<QTabWidget>(*app, "notebook")->tabText(i), tabs[i]);
  }
  QCOMPARE(widget<QTabWidget>(*app, "notebook")->currentWidget(),
           widget<QWidget>(*app, "configuration_tab"));
  QVERIFY(events_of(*app).empty());
  QVERIFY(!stats_of(*app));
  // No content is known yet: any file the watch looks at is a change.
  QVERIFY(base_of(*app).session().content_changed(
      fixture.write_base("qualquer.txt", small_history(3))));

  // The header keeps 78 px and the bottom bar its height at every size.
  QCOMPARE(widget<QFrame>(*app, "header_bar")->height(), 78);
  // Taken at the opening size and compared again at the smallest one, so the test fixes that the
  // height stays the same, not which height it is.
  const int bar = widget<QFrame>(*app, "bottom_bar")->height();
  app->resize(1120, 720);
  // The new layout may be applied only once events are processed, hence the retry; the checks
  // after it rely on it having settled.
  QTRY_COMPARE(widget<QFrame>(*app, "header_bar")->height(), 78);
  QCOMPARE(widget<QFrame>(*app, "bottom_bar")->height(), bar);
  // The bar's top plus its height must equal the height of the central widget, which means it ends
  // exactly at the bottom edge.
  QCOMPARE(widget<QFrame>(*app, "bottom_bar")->y() + bar, app->centralWidget()->height());
  // Nothing was written at start.
  QVERIFY(!QFile::exists(fixture.settings_file()));
}

void AppWindowTest::window_sizes_fit_the_screen_data() {
  QTest::addColumn<QSize>("room");
  QTest::addColumn<QSize>("first");
  QTest::addColumn<QSize>("smallest");
  QTest::newRow("desktop") << QSize(1904, 1032) << QSize(1480, 920) << QSize(1120, 720);
  // Width and height are limited separately: a room of 1350 by 680 leaves the smallest width at
  // 1120 but lowers the smallest height from 720 to 680.
  QTest::newRow("laptop") << QSize(1350, 680) << QSize(1350, 680) << QSize(1120, 680);
  QTest::newRow("small") << QSize(1008, 552) << QSize(1008, 552) << QSize(1008, 552);
}

// The window opens at the size its tabs are laid out for, and on a screen with less room at
// the room it has, never larger than the screen.
void AppWindowTest::window_sizes_fit_the_screen() {
  QFETCH(QSize, room);
  QFETCH(QSize, first);
  QFETCH(QSize, smallest);
  const WindowSizes sizes = window_sizes(room);
  QCOMPARE(sizes.first, first);
  QCOMPARE(sizes.smallest, smallest);
}

void AppWindowTest::named_styles() {
  Fixture fixture;
  auto app = fixture.make_app();
  app->show();
  const auto font_of = [](QWidget* widget) {
    // A widget takes its final font and palette when it is polished, which may not have happened
    // yet for one on a hidden tab.
    widget->ensurePolished();
    return QString("%1 %2%3")
        .arg(widget->font().family())
        .arg(widget->font().pointSize())
        .arg(widget->font().bold() ? " bold" : "");
  };
  const auto colour_of = [](QWidget* widget, QPalette::ColorRole role) {
    widget->ensurePolished();
    return widget->palette().color(role).name().toUpper();
  };
  QCOMPARE(font_of(app->findChild<QLabel*>("header_title")), QString("Segoe UI 20 bold"));
  QCOMPARE(font_of(app->findChild<QLabel*>("header_subtitle")), QString("Segoe UI 10"));
  QCOMPARE(font_of(widget<QPushButton>(*app, "generate_button")), QString("Segoe UI 11 bold"));
  QCOMPARE(colour_of(widget<QPushButton>(*app, "generate_button"), QPalette::ButtonText),
           QString("#FFFFFF"));
  QCOMPARE(font_of(widget<QLabel>(*app, "status_label")), QString("Segoe UI 9"));
  QCOMPARE(colour_of(widget<QLabel>(*app, "status_label"), QPalette::WindowText),
           QString("#68566C"));
  QCOMPARE(font_of(widget<QLabel>(*app, "base_info_label")), QString("Segoe UI 9"));
  QLabel* plain_label = nullptr;
  // This label is found by its shown text, and the loop goes on after a match, so the last such
  // label is the one checked.
  for (QLabel* label : widget<QWidget>(*app, "configuration_tab")->findChildren<QLabel*>()) {
    if (shown_text(*label) == "Arquivo TXT") {
      plain_label = label;
    }
  }
  QVERIFY(plain_label);
  QCOMPARE(font_of(plain_label), QString("Segoe UI 10"));
  QCOMPARE(colour_of(plain_label, QPalette::WindowText), QString("#241329"));
  // Tables of the tabs take the table style; Qt's file dialog keeps its own.
  auto* table = new QTreeView(widget<QWidget>(*app, "results_tab"));
  // Applied to one table only; the plain tree view made next must keep the default font, which
  // shows that the style does not leak to other views.
  set_table_style(table);
  QCOMPARE(font_of(table), QString("Consolas 10"));
  auto* plain = new QTreeView;
  QCOMPARE(font_of(plain), QString("Segoe UI 9"));
  // It has no parent to delete it, unlike the table, which belongs to the results tab.
  delete plain;
  // The fallbacks of the Windows families are installed.
  QVERIFY(!QFont::substitutes("Segoe UI").isEmpty());
  QVERIFY(!QFont::substitutes("Consolas").isEmpty());
}

void AppWindowTest::start_up_with_settings_shows_the_path_before_the_load() {
  Fixture fixture;
  const QString base = fixture.write_base("minha base.txt", small_history(30));
  fixture.write_settings(base);
  // Passing true leaves the first load to the timer instead of a direct call from the test.
  auto app = fixture.make_app(true);
  app->show();
  QCOMPARE(widget<QLineEdit>(*app, "base_path_entry")->text(), base);
  // No event has been processed since the window was made, so the path is already shown while the
  // load is still to come.
  QCOMPARE(status(*app), QString("Aguardando o carregamento da base."));
  // The start-up load comes 250 ms later.
  QTRY_COMPARE_WITH_TIMEOUT(status(*app),
                            QString("TXT relido agora. Último concurso utilizado: 30."), 2000);
  QVERIFY(fixture.dialogs->calls.isEmpty());
}

void AppWindowTest::successful_load_fills_the_tab() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(30));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  QVERIFY(fixture.dialogs->calls.isEmpty());
  QCOMPARE(widget<QLabel>(*app, "base_info_label")->text(),
           "FONTE ÚNICA: TXT • 30 eventos • último concurso 30 em 2024-07-22 • arquivo: " + base);
  QCOMPARE(status(*app), QString("TXT relido agora. Último concurso utilizado: 30."));
  // The proposal is the highest number plus one and the day after its date: draw 30 of 2024-07-22
  // gives 31 and 2024-07-23, for both the future event and the manual update.
  QCOMPARE(widget<QLineEdit>(*app, "future_number_entry")->text(), QString("31"));
  QCOMPARE(widget<QLineEdit>(*app, "future_date_entry")->text(), QString("2024-07-23"));
  QCOMPARE(widget<QLineEdit>(*app, "update_number")->text(), QString("31"));
  QCOMPARE(widget<QLineEdit>(*app, "update_date")->text(), QString("2024-07-23"));
  QCOMPARE(events_of(*app).size(), std::size_t{30});
  QVERIFY(!force_checks(*app).empty());
  // Compares the boxes really in the container with the ones the tab keeps track of, so a box left
  // over from an earlier list would be noticed.
  QCOMPARE(force_texts(*app).size(), static_cast<qsizetype>(force_checks(*app).size()));
  const QStringList rules = rule_texts(*app);
  QCOMPARE(rules.size(), 6);
  // With no restriction all 30 draws qualify, hence 100.00%, and this rule is the one chosen at
  // first.
  QCOMPARE(rules[0], QString("Livre: 100.00% (30 eventos) (o)"));
  QVERIFY(widget<QLabel>(*app, "lunar_summary_label")->text().startsWith("Lua Nova: "));
}

void AppWindowTest::next_event_fields_data() {
  QTest::addColumn<QString>("last_date");   // of the highest number, 20
  QTest::addColumn<QString>("other_date");  // of number 19
  QTest::addColumn<QString>("next_date");
  // 2024 is a leap year, so the day after February 28 is the 29th.
  QTest::newRow("leap day") << "2024-02-28"
                            << "2024-02-21"
                            << "2024-02-29";
  QTest::newRow("year end") << "2023-12-31"
                            << "2023-12-24"
                            << "2024-01-01";
  // Number 19 is dated later than number 20 here, and the expected date still follows number 20:
  // the highest number decides, not the latest date.
  QTest::newRow("highest number, earlier date") << "2020-05-01"
                                                << "2024-06-01"
                                                << "2020-05-02";
  // The day after 9999-12-31 cannot be given, so the date fields stay empty, while the number
  // still goes on to 21.
  QTest::newRow("no next day") << "9999-12-31"
                               << "2024-06-01"
                               << "";
}

void AppWindowTest::next_event_fields() {
  QFETCH(QString, last_date);
  QFETCH(QString, other_date);
  QFETCH(QString, next_date);
  Fixture fixture;
  auto history = small_history(20);
  // The records are numbered from 1, so index 18 is draw 19 and index 19 is draw 20. The dates
  // come from the table above and must parse, since the result is dereferenced unchecked.
  history[18].event_date = *parse_calendar_date(other_date.toStdString());
  history[19].event_date = *parse_calendar_date(last_date.toStdString());
  fixture.write_settings(fixture.write_base("base.txt", history));
  auto app = fixture.make_app();
  base_of(*app).load_base();
  QVERIFY(fixture.dialogs->calls.isEmpty());
  QCOMPARE(widget<QLineEdit>(*app, "future_number_entry")->text(), QString("21"));
  QCOMPARE(widget<QLineEdit>(*app, "future_date_entry")->text(), next_date);
  QCOMPARE(widget<QLineEdit>(*app, "update_number")->text(), QString("21"));
  QCOMPARE(widget<QLineEdit>(*app, "update_date")->text(), next_date);
  QVERIFY(widget<QLabel>(*app, "base_info_label")
              ->text()
              .contains("último concurso 20 em " + last_date));
}

void AppWindowTest::failed_load_keeps_the_lists() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(30));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // Everything that must survive the failure is recorded first, as the expected values depend on
  // the base that was loaded.
  const QStringList forces = force_texts(*app);
  const QStringList rules = rule_texts(*app);
  const QString summary = widget<QLabel>(*app, "lunar_summary_label")->text();
  const QByteArray settings = read_all(fixture.settings_file());

  widget<QLineEdit>(*app, "base_path_entry")->setText(fixture.path("errado.txt"));
  // A typed value that no load would propose, to show that a failed load does not refill the
  // fields.
  widget<QLineEdit>(*app, "future_number_entry")->setText("77");
  widget<QPushButton>(*app, "reload_button")->click();
  const QString error = "A base TXT não foi encontrada:\n" + fixture.path("errado.txt");
  QCOMPARE(fixture.dialogs->calls.size(), 1);
  QCOMPARE(fixture.dialogs->calls[0].kind, QString("error"));
  QCOMPARE(fixture.dialogs->calls[0].title, QString("Base real de eventos"));
  QCOMPARE(fixture.dialogs->calls[0].text, error);
  QCOMPARE(widget<QLabel>(*app, "base_info_label")->text(), error);
  QCOMPARE(status(*app), QString("A base não foi carregada."));
  // The history and the statistics are dropped, although the lists built from them stay on screen.
  QVERIFY(events_of(*app).empty());
  QVERIFY(!stats_of(*app));
  QCOMPARE(force_texts(*app), forces);
  QCOMPARE(rule_texts(*app), rules);
  QCOMPARE(widget<QLabel>(*app, "lunar_summary_label")->text(), summary);
  // The session still holds the fingerprint and the path of the last good load, so the mistyped
  // path is neither remembered nor written to the settings.
  QVERIFY(!base_of(*app).session().content_changed(base));
  QCOMPARE(base_of(*app).session().base_path(), base);
  QCOMPARE(widget<QLineEdit>(*app, "future_number_entry")->text(), QString("77"));
  QCOMPARE(read_all(fixture.settings_file()), settings);

  // Typing back the unchanged file: its content matches the fingerprint, the watch leaves it.
  widget<QLineEdit>(*app, "base_path_entry")->setText(base);
  base_of(*app).monitor_base_file();
  // The history stays empty although the entry names a good file again: the watch loads only on
  // changed content.
  QVERIFY(events_of(*app).empty());
  QCOMPARE(status(*app), QString("A base não foi carregada."));
}

void AppWindowTest::watch_reloads_a_changed_file_on_its_timer() {
  Fixture fixture;
  const auto history = small_history(30);
  const QString base = fixture.write_base("base.txt", history);
  fixture.write_settings(base);
  // The start-up load and the watch on short intervals; the watch keeps looking after each run.
  auto app = fixture.make_app(true, WatchIntervals{10, 50, 50});
  QTRY_COMPARE_WITH_TIMEOUT(status(*app),
                            QString("TXT relido agora. Último concurso utilizado: 30."), 2000);
  // One byte: the last draw's number 30 becomes 38, then 39.
  for (const std::int64_t number : {38, 39}) {
    // Both numbers have two digits, so the file keeps its length and the change can only be seen
    // in its content or its time.
    write_all(base, with_last_number(history, number));
    QTRY_COMPARE_WITH_TIMEOUT(
        status(*app), QString("TXT relido agora. Último concurso utilizado: %1.").arg(number),
        2000);
    QCOMPARE(widget<QLineEdit>(*app, "future_number_entry")->text(), QString::number(number + 1));
  }
  QVERIFY(fixture.dialogs->calls.isEmpty());
  // Remembered.
  QVERIFY(read_all(fixture.settings_file()).contains(base.toUtf8()));
}

void AppWindowTest::watch_stays_silent() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(30));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // Kept to compare the pointer itself later: a reload would build new statistics, even from
  // identical bytes.
  const auto stats = stats_of(*app);
  const QByteArray bytes = read_all(base);
  const QString quiet = "nada mudou";
  // A text the window never writes by itself, so any load or error report would replace it and be
  // caught.
  host_of(*app).set_status(quiet);

  // The file is written again with the same bytes, so the watch must judge by content and not by
  // the act of saving.
  write_all(base, bytes);  // saved with the same content
  base_of(*app).monitor_base_file();
  QCOMPARE(status(*app), quiet);
  // A missing file is passed over in silence here, whereas a load asked for by the user reports it
  // in a box.
  QFile::remove(base);  // deleted
  base_of(*app).monitor_base_file();
  QCOMPARE(status(*app), quiet);
  write_all(base, bytes);  // restored
  base_of(*app).monitor_base_file();
  widget<QLineEdit>(*app, "base_path_entry")->setText("   ");  // empty entry
  base_of(*app).monitor_base_file();
  widget<QLineEdit>(*app, "base_path_entry")->setText(fixture.folder.path());  // a folder
  base_of(*app).monitor_base_file();
  QCOMPARE(status(*app), quiet);
  // The same statistics object after all these runs proves that none of them reloaded the base.
  QCOMPARE(stats_of(*app), stats);
  QVERIFY(fixture.dialogs->calls.isEmpty());

  // Another valid base typed into the entry is loaded without a button, and remembered.
  const QString other = fixture.write_base("outra.txt", small_history(12));
  widget<QLineEdit>(*app, "base_path_entry")->setText(other);
  base_of(*app).monitor_base_file();
  QCOMPARE(status(*app), QString("TXT relido agora. Último concurso utilizado: 12."));
  QVERIFY(read_all(fixture.settings_file()).contains(other.toUtf8()));
}

// The watch looks every few seconds: a base grown past the size limit (the history followed by
// a gigabyte of NUL bytes) is reported on the status line, never read, and the loaded history
// stays.
void AppWindowTest::watch_never_reads_a_base_past_the_size_limit() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(30));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  const auto stats = stats_of(*app);
  // Adds 2 to the power of 30 bytes, far beyond the 64 MB named in the message, without writing
  // them out.
  QVERIFY(QFile::resize(base, QFileInfo(base).size() + (qint64{1} << 30)));  // sparse
  const QString error =
      "Erro ao acompanhar o TXT: A base passa do limite de 64 MB (mais de um milhão de "
      "concursos) e não foi lida; confira se é mesmo o arquivo da base:\n" +
      base;
  // The second run shows that the report stays in place and that the file is refused again.
  for (int run = 0; run < 2; ++run) {
    base_of(*app).monitor_base_file();
    QCOMPARE(status(*app), error);
  }
  // An unchanged pointer shows that the earlier history was neither replaced nor dropped.
  QCOMPARE(stats_of(*app), stats);
  QVERIFY(fixture.dialogs->calls.isEmpty());
}

void AppWindowTest::watch_reports_a_file_without_records() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(30));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  const QString info = widget<QLabel>(*app, "base_info_label")->text();
  const QStringList forces = force_texts(*app);
  write_all(base, "{\n  apenas um título\n}\n");
  const QString error =
      "Erro ao acompanhar o TXT: O arquivo foi localizado, mas nenhum evento válido foi "
      "encontrado.";
  for (int run = 0; run < 2; ++run) {
    // Cleared before each run, so the second run has to write the message again by itself.
    host_of(*app).set_status("");
    base_of(*app).monitor_base_file();
    QCOMPARE(status(*app), error);
  }
  QVERIFY(fixture.dialogs->calls.isEmpty());
  // Unlike a failed load from the button, a failed run of the watch keeps the 30 draws and the
  // texts on screen.
  QCOMPARE(events_of(*app).size(), std::size_t{30});
  QCOMPARE(widget<QLabel>(*app, "base_info_label")->text(), info);
  QCOMPARE(force_texts(*app), forces);

  // A file of another extension brings the path message on every run.
  const QString other = fixture.path("base.csv");
  // The content does not matter here; the name alone leads to the message about the extension.
  write_all(other, read_all(fixture.settings_file()));
  widget<QLineEdit>(*app, "base_path_entry")->setText(other);
  base_of(*app).monitor_base_file();
  QCOMPARE(status(*app),
           QString("Erro ao acompanhar o TXT: A base precisa ser um arquivo com extensão .txt."));
}

void AppWindowTest::ticks_and_rule_survive_a_reload() {
  Fixture fixture;
  const auto history = small_history(60);
  const QString base = fixture.write_base("base.txt", history);
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // With several forces, ticking only the first gives a state that can be told from a list with
  // everything ticked.
  QVERIFY(force_checks(*app).size() >= 3);
  // The ticks of a first load are the defaults, recorded before any click so that the end of the
  // test can look for them again.
  std::map<int, bool> defaults;
  for (const auto& [force, check] : force_checks(*app)) {
    defaults[force] = check->isChecked();
  }
  // Tick only the first force that occurs, by clicking, and choose a rule.
  const int first = force_checks(*app).begin()->first;
  for (QCheckBox* check : widget<QFrame>(*app, "force_container")->findChildren<QCheckBox*>()) {
    // Clicks a box only where its state differs from the wanted one, which is on for the first
    // force and off for the rest. Clicking sends the same signals as a user would cause.
    if (check->isChecked() != (check->objectName() == QString("force_%1_check").arg(first))) {
      check->click();
    }
  }
  widget<QFrame>(*app, "rule_percentage_container")->findChildren<QRadioButton*>()[2]->click();
  QCOMPARE(QString::fromStdString(configuration(*app).form().rule_11_22), QString("Somente 11"));

  base_of(*app).load_base();
  // The boxes are asked for again after the load, since a reload may have replaced the earlier
  // ones.
  for (const auto& [force, check] : force_checks(*app)) {
    QCOMPARE(check->isChecked(), force == first);
  }
  QCOMPARE(QString::fromStdString(configuration(*app).form().rule_11_22), QString("Somente 11"));
  // The form and the button are checked apart, because a rebuilt list could lose the mark while
  // the form kept its value.
  QVERIFY(widget<QFrame>(*app, "rule_percentage_container")
              ->findChildren<QRadioButton*>()[2]
              ->isChecked());
  QCOMPARE(configuration(*app).form().ticked_forces, std::vector<int>{first});

  // With every check off, the defaults come back.
  for (QCheckBox* check : widget<QFrame>(*app, "force_container")->findChildren<QCheckBox*>()) {
    if (check->isChecked()) {
      check->click();
    }
  }
  base_of(*app).load_base();
  for (const auto& [force, check] : force_checks(*app)) {
    QCOMPARE(check->isChecked(), defaults.at(force));
  }
}

void AppWindowTest::reread_before_an_action_keeps_typed_fields() {
  Fixture fixture;
  const auto history = small_history(30);
  const QString base = fixture.write_base("base.txt", history);
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // Values that differ from any proposal: a full load of a base ending in 40 would put 41 in these
  // fields.
  widget<QLineEdit>(*app, "future_number_entry")->setText("500");
  widget<QLineEdit>(*app, "future_date_entry")->setText("2030-01-01");
  widget<QLineEdit>(*app, "update_number")->setText("501");
  write_all(base, with_last_number(history, 40));
  QVERIFY(reread(*app));
  // Passing true marks the read as one before an action: the history is renewed but the fields the
  // user typed in are left alone. The result is the highest draw number.
  QCOMPARE(base_of(*app).reload_base_from_disk(true), std::int64_t{40});
  QCOMPARE(status(*app), QString("TXT relido agora. Último concurso utilizado: 40."));
  QCOMPARE(widget<QLineEdit>(*app, "future_number_entry")->text(), QString("500"));
  QCOMPARE(widget<QLineEdit>(*app, "future_date_entry")->text(), QString("2030-01-01"));
  QCOMPARE(widget<QLineEdit>(*app, "update_number")->text(), QString("501"));
  QVERIFY(fixture.dialogs->calls.isEmpty());

  // A failed re-read: one box, the state as it was.
  const auto stats = stats_of(*app);
  QFile::remove(base);
  QVERIFY(!reread(*app));
  QCOMPARE(fixture.dialogs->calls.size(), 1);
  QCOMPARE(fixture.dialogs->calls[0].title, QString("Base TXT"));
  QCOMPARE(
      fixture.dialogs->calls[0].text,
      "Não foi possível ler o arquivo TXT atualizado:\nA base TXT não foi encontrada:\n" + base);
  // The loaded statistics survive a failed re-read, in contrast to a failed full load, which drops
  // them.
  QCOMPARE(stats_of(*app), stats);
  // The controller itself throws; reread() is the one that turns this into a box and a false
  // result.
  QVERIFY_THROWS_EXCEPTION(Error, base_of(*app).reload_base_from_disk(true));
}

void AppWindowTest::file_dialog() {
  Fixture fixture;
  auto app = fixture.make_app();
  // Cancelled: nothing happens.
  widget<QPushButton>(*app, "select_button")->click();
  QCOMPARE(fixture.dialogs->calls.size(), 1);
  // A reference into the recorded list, so it is read before the next click adds to that list.
  const auto& call = fixture.dialogs->calls[0];
  QCOMPARE(call.kind, QString("open_file"));
  QCOMPARE(call.title, QString("Selecione a base real em TXT"));
  QCOMPARE(call.text, QString("Arquivo de texto (*.txt);;Todos os arquivos (*)"));
  // The default base's folder does not exist: the dialog starts at home, and offers no name.
  QCOMPARE(call.folder, QDir::homePath());
  QVERIFY(!QFile::exists(fixture.settings_file()));
  QCOMPARE(status(*app), QString("Aguardando o carregamento da base."));

  // A chosen file that fails to load is still remembered and shown.
  const QString bad = fixture.path("ruim.txt");
  write_all(bad, "sem eventos\n");
  fixture.dialogs->set_next_file_name(bad);
  widget<QPushButton>(*app, "select_button")->click();
  QCOMPARE(widget<QLineEdit>(*app, "base_path_entry")->text(), bad);
  // A file picked in the dialog is remembered even when it cannot be loaded, unlike a path typed
  // into the entry.
  QCOMPARE(base_of(*app).session().base_path(), bad);
  // Compares the whole file byte by byte, so the layout and the absence of other keys are fixed
  // too.
  QCOMPARE(read_all(fixture.settings_file()),
           QByteArray("{\n  \"base_path\": \"") + bad.toUtf8() + "\"\n}");
  // The dialog is recorded in the same list before the error box, hence the last entry.
  QCOMPARE(fixture.dialogs->calls.last().title, QString("Base real de eventos"));
  QCOMPARE(status(*app), QString("A base não foi carregada."));

  const QString good = fixture.write_base("boa.txt", small_history(9));
  fixture.dialogs->set_next_file_name(good);
  widget<QPushButton>(*app, "select_button")->click();
  // It starts in the folder of the current base.
  QCOMPARE(fixture.dialogs->of_kind("open_file").last().folder, QFileInfo(bad).absolutePath());
  QCOMPARE(status(*app), QString("TXT relido agora. Último concurso utilizado: 9."));
}

void AppWindowTest::wheel_scrolls_the_area() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(60));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  // The smallest size leaves the most content out of view, which gives the bar the range the steps
  // below need.
  app->resize(1120, 720);
  app->show();
  QVERIFY(QTest::qWaitForWindowExposed(app.get()));
  base_of(*app).load_base();
  ScrollableArea* area = widget<ScrollableArea>(*app, "configuration_area");
  QScrollBar* bar = area->verticalScrollBar();
  QTRY_VERIFY2(bar->maximum() > 200, qPrintable(QString::number(bar->maximum())));
  // One notch of the wheel moves a tenth of the visible height; integer division matches what the
  // checks multiply by.
  const int unit = area->viewport()->height() / 10;
  // With a unit of 0 the comparisons below would pass without any scrolling.
  QVERIFY(unit > 0);

  // Sends the event straight to the target at its centre, with only an angle and no pixel
  // distance, as a notched mouse would.
  const auto wheel = [](QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  const struct {
    int delta;
    // Whole notches of 120 count and the rest is dropped, not carried over: -180 gives one unit
    // down, -119 and 60 give none. The positions run 1, 3, 2, 3, 1, 1, 1 units, so the top edge
    // never cuts a step short.
    int units;  // positive: down
  } cases[] = {{-120, 1}, {-240, 2}, {120, -1}, {-180, 1}, {240, -2}, {-119, 0}, {60, 0}};
  bar->setValue(0);
  for (const auto& c : cases) {
    const int before = bar->value();
    wheel(area->viewport(), c.delta);
    QCOMPARE(bar->value() - before, c.units * unit);
  }
  // Over a list or spinbox inside the area the area scrolls, and the value stays.
  QComboBox* list = widget<QComboBox>(*app, "lunar_selection_list");
  const int before = bar->value();
  wheel(list, -120);
  QCOMPARE(bar->value() - before, unit);
  // A combo box normally changes its entry on a wheel turn; here the turn must go to the area and
  // leave the choice alone.
  QCOMPARE(list->currentText(), QString("Automática pela data futura"));
  wheel(widget<FreeSpinBox>(*app, "lunar_minimum_spinbox"), 120);
  // The opposite turn over the spin box brings the area back to where it was before the list.
  QCOMPARE(bar->value(), before);
  QCOMPARE(field(*app, "lunar_minimum_spinbox")->text(), QString("50.0"));
  // Over the bottom bar or the header nothing scrolls.
  wheel(widget<QFrame>(*app, "bottom_bar"), -120);
  wheel(widget<QFrame>(*app, "header_bar"), -120);
  QCOMPARE(bar->value(), before);
}

void AppWindowTest::closing_ends_the_event_loop() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(30));
  fixture.write_settings(base);
  auto app = fixture.make_app();
  app->show();
  base_of(*app).load_base();
  const QByteArray settings = read_all(fixture.settings_file());
  // The time is kept as well as the bytes, so a settings file rewritten with identical content
  // would also be caught.
  const QDateTime written = QFileInfo(fixture.settings_file()).lastModified();
  // Runs once the loop below has started; closing earlier would leave exec() waiting for an end
  // that had already passed.
  QTimer::singleShot(0, app.get(), [&app] { app->close(); });
  // A guard, should closing not end the loop.
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
  // Closing the last window ends the loop with 0, while the guard would end it with 99 and fail
  // here.
  QCOMPARE(QCoreApplication::exec(), 0);
  QCOMPARE(read_all(fixture.settings_file()), settings);
  QCOMPARE(QFileInfo(fixture.settings_file()).lastModified(), written);
}

// How long the window is blocked by one reload of the real history (read, parse, statistics,
// fingerprint, settings file and the three lists): run with -iterations N to measure.
void AppWindowTest::reload_of_the_sample_base() {
  // Works on a copy of the sample base, so the settings and the watched path stay within the
  // temporary folder.
  Fixture fixture;
  QFile::copy(DEZAMAR_SAMPLE_BASE, fixture.path("history_15of25.txt"));
  fixture.write_settings(fixture.path("history_15of25.txt"));
  auto app = fixture.make_app();
  app->show();
  std::int64_t last = 0;
  // The body may run many times, so each pass must leave the same state; the checks after it look
  // at the last one.
  QBENCHMARK {
    last = base_of(*app).reload_base_from_disk(false);
  }
  // The bundled history ends with draw 3822 and holds every draw from the first.
  QCOMPARE(last, std::int64_t{3822});
  QCOMPARE(events_of(*app).size(), std::size_t{3822});
  QCOMPARE(status(*app), QString("TXT relido agora. Último concurso utilizado: 3822."));
  // Passing false asks for a full load, which also fills in the next draw's number, 3822 plus one.
  QCOMPARE(widget<QLineEdit>(*app, "future_number_entry")->text(), QString("3823"));
}

// Creates the application object the widgets need and runs the private slots in the order of their
// declaration, initTestCase first.
QTEST_MAIN(AppWindowTest)
#include "app_window_test.moc"
