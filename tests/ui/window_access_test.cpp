// The window as a keyboard, a screen reader and a returning user meet it: titles, the names of
// the fields, the order of Tab, the shortcuts, the focus at start, the status line, the
// remembered size, position and tab.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <tuple>

#include "generation/manual.hpp"
#include "support/app.hpp"
#include "ui/manual/manual_tab.hpp"
#include "ui/results/details_window.hpp"
#include "ui/results/generation_bar.hpp"
#include "ui/session/window_state.hpp"
#include "ui/startup.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// A window over a small history of its own, shown and active, so that keys reach it.
struct ShownWindow {
  explicit ShownWindow(int draws = 40) {
    base = fixture.write_base("base.txt", small_history(draws));
    fixture.write_settings(base);
    app = fixture.make_app();
    base_of(*app).load_base();
    app->show();
    QApplication::setActiveWindow(app.get());
    if (!QTest::qWaitForWindowActive(app.get())) qFatal("the window did not become active");
  }

  template <typename T>
  T* find(const char* name) const {
    return widget<T>(*app, name);
  }
  QString status() const { return find<QLabel>("status_label")->text(); }
  QTabWidget* notebook() const { return find<QTabWidget>("notebook"); }

  Fixture fixture;
  QString base;
  std::unique_ptr<App> app;
};

// The text a screen reader announces for a widget.
QString spoken_name(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

// What the eye reads as a field's name: the label whose buddy it is, else the title of the box
// it sits in.
QString visible_name(const QWidget& window, QWidget* field) {
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->buddy() == field) return shown_text(*label);
  }
  for (QWidget* up = field->parentWidget(); up; up = up->parentWidget()) {
    if (const auto* box = qobject_cast<LabelledFrame*>(up)) return box->title_label()->text();
  }
  return {};
}

// The name of the box a widget sits in, or its own name outside every box.
QString place_of(QWidget* widget) {
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    if (qobject_cast<LabelledFrame*>(up) && !up->objectName().startsWith("quadrant_")) {
      return up->objectName();
    }
  }
  return widget->objectName();
}

// Games for a run without the engine's cost.
GenerationResult three_games(const Configuration&, const Stats&) {
  GenerationResult result;
  for (int i = 0; i < 3; ++i) {
    ScoreRecord record;
    for (int n = 0; n < 15; ++n) record.numbers[n] = n + 1 + i;
    record.final_index = 80.0 - i;
    result.records.push_back(record);
  }
  return result;
}

}  // namespace

class WindowAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void titles_are_the_systems_texts() {
    prepare_application(*qApp);
    // A display name would be appended to every title (" — Dezamar").
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    ShownWindow w;
    QCOMPARE(w.app->windowTitle(), QString("Dezamar — Gerador de Eventos Final V6"));
    DetailsWindow details(QStringLiteral("EVENTO GERADO"), w.app.get());
    QCOMPARE(details.windowTitle(), QString("Detalhes do evento gerado"));
  }

  void every_field_is_announced_by_its_label() {
    ShownWindow w;
    QStringList names;
    for (QWidget* field : w.app->findChildren<QWidget*>()) {
      const bool entry = qobject_cast<QLineEdit*>(field) &&
                         !qobject_cast<QAbstractSpinBox*>(field->parentWidget());
      if (!entry && !qobject_cast<QAbstractSpinBox*>(field)) continue;
      const QString name = spoken_name(field);
      QVERIFY2(!name.isEmpty(), qPrintable(field->objectName()));
      QCOMPARE(name, visible_name(*w.app, field));
      names << name;
    }
    // At least the path, the three future fields, five quadrant values, the lunar minimum, the
    // three fields of the update form and the check entry.
    QVERIFY(names.size() >= 14);
    QVERIFY(names.contains("Quadrante 3 — 11 a 15"));
    QVERIFY(names.contains("Informe de 15 a 20 dezenas"));

    // Alt and the underlined letter move the focus to the field.
    QTest::keyClick(w.app.get(), Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w.find<QLineEdit>("result_quantity_entry"));
    QTest::keyClick(w.app.get(), Qt::Key_0, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), w.find<QAbstractSpinBox>("lunar_minimum_spinbox"));
    // The range of odd and of repeated numbers: the key reaches the entry and chooses the range,
    // whose button is announced by the same label.
    for (const auto& [key, box, label] :
         {std::tuple{Qt::Key_R, "odd_box", "Faixa de ímpares"},
          std::tuple{Qt::Key_T, "repeat_box", "Faixa de repetidas"}}) {
      QTest::keyClick(w.app.get(), key, Qt::AltModifier);
      QCOMPARE(QApplication::focusWidget(),
               w.find<QLineEdit>(qPrintable(QString(box) + "_range_entry")));
      auto* radio = w.find<QRadioButton>(qPrintable(QString(box) + "_range"));
      QVERIFY(radio->isChecked());
      QCOMPARE(spoken_name(radio), QString(label));
    }
  }

  void box_titles_keep_one_line_when_there_is_room_and_never_split_a_range() {
    ShownWindow w;
    const auto boxes = w.find<QWidget>("configuration_tab")->findChildren<LabelledFrame*>();
    w.app->resize(1480, 920);
    QApplication::processEvents();
    for (const LabelledFrame* box : boxes) {
      const TitleLabel* title = box->title_label();
      QCOMPARE(title->lines_at(title->width()), QStringList{title->text()});
    }
    QCOMPARE(w.find<QWidget>("repeat_box")->y(), w.find<QWidget>("odd_box")->y());
    w.app->resize(1120, 720);
    QApplication::processEvents();
    for (const LabelledFrame* box : boxes) {
      const TitleLabel* title = box->title_label();
      const QString text = title->text();
      const QStringList lines = title->lines_at(title->width());
      QCOMPARE(lines.join(' '), text);
      if (text.contains(" — ")) QCOMPARE(lines.last(), text.section(" — ", 1));
    }
    // The odd and repeated boxes keep their titles on one line: where the three boxes of their
    // row do not fit, the repeated one goes under the other two.
    for (const char* name : {"future_box", "odd_box", "repeat_box"}) {
      const TitleLabel* title = w.find<LabelledFrame>(name)->title_label();
      QCOMPARE(title->lines_at(title->width()), QStringList{title->text()});
    }
    QVERIFY(w.find<QWidget>("repeat_box")->y() > w.find<QWidget>("odd_box")->y());
    // The boxes of a row start their contents on one line, however their titles wrap.
    for (const char* row : {"future_box odd_box repeat_box", "rule_box steps_box forces_box"}) {
      QSet<int> heights;
      for (const QString& name : QString(row).split(' ')) {
        heights << w.find<LabelledFrame>(qPrintable(name))->title_label()->height();
      }
      QCOMPARE(heights.size(), 1);
    }
    // Narrower still, the words break, and the range after the dash stays whole.
    TitleLabel* narrow = w.find<LabelledFrame>("quadrant_4_box")->title_label();
    const int short_of_the_head = narrow->fontMetrics().horizontalAdvance("Quadrante 4 —") - 1;
    QCOMPARE(narrow->lines_at(short_of_the_head), QStringList({"Quadrante", "4 —", "16 a 20"}));
  }

  void every_filter_explains_itself_in_the_manuals_words() {
    ShownWindow w;
    const QString manual = qs(MANUAL_TEXT);
    int filters = 0;
    for (QWidget* control : w.find<QWidget>("configuration_tab")->findChildren<QWidget*>()) {
      if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QComboBox*>(control) &&
          !qobject_cast<QAbstractSpinBox*>(control)) {
        continue;
      }
      if (control->objectName().endsWith("_button")) continue;  // the base file's buttons
      ++filters;
      const QString tip = control->toolTip();
      QVERIFY2(!tip.isEmpty(), qPrintable(control->objectName()));
      for (const QString& sentence : tip.split('\n')) {
        QVERIFY2(manual.contains(sentence), qPrintable(sentence));
      }
    }
    // 8 choices, 5 quadrants of two controls, 3 lunar controls, 6 rules, 3 steps, the forces.
    QVERIFY(filters >= 8 + 10 + 3 + 6 + 3 + 1);
    QCOMPARE(w.find<QRadioButton>("rule_2_radio")->toolTip().section('\n', 0, 0),
             QString("Somente 11: exige 11 e proíbe 22."));
    QCOMPARE(w.find<QAbstractSpinBox>("quadrant_2_value")->toolTip(),
             QString("Quadrante 2: 06 a 10.\nQuantidade exata: exige a quantidade definida."));
    QCOMPARE(w.find<QComboBox>("lunar_mode_list")->toolTip(),
             QString("No modo Apenas pontuar, a nota lunar participa do índice final.\nNo modo "
                     "Filtrar obrigatoriamente, combinações abaixo da nota mínima são "
                     "eliminadas."));
  }

  void tab_follows_the_reading_order_after_a_reload() {
    ShownWindow w;
    base_of(*w.app).load_base();  // the lists are rebuilt, and shown once the loop runs
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), w.find<QPushButton>("generate_button"));
    QLineEdit* start = w.find<QLineEdit>("base_path_entry");
    start->setFocus();
    QStringList places;
    QString last_on_the_tab;
    for (int press = 0; press < 80; ++press) {
      QWidget* focused = QApplication::focusWidget();
      if (press > 0 && focused == start) break;
      if (w.find<QWidget>("configuration_tab")->isAncestorOf(focused)) {
        last_on_the_tab = focused->objectName();
      }
      if (places.isEmpty() || places.last() != place_of(focused)) places << place_of(focused);
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    // Box after box as the eye reads them, the filter files' buttons under the page; then the
    // bottom bar (the save button is disabled without games) and round again to the tabs.
    QCOMPARE(places,
             QStringList({"base_box", "future_box", "odd_box", "repeat_box", "quadrants_box",
                          "lunar_box", "rule_box", "steps_box", "forces_box", "number_filters_box",
                          "open_filters_button", "save_filters_button", "generate_button",
                          "qt_tabwidget_tabbar"}));
    QCOMPARE(last_on_the_tab, QString("save_filters_button"));
    // Passing through the range entries chose nothing.
    QCOMPARE(configuration(*w.app).form().exact_odd, std::string("7"));
    QCOMPARE(configuration(*w.app).form().exact_repeat, std::string("9"));
  }

  void keys_reach_the_actions_from_any_tab() {
    ShownWindow w(30);
    EnginesForTest::generate(three_games);
    QTabWidget* notebook = w.notebook();
    for (const auto& [key, tab] : {std::pair{Qt::Key_3, 2}, {Qt::Key_4, 3}, {Qt::Key_2, 1}}) {
      QTest::keyClick(w.app.get(), key, Qt::ControlModifier);
      QCOMPARE(notebook->currentIndex(), tab);
    }
    QTest::keyClick(w.app.get(), Qt::Key_9, Qt::ControlModifier);  // no ninth tab
    QCOMPARE(notebook->currentIndex(), 1);
    QCOMPARE(notebook->tabToolTip(0), QString("Atalho: Ctrl+1"));

    // F5 reloads the base, whichever tab is shown.
    write_all(w.base, base_text(small_history(33)));
    QTest::keyClick(w.app.get(), Qt::Key_F5);
    QCOMPARE(w.status(), QString("TXT relido agora. Último concurso utilizado: 33."));
    QCOMPARE(w.find<QPushButton>("reload_button")->toolTip(), QString("Atalho: F5"));

    // Ctrl+G and Ctrl+Enter generate, even with the focus in an entry.
    BackgroundTaskBase& runner = generation_task(*w.app);
    QSignalSpy finished(&runner, &BackgroundTaskBase::finished);
    QTest::keyClick(w.app.get(), Qt::Key_G, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(notebook->currentIndex(), 1);
    QTest::keyClick(w.app.get(), Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(w.find<QLineEdit>("future_date_entry"), Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
    QCOMPARE(w.find<QPushButton>("generate_button")->toolTip(),
             QString("Atalho: Ctrl+G ou Ctrl+Enter"));

    // Enter on a row opens its details; Esc closes them.
    QTableView* table = w.find<QTableView>("results_tree");
    table->setFocus();
    table->selectRow(1);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(open_details_windows().size(), 1);
    DetailsWindow* details = open_details_windows().front();
    QVERIFY(details->findChild<QPlainTextEdit*>()->toPlainText().contains(
        "02 03 04 05 06 07 08 09 10 11 12 13 14 15 16"));
    QApplication::setActiveWindow(details);
    QVERIFY(QTest::qWaitForWindowActive(details));
    QTest::keyClick(details->findChild<QPlainTextEdit*>(), Qt::Key_Escape);
    QVERIFY(open_details_windows().isEmpty());
    QApplication::setActiveWindow(w.app.get());
    QVERIFY(QTest::qWaitForWindowActive(w.app.get()));

    // Ctrl+S saves the games.
    const QString saved = w.fixture.path("jogos.txt");
    w.fixture.dialogs->set_next_file_name(saved);
    QTest::keyClick(w.app.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(read_all(saved).count('\n'), 3);
    QCOMPARE(w.find<QPushButton>("save_button")->toolTip(), QString("Atalho: Ctrl+S"));

    // Enter in the check entry and in the update form presses their buttons.
    QTest::keyClick(w.app.get(), Qt::Key_4, Qt::ControlModifier);
    QLineEdit* check = w.find<QLineEdit>("check_numbers");
    check->setText("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    QTest::keyClick(check, Qt::Key_Return);
    QVERIFY(w.find<QLabel>("check_summary")->text().startsWith("TXT conferido até o concurso 33"));
    QTest::keyClick(w.app.get(), Qt::Key_3, Qt::ControlModifier);
    w.fixture.dialogs->calls.clear();
    QTest::keyClick(w.find<QLineEdit>("update_date"), Qt::Key_Enter);
    QCOMPARE(w.fixture.dialogs->calls.size(), 1);
    QCOMPARE(w.fixture.dialogs->calls[0].title, QString("Atualizar base"));
    QCOMPARE(w.fixture.dialogs->calls[0].text, QString("Informe exatamente 15 dezenas."));
    QCOMPARE(w.find<QPushButton>("update_button")->toolTip(), QString("Atalho: Enter"));
  }

  void a_disabled_button_ignores_its_keys() {
    ShownWindow w;
    QVERIFY(!w.find<QPushButton>("save_button")->isEnabled());
    QTest::keyClick(w.app.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w.fixture.dialogs->of_kind("save_file").isEmpty());
  }

  void the_status_line_ends_in_an_ellipsis_and_keeps_the_whole_in_its_tooltip() {
    ShownWindow w;
    w.app->resize(1120, 720);
    QApplication::processEvents();
    const QString message =
        "Erro ao acompanhar o TXT: O arquivo foi localizado, mas nenhum evento válido foi "
        "encontrado. Verifique o arquivo escolhido e o seu conteúdo antes de tentar novamente.";
    host_of(*w.app).set_status(message);
    auto* status = w.find<ElidedLabel>("status_label");
    QCOMPARE(status->text(), message);
    QCOMPARE(status->toolTip(), message);
    QVERIFY(status->drawn_text().endsWith(QChar(0x2026)));
    QVERIFY(message.startsWith(status->drawn_text().chopped(1)));
    host_of(*w.app).set_status("Curto.");
    QCOMPARE(status->drawn_text(), QString("Curto."));
    QCOMPARE(status->toolTip(), QString("Curto."));
  }

  void a_look_that_goes_well_ends_the_watch_error() {
    ShownWindow w(30);
    const QString loaded = w.status();
    const QString other = w.fixture.path("base.csv");
    write_all(other, "x");
    w.find<QLineEdit>("base_path_entry")->setText(other);
    base_of(*w.app).monitor_base_file();
    QCOMPARE(w.status(),
             QString("Erro ao acompanhar o TXT: A base precisa ser um arquivo com extensão .txt."));
    base_of(*w.app).monitor_base_file();
    // The good path typed back: nothing changed in the file, and the report goes.
    w.find<QLineEdit>("base_path_entry")->setText(w.base);
    base_of(*w.app).monitor_base_file();
    QCOMPARE(w.status(), loaded);
    // A reload ends it too.
    w.find<QLineEdit>("base_path_entry")->setText(other);
    base_of(*w.app).monitor_base_file();
    w.find<QLineEdit>("base_path_entry")->setText(w.base);
    base_of(*w.app).load_base();
    QCOMPARE(w.status(), loaded);
  }

  void size_position_and_tab_are_remembered_apart_from_the_settings_file() {
    Fixture fixture;
    const QString base = fixture.write_base("base.txt", small_history(20));
    fixture.write_settings(base);
    const QByteArray settings = read_all(fixture.settings_file());
    const QString memory = window_settings_path(fixture.user_dir);
    {
      auto app = fixture.make_app();
      app->show();
      QVERIFY(QTest::qWaitForWindowExposed(app.get()));
      app->setGeometry(60, 50, 1300, 800);
      widget<QTabWidget>(*app, "notebook")->setCurrentIndex(2);
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(memory), 3000);
      QTRY_COMPARE_WITH_TIMEOUT(QSettings(memory, QSettings::IniFormat).value("window/tab"),
                                QVariant(2), 3000);
    }
    auto app = fixture.make_app();
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    QCOMPARE(app->geometry(), QRect(60, 50, 1300, 800));
    QCOMPARE(widget<QTabWidget>(*app, "notebook")->currentIndex(), 2);
    QCOMPARE(read_all(fixture.settings_file()), settings);

    // A tab that is no longer there leaves the first one shown.
    QSettings(memory, QSettings::IniFormat).setValue("window/tab", 9);
    auto later = fixture.make_app();
    QCOMPARE(widget<QTabWidget>(*later, "notebook")->currentIndex(), 0);
  }
};

QTEST_MAIN(WindowAccessTest)
#include "window_access_test.moc"
