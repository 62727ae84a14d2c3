// "Salvar filtros…" and "Abrir filtros…": the tab's filters written to a file and set from one
// into another window; a bad file or a value the run refuses changes nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "generation/filter_file.hpp"
#include "support/app.hpp"
#include "ui/widgets/text.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// Goes through the button's own click(), which does nothing on a disabled button. The window asks
// for its file name during this call, so a test sets the next name first and can read the recorded
// dialogs right after.
void click(const App& app, const char* button) {
  widget<QPushButton>(app, button)->click();
}

// The ticked forces, read from the checks themselves.
std::vector<int> ticked(const App& app) {
  std::vector<int> forces;
  // The forces come back in child order, unsorted, and the tests compare whole vectors, so that
  // order matters as well as the ticks.
  for (const QCheckBox* check :
       widget<QFrame>(app, "force_container")->findChildren<QCheckBox*>()) {
    // The force is the second piece of the object name cut at underscores, so a name with "10"
    // there gives 10. A piece that isn't a number would give 0.
    if (check->isChecked()) forces.push_back(check->objectName().section('_', 1, 1).toInt());
  }
  return forces;
}

}  // namespace

// Each test drives real windows through their widgets, with the fixture's dialogs supplying file
// names and recording every box. What a window holds is read back through its form or
// configuration, and what it saved from the file's bytes. Each test builds its own fixture, so
// files and recorded calls don't carry over.
class FilterFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the other slots. Test mode sends standard paths to separate
  // locations, so windows built here keep away from the user's real settings and data.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void saved_filters_open_in_another_window();
  void a_bad_file_changes_nothing();
  void a_force_the_base_lacks_is_reported_and_unticked();
  void saving_refuses_what_the_run_refuses();
  void a_version_2_file_round_trips_through_the_widgets();
};

void FilterFilesTest::saved_filters_open_in_another_window() {
  Fixture fixture;
  auto first = sample_app(fixture);
  first->findChild<QRadioButton*>("odd_box_6")->click();
  first->findChild<QRadioButton*>("repeat_box_10")->click();
  widget<QLineEdit>(*first, "result_quantity_entry")->setText("321");
  // Quadrant 1 gets the complete mode and quadrant 4 the exact one, whose value is typed only
  // after the mode is picked, since the mode decides whether the spinbox is on.
  pick(*first, "quadrant_1_mode", 2);
  pick(*first, "quadrant_4_mode", 1);
  widget<FreeSpinBox>(*first, "quadrant_4_value")->findChild<QLineEdit*>()->setText("2");
  pick(*first, "lunar_selection_list", 3);
  pick(*first, "lunar_mode_list", 1);
  widget<FreeSpinBox>(*first, "lunar_minimum_spinbox")->findChild<QLineEdit*>()->setText("42.5");
  widget<QFrame>(*first, "rule_percentage_container")->findChildren<QRadioButton*>()[2]->click();
  first->findChild<QCheckBox*>("step_3_check")->click();
  widget<QFrame>(*first, "force_container")->findChildren<QCheckBox*>().last()->click();
  // Taken before saving, this form is the reference for both halves of the test: the bytes of the
  // file and the state of the second window.
  const ConfigurationForm texts = configuration(*first).form();

  const QString file = fixture.path("meus filtros.json");
  fixture.dialogs->set_next_file_name(file);
  click(*first, "save_filters_button");
  const auto saves = fixture.dialogs->of_kind("save_file");
  QCOMPARE(saves.size(), 1);
  QCOMPARE(saves[0].title, QString("Salvar filtros"));
  QCOMPARE(saves[0].default_suffix, QString("json"));
  // The expected text comes from the same writer, so this checks that the button saves the form's
  // filters unaltered, not that the format itself is right.
  QCOMPARE(read_all(file).toStdString(), filter_file_text(texts.filters_to_save()));
  QVERIFY(fixture.dialogs->of_kind("error").isEmpty());

  // A second window, at its defaults, with its own future event typed.
  Fixture other;
  auto second = sample_app(other);
  widget<QLineEdit>(*second, "future_number_entry")->setText("5000");
  other.dialogs->set_next_file_name(file);
  click(*second, "open_filters_button");
  QVERIFY(other.dialogs->calls.size() == 1);  // the file dialog, and no box
  ConfigurationForm opened = configuration(*second).form();
  // The future event isn't part of a filter file, so 5000 must survive the opening. Copying the
  // first window's number in afterwards removes that one expected difference, and the read()
  // comparison then covers all the rest.
  QCOMPARE(opened.future_number, std::string("5000"));
  opened.future_number = texts.future_number;
  QVERIFY(opened.read() == texts.read());
  QCOMPARE(ticked(*second), texts.ticked_forces);
  // The widgets show the modes as if picked: the complete quadrant's spinbox is off and holds 5,
  // the exact one's is on.
  QVERIFY(!widget<FreeSpinBox>(*second, "quadrant_1_value")->isEnabled());
  QCOMPARE(widget<FreeSpinBox>(*second, "quadrant_1_value")->text_value(), QString("5"));
  QVERIFY(widget<FreeSpinBox>(*second, "quadrant_4_value")->isEnabled());
  QCOMPARE(widget<QLabel>(*second, "quadrant_4_hint")->text(),
           QString("Exige a quantidade informada"));
  QCOMPARE(widget<QComboBox>(*second, "lunar_selection_list")->currentText(),
           QString("Lua Crescente"));
  QVERIFY(widget<QLabel>(*second, "lunar_summary_label")
              ->text()
              .contains("Selecionada: Lua Crescente"));
  // The same filters count the same games, the future event apart.
  widget<QLineEdit>(*second, "future_number_entry")->setText(qs(texts.future_number));
  // The count may arrive after the edit returns, so the comparison is retried while the event loop
  // runs, until the labels agree or the time runs out.
  QTRY_COMPARE(widget<QLabel>(*second, "live_count_label")->text(),
               widget<QLabel>(*first, "live_count_label")->text());
}

void FilterFilesTest::a_bad_file_changes_nothing() {
  Fixture fixture;
  auto app = sample_app(fixture);
  const std::string good = filter_file_text(configuration(*app).form().filters_to_save());
  // Makes a bad file from a good one by a single change to a copy. If the default text lacked the
  // searched piece, find would give npos and replace would throw, so a case can't pass by testing
  // an unchanged file.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return QByteArray::fromStdString(text);
  };
  // An edit away from the defaults, so that an opening that reset the form before failing would
  // show up in the comparison with the earlier configuration.
  widget<QLineEdit>(*app, "result_quantity_entry")->setText("77");
  const Configuration before = read_configuration_of(*app);
  // In the first case "n" could still begin null, but the "o" after it can't follow, hence byte 2,
  // counted from 1.
  const struct {
    QByteArray bytes;
    QString reason;
  } cases[] = {
      {"not json", "O conteúdo não é JSON válido (erro no byte 2)."},
      {replaced("\"format_version\": 1", "\"format_version\": 3"),
       "Versão de formato não suportada: 3 (este programa lê as versões 1 e 2)."},
      {replaced("\"exact_odd\": 7", "\"exact_odd\": 5"),
       "O membro \"exact_odd\" deve ser 6, 7, 8 ou 9."},
  };
  const QString file = fixture.path("filtros.json");
  for (const auto& c : cases) {
    write_all(file, c.bytes);
    fixture.dialogs->set_next_file_name(file);
    click(*app, "open_filters_button");
    // Recorded errors pile up over the cases, so the newest is the one to check; the same path is
    // rewritten on each pass.
    const auto errors = fixture.dialogs->of_kind("error");
    QVERIFY(!errors.isEmpty());
    QCOMPARE(errors.last().title, QString("Abrir filtros"));
    QCOMPARE(errors.last().text, "O arquivo de filtros é inválido:\n" + file + "\n" + c.reason);
    QVERIFY(read_configuration_of(*app) == before);
  }
  fixture.dialogs->set_next_file_name(fixture.path("nenhum.json"));
  click(*app, "open_filters_button");
  QCOMPARE(fixture.dialogs->of_kind("error").last().text,
           "O arquivo de filtros não foi encontrado:\n" + fixture.path("nenhum.json"));
  QVERIFY(read_configuration_of(*app) == before);
}

void FilterFilesTest::a_force_the_base_lacks_is_reported_and_unticked() {
  Fixture fixture;
  auto app = sample_app(fixture);
  Filters filters = configuration(*app).form().filters_to_save();
  // Set on the filters directly and written by hand, because the window offers no check for a
  // force its base lacks.
  filters.accepted_forces = {2, 10};  // no draw reduces to 10
  const QString file = fixture.path("filtros.json");
  write_all(file, QByteArray::fromStdString(filter_file_text(filters)));
  fixture.dialogs->set_next_file_name(file);
  click(*app, "open_filters_button");
  // An information box, not an error: the file is accepted, force 2 stays ticked and only 10 is
  // dropped.
  const auto boxes = fixture.dialogs->of_kind("information");
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].title, QString("Abrir filtros"));
  QCOMPARE(boxes[0].text, QString("A força global 10 do arquivo de filtros não existe na base "
                                  "carregada e foi desmarcada."));
  QCOMPARE(ticked(*app), std::vector<int>{2});
}

void FilterFilesTest::saving_refuses_what_the_run_refuses() {
  Fixture fixture;
  auto unloaded = fixture.make_app();
  click(*unloaded, "open_filters_button");
  // One call in all means the refusal came before any file dialog was shown.
  QCOMPARE(fixture.dialogs->calls.size(), 1);
  QCOMPARE(fixture.dialogs->calls[0].title, QString("Abrir filtros"));
  QCOMPARE(fixture.dialogs->calls[0].text,
           QString("Carregue a base real de eventos antes de abrir um arquivo de filtros."));
  unloaded.reset();

  Fixture loaded;
  auto app = sample_app(loaded);
  widget<QLineEdit>(*app, "result_quantity_entry")->setText("0");
  click(*app, "save_filters_button");
  // The quantity is checked before a name is asked for, so a refused form never reaches the file
  // dialog.
  QVERIFY(loaded.dialogs->of_kind("save_file").isEmpty());
  QCOMPARE(loaded.dialogs->of_kind("error").size(), 1);
  QCOMPARE(loaded.dialogs->of_kind("error")[0].title, QString("Salvar filtros"));
  QCOMPARE(loaded.dialogs->of_kind("error")[0].text,
           QString("A quantidade final deve ser maior que zero."));

  // A file that cannot be written: the system's text.
  widget<QLineEdit>(*app, "result_quantity_entry")->setText("10");
  // The folder doesn't exist, so the write fails. Errors add up in this fixture, which is why this
  // one is at index 1 and the next at 2.
  loaded.dialogs->set_next_file_name(loaded.path("sem pasta/filtros.json"));
  click(*app, "save_filters_button");
  QCOMPARE(loaded.dialogs->of_kind("error").size(), 2);
  QVERIFY(loaded.dialogs->of_kind("error")[1].text.startsWith("No such file or directory: "));

  // The loaded base is refused, and stays as it was.
  const QString base = loaded.path("history_15of25.txt");
  const QByteArray history = read_all(base);
  loaded.dialogs->set_next_file_name(base);
  click(*app, "save_filters_button");
  QCOMPARE(loaded.dialogs->of_kind("error").size(), 3);
  QCOMPARE(loaded.dialogs->of_kind("error")[2].text,
           QString("Este arquivo é a base de eventos; escolha outro nome."));
  QCOMPARE(read_all(base), history);
}

// A file of version 2, with ranges, "Livre" and every filter of the numbers, opened and saved
// again gives the same bytes; the new filters set in the widgets are what the file then holds.
void FilterFilesTest::a_version_2_file_round_trips_through_the_widgets() {
  Fixture fixture;
  auto app = sample_app(fixture);
  Filters filters = configuration(*app).form().filters_to_save();
  filters.odd_range = CountRange{6, 9};
  filters.repeated_range = ANY_COUNT;
  // A reference, so the assignments below change filters itself.
  GameFilters& g = filters.game_filters;
  g.fixed = {1, 13};
  g.excluded = {25};
  g.primes = CountRange{4, 6};
  g.fibonacci = CountRange{3, 3};
  g.frame = CountRange{9, 11};
  g.multiples_of_3 = CountRange{4, 6};
  g.sum = CountRange{180, 210};
  g.max_run = CountRange{2, 5};
  // Columns count from 0 here and from 1 in the widget names: index 2 is shown by filter_column_3.
  g.columns[2] = CountRange{2, 4};
  const std::string text = filter_file_text(filters);
  // Nobody asks for a version: the writer chose 2 for filters that hold ranges.
  QVERIFY(text.starts_with("{\n  \"format_version\": 2,"));
  const QString file = fixture.path("filtros v2.json");
  write_all(file, QByteArray::fromStdString(text));
  fixture.dialogs->set_next_file_name(file);
  click(*app, "open_filters_button");
  QVERIFY(fixture.dialogs->of_kind("error").isEmpty());

  // The widgets show what the file holds.
  QVERIFY(widget<QRadioButton>(*app, "odd_box_range")->isChecked());
  // The field shows an en dash, while the plain hyphen typed further down is read as a range too.
  QCOMPARE(widget<QLineEdit>(*app, "odd_box_range_entry")->text(), QString("6–9"));
  QVERIFY(widget<QRadioButton>(*app, "repeat_box_free")->isChecked());
  QCOMPARE(widget<QLineEdit>(*app, "filter_primes")->text(), QString("4–6"));
  QCOMPARE(widget<QLineEdit>(*app, "filter_column_3")->text(), QString("2–4"));
  QCOMPARE(widget<QLineEdit>(*app, "filter_fixed")->text(), QString("01 13"));

  // A new name, so the comparison reads what this save wrote and not the file that was opened.
  const QString again = fixture.path("de novo.json");
  fixture.dialogs->set_next_file_name(again);
  click(*app, "save_filters_button");
  QCOMPARE(read_all(again).toStdString(), text);

  // New choices typed and clicked as a user does.
  QLineEdit* repeated = widget<QLineEdit>(*app, "repeat_box_range_entry");
  // Real key events, unlike setText, because typing a range must also move the choice to its radio
  // button.
  QTest::keyClicks(repeated, "8-10");
  QVERIFY(widget<QRadioButton>(*app, "repeat_box_range")->isChecked());
  widget<QRadioButton>(*app, "odd_box_free")->click();
  widget<QLineEdit>(*app, "filter_primes")->setText("5");
  widget<QLineEdit>(*app, "filter_excluded")->clear();
  const QString changed = fixture.path("alterado.json");
  fixture.dialogs->set_next_file_name(changed);
  click(*app, "save_filters_button");
  // Starting from the opened filters also checks that the ones left alone, such as the sum and the
  // frame, survive the edits. A lone "5" is read as the range 5 to 5, and a cleared field as no
  // numbers.
  Filters expected = filters;
  expected.odd_range = ANY_COUNT;
  expected.repeated_range = CountRange{8, 10};
  expected.game_filters.primes = CountRange{5, 5};
  expected.game_filters.excluded.clear();
  QVERIFY(parse_filter_file(read_all(changed).toStdString()) == expected);
  // And back to exact counts, which a version-1 file can hold again.
  widget<QRadioButton>(*app, "odd_box_8")->click();
  widget<QRadioButton>(*app, "repeat_box_9")->click();
  const Configuration read = read_configuration_of(*app);
  QCOMPARE(read.exact_odd, 8);
  // An exact choice must leave both ranges unset: a leftover range would still be there beside the
  // exact 8.
  QVERIFY(!read.odd_range && !read.repeated_range);
}

// Supplies main, which creates the application object that widgets need and runs the slots in the
// order declared. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(FilterFilesTest)
#include "filter_files_test.moc"
