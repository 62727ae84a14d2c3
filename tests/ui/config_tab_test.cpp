// The configuration tab: its boxes and starting values, the quadrant modes, the free spinboxes,
// the three history lists and the texts handed to the run.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "analysis/history_texts.hpp"
#include "base/error.hpp"
#include "base/format.hpp"
#include "generation/filter_file.hpp"
#include "support/app.hpp"
#include "ui/configuration/number_filters_box.hpp"
#include "ui/widgets/free_spin_box.hpp"
#include "ui/widgets/labelled_frame.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// 300 draws: force 3 in 27 of them (exactly 9%), force 5 in 26 (8.67%), the rest elsewhere.
std::vector<EventRecord> forces_history() {
  // A fixed seed gives the same draws on each run, so the percentages the tests quote do not move.
  std::mt19937 random(11);
  std::vector<EventRecord> events;
  auto day = std::chrono::sys_days{ymd(2010, 3, 1)};
  for (int i = 1; i <= 300; ++i) {
    // Draws 1 to 27 must have force 3 and draws 28 to 53 force 5, while 0 stands for any other
    // force. The remaining 247 draws keep clear of both, which makes the two counts exact.
    const int wanted = i <= 27 ? 3 : i <= 53 ? 5 : 0;
    EventRecord event;
    event.event_number = i;
    event.event_date = Date{day};
    // Numbers are drawn again until the force fits. The contest number and the date stay fixed
    // within this loop, so only the 15 numbers change from one attempt to the next; the day moves
    // on after an accepted draw.
    for (;;) {
      std::array<int, 25> pool{};
      std::iota(pool.begin(), pool.end(), 1);
      std::shuffle(pool.begin(), pool.end(), random);
      // Only the first 15 of the shuffled 25 are the draw; sorting them keeps the event's numbers
      // ascending.
      std::sort(pool.begin(), pool.begin() + 15);
      std::copy(pool.begin(), pool.begin() + 15, event.numbers.begin());
      const int force = global_force(event.event_number, event.event_date, event.numbers);
      if (wanted != 0 ? force == wanted : force != 3 && force != 5) {
        break;
      }
    }
    events.push_back(event);
    day += std::chrono::days{3};
  }
  return events;
}

// Looks the box up by object name inside the force list. findChild gives null for a force that is
// not listed, so call this after load_base and with a force that occurs in the history.
QCheckBox* force_check(const App& app, int force) {
  return widget<QFrame>(app, "force_container")
      ->findChild<QCheckBox*>(QString("force_%1_check").arg(force));
}

}  // namespace

// Tests that need a history keep one order: write the base, write the settings that point to it,
// make the app, then call load_base. The force and rule lists and the suggested future values
// depend on a loaded base; the first test shows the tab without one.
class ConfigTabTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests and sends the locations given by QStandardPaths to test
  // directories, so that apps made later do not use the user's own ones.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void boxes_and_starting_values();
  void quadrant_modes();
  void free_spinbox();
  void holders_read_as_numbers();
  void force_list_default_ticks();
  void lunar_summary_refreshes_on_a_pick_only();
  void texts_for_the_run();
  void typed_numbers_read_as_elsewhere_and_errors_name_the_field();
  void number_filters_with_their_shares_in_the_history();
  void odd_and_repeated_take_an_exact_count_a_range_or_free();
};

void ConfigTabTest::boxes_and_starting_values() {
  Fixture fixture;
  auto app = fixture.make_app();
  // Whole lists are compared, so order counts: a missing, extra or moved frame fails here.
  // findChildren also goes into nested frames.
  const QStringList titles = {"Base real de eventos",
                              "Evento futuro",
                              "Quantidade exata de dezenas ímpares",
                              "Quantidade exata de dezenas repetidas do último concurso",
                              "Quadrantes",
                              "Quadrante 1 — 01 a 05",
                              "Quadrante 2 — 06 a 10",
                              "Quadrante 3 — 11 a 15",
                              "Quadrante 4 — 16 a 20",
                              "Quadrante 5 — 21 a 25",
                              "Análise pela fase da Lua",
                              "Regra das dezenas 11 e 22",
                              "Ordem das análises",
                              "Forças globais do evento",
                              "Filtros das dezenas do jogo"};
  QStringList shown;
  for (const LabelledFrame* box :
       widget<QWidget>(*app, "configuration_tab")->findChildren<LabelledFrame*>()) {
    shown << box->title_label()->text();
  }
  QCOMPARE(shown, titles);

  QCOMPARE(widget<QLineEdit>(*app, "future_number_entry")->text(), QString("0"));
  QCOMPARE(widget<QLineEdit>(*app, "future_date_entry")->text(), QString());
  QCOMPARE(widget<QLineEdit>(*app, "result_quantity_entry")->text(), QString("50"));
  QCOMPARE(widget<QLabel>(*app, "base_info_label")->text(), QString());
  QCOMPARE(widget<QLabel>(*app, "lunar_summary_label")->text(),
           QString("As porcentagens serão calculadas após carregar o TXT."));
  // With no base loaded these two lists have no buttons at all, since the texts of their buttons
  // carry counts taken from the history.
  QVERIFY(widget<QFrame>(*app, "force_container")->findChildren<QCheckBox*>().isEmpty());
  QVERIFY(
      widget<QFrame>(*app, "rule_percentage_container")->findChildren<QRadioButton*>().isEmpty());
  QVERIFY(force_checks(*app).empty());

  // Lists the button texts of one box and marks the checked one with (o), so that a single
  // comparison covers the order, the wording and the starting choice.
  const auto chosen_radio = [&](const char* box) {
    QStringList texts;
    for (const QRadioButton* radio : widget<QWidget>(*app, "configuration_tab")
                                         ->findChild<QWidget*>(box)
                                         ->findChildren<QRadioButton*>()) {
      // The range's button is announced by the label beside it.
      const QString text = radio->text().isEmpty() ? radio->accessibleName() : radio->text();
      texts << text + (radio->isChecked() ? " (o)" : "");
    }
    return texts;
  };
  QCOMPARE(chosen_radio("odd_box"),
           QStringList({"Exatamente 6 dezenas ímpares", "Exatamente 7 dezenas ímpares (o)",
                        "Exatamente 8 dezenas ímpares", "Exatamente 9 dezenas ímpares",
                        "Faixa de ímpares", "Livre"}));
  QCOMPARE(chosen_radio("repeat_box"),
           QStringList({"Exatamente 7 dezenas repetidas", "Exatamente 8 dezenas repetidas",
                        "Exatamente 9 dezenas repetidas (o)", "Exatamente 10 dezenas repetidas",
                        "Faixa de repetidas", "Livre"}));

  const auto items = [](const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
      texts << list->itemText(i);
    }
    return texts;
  };
  QCOMPARE(items(widget<QComboBox>(*app, "lunar_selection_list")),
           QStringList({"Desativada", "Automática pela data futura", "Lua Nova", "Lua Crescente",
                        "Lua Cheia", "Lua Minguante"}));
  QCOMPARE(widget<QComboBox>(*app, "lunar_selection_list")->currentText(),
           QString("Automática pela data futura"));
  QCOMPARE(items(widget<QComboBox>(*app, "lunar_mode_list")),
           QStringList({"Apenas pontuar", "Filtrar obrigatoriamente"}));
  QCOMPARE(widget<FreeSpinBox>(*app, "lunar_minimum_spinbox")->text_value(), QString("50.0"));
  for (int q = 0; q < 5; ++q) {
    QCOMPARE(items(widget<QComboBox>(*app, QString("quadrant_%1_mode").arg(q + 1))),
             QStringList({"Livre", "Quantidade exata", "Quadrante completo"}));
    QCOMPARE(widget<QComboBox>(*app, QString("quadrant_%1_mode").arg(q + 1))->currentText(),
             QString("Livre"));
    QCOMPARE(widget<FreeSpinBox>(*app, QString("quadrant_%1_value").arg(q + 1))->text_value(),
             QString("3"));
    // A free quadrant still holds the value 3; its spinbox is merely disabled until an exact
    // quantity is chosen.
    QVERIFY(!widget<FreeSpinBox>(*app, QString("quadrant_%1_value").arg(q + 1))->isEnabled());
    QCOMPARE(widget<QLabel>(*app, QString("quadrant_%1_hint").arg(q + 1))->text(),
             QString("Sem restrição"));
  }
  const QStringList steps = {"1ª etapa — força de entrada, permanências e substituições",
                             "2ª etapa — numerologia do evento completo",
                             "3ª etapa — refinamento matemático final"};
  for (int s = 0; s < 3; ++s) {
    auto* check = app->findChild<QCheckBox*>(QString("step_%1_check").arg(s + 1));
    QCOMPARE(check->text(), steps[s]);
    QVERIFY(check->isChecked());
  }
  QCOMPARE(app->findChild<QLabel*>("force_formula_label")->text(),
           QString("Fórmula: número do concurso + data + soma das 15 dezenas + valor do dia da "
                   "semana."));
}

void ConfigTabTest::quadrant_modes() {
  Fixture fixture;
  auto app = fixture.make_app();
  QComboBox* modes = widget<QComboBox>(*app, QString("quadrant_%1_mode").arg(2 + 1));
  FreeSpinBox* spinbox = widget<FreeSpinBox>(*app, QString("quadrant_%1_value").arg(2 + 1));
  QLineEdit* value = field(*app, QString("quadrant_%1_value").arg(2 + 1));
  // setCurrentIndex alone does not emit activated, which Qt sends for a user's choice. The tab
  // reacts to activated, so the signal is sent by hand, after the index is set and the handler can
  // read the new entry.
  const auto pick = [&](int index) {
    modes->setCurrentIndex(index);
    emit modes->activated(index);
  };
  // The steps build on each other. Choosing the full quadrant changes the starting 3 to 5 and
  // locks the spinbox; the exact mode unlocks it and the free mode locks it again, both leaving
  // the 5 in place. Run in another order, the expected values would differ.
  const struct {
    int index;
    QString value;
    bool enabled;
    QString hint;
  } steps[] = {
      {2, "5", false, "Exige as cinco dezenas"},
      {1, "5", true, "Exige a quantidade informada"},
      {0, "5", false, "Sem restrição"},
  };
  for (const auto& step : steps) {
    pick(step.index);
    QCOMPARE(value->text(), step.value);
    QCOMPARE(spinbox->text_value(), step.value);
    QCOMPARE(spinbox->isEnabled(), step.enabled);
    QCOMPARE(widget<QLabel>(*app, QString("quadrant_%1_hint").arg(2 + 1))->text(), step.hint);
  }
  // Only the box whose list was used changed.
  QCOMPARE(field(*app, "quadrant_2_value")->text(), QString("3"));
  // Keyboard selection in the list runs the handler too.
  modes->setFocus();
  // The loop ended on index 0, so one press of Down reaches index 1, the exact mode.
  QTest::keyClick(modes, Qt::Key_Down);
  QCOMPARE(modes->currentText(), QString("Quantidade exata"));
  QVERIFY(spinbox->isEnabled());
}

void ConfigTabTest::free_spinbox() {
  Fixture fixture;
  auto app = fixture.make_app();
  FreeSpinBox* spinbox = widget<FreeSpinBox>(*app, QString("quadrant_%1_value").arg(0 + 1));
  // The free mode starts with the spinbox disabled, and a disabled widget takes no typed keys, so
  // it is enabled directly here.
  spinbox->setEnabled(true);
  // Any text can be typed and reaches the holder as typed.
  spinbox->findChild<QLineEdit*>()->selectAll();
  QTest::keyClicks(spinbox, "abc 7,5");
  QCOMPARE(field(*app, "quadrant_1_value")->text(), QString("abc 7,5"));
  // The arrows step within 0..5 and stop at the ends.
  field(*app, "quadrant_1_value")->setText("4");
  spinbox->stepUp();
  QCOMPARE(spinbox->text_value(), QString("5"));
  spinbox->stepUp();
  QCOMPARE(spinbox->text_value(), QString("5"));
  // At the top of the range the up arrow itself is off, besides the value being held at 5.
  QVERIFY(!(spinbox->stepEnabled() & QAbstractSpinBox::StepUpEnabled));
  field(*app, "quadrant_1_value")->setText("0");
  spinbox->stepDown();
  QCOMPARE(spinbox->text_value(), QString("0"));

  FreeSpinBox* minimum = widget<FreeSpinBox>(*app, "lunar_minimum_spinbox");
  // The minimum moves in whole points and is shown with one decimal: 50.0 becomes 51.0. From 99.5
  // a full step would give 100.5, so it stops at the upper limit, 100.0.
  minimum->stepUp();
  QCOMPARE(field(*app, "lunar_minimum_spinbox")->text(), QString("51.0"));
  field(*app, "lunar_minimum_spinbox")->setText("99.5");
  minimum->stepUp();
  QCOMPARE(minimum->text_value(), QString("100.0"));
  // Text that is no number stays as it was set; it is not pulled to the nearest value in range.
  field(*app, "lunar_minimum_spinbox")->setText("muito");
  QCOMPARE(minimum->text_value(), QString("muito"));
}

void ConfigTabTest::holders_read_as_numbers() {
  IntVar integer;
  // Spaces around a number are ignored and a fraction is cut towards zero: -12.7 gives -12, where
  // rounding down would give -13.
  const struct {
    const char* text;
    std::int64_t value;
  } good[] = {{"12", 12}, {" -7 ", -7}, {"12.7", 12}, {"-12.7", -12}, {"3.9", 3}};
  for (const auto& c : good) {
    integer.set(c.text);
    QCOMPARE(integer.read(), c.value);
  }
  // Empty text is an error, not 0, and two numbers in one field are not read as the first of them.
  for (const char* bad : {"", "doze", "1 2"}) {
    integer.set(bad);
    QVERIFY_THROWS_EXCEPTION(Error, integer.read());
  }
  RealVar real;
  real.set("50.5");
  QCOMPARE(real.read(), 50.5);
  real.set("meio");
  QVERIFY_THROWS_EXCEPTION(Error, real.read());
}

void ConfigTabTest::force_list_default_ticks() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", forces_history());
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // 27 of 300 is exactly 9.00% and starts ticked; 26 of 300 is 8.67% and does not. The pair pins
  // the tick limit from both sides: it lies above 8.67% and a force at 9.00% already meets it.
  QCOMPARE(force_check(*app, 3)->text(), QString("Força 3: 9.00% (27 eventos)"));
  QVERIFY(force_check(*app, 3)->isChecked());
  QCOMPARE(force_check(*app, 5)->text(), QString("Força 5: 8.67% (26 eventos)"));
  QVERIFY(!force_check(*app, 5)->isChecked());
  // One check per force that occurs, ascending, and nothing else in the list.
  std::vector<int> shown;
  for (const QCheckBox* check :
       widget<QFrame>(*app, "force_container")->findChildren<QCheckBox*>()) {
    // The force is taken from the object name: section 1 of force_3_check is 3.
    shown.push_back(check->objectName().section('_', 1, 1).toInt());
  }
  QVERIFY(std::is_sorted(shown.begin(), shown.end()));
  std::vector<int> held;
  for (const auto& [force, check] : force_checks(*app)) {
    held.push_back(force);
  }
  // The checks the app holds for the run and the checks in the frame must stand for the same
  // forces in the same order.
  QCOMPARE(shown, held);

  // The rule list: "Livre" is the whole history; "Pelo menos um" the three with 11 or 22.
  const auto radios =
      widget<QFrame>(*app, "rule_percentage_container")->findChildren<QRadioButton*>();
  QCOMPARE(radios.size(), 6);
  QCOMPARE(radios[0]->text(), QString("Livre: 100.00% (300 eventos)"));
  // Takes the count out of the text: in "Livre: 100.00% (300 eventos)" the part after the bracket
  // is "300 eventos)", and its first word gives 300.
  const auto count_of = [](const QRadioButton* radio) {
    return radio->text().section('(', 1).section(' ', 0, 0).toInt();
  };
  // Entries 1 to 3 are separate cases that cannot share a draw, so their counts add up to entry 4,
  // at least one of the two numbers. Entry 5, neither of them, is the rest of the 300.
  QCOMPARE(count_of(radios[4]), count_of(radios[1]) + count_of(radios[2]) + count_of(radios[3]));
  QCOMPARE(count_of(radios[4]) + count_of(radios[5]), 300);
  QVERIFY(radios[0]->isChecked());
}

void ConfigTabTest::lunar_summary_refreshes_on_a_pick_only() {
  Fixture fixture;
  const std::vector<EventRecord> history = forces_history();
  const QString base = fixture.write_base("base.txt", history);
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  QLabel* summary = widget<QLabel>(*app, "lunar_summary_label");
  QComboBox* phases = widget<QComboBox>(*app, "lunar_selection_list");
  // The selected phase's part, counted here from the draws: the share of its draws with `odd`
  // odd numbers, and the share that holds 11 and not 22.
  const auto selected_part = [&](Phase phase, int odd) {
    // The share is taken over the draws of this phase, not over the whole history. Draws three
    // days apart for some 900 days pass through all four phases many times, so the divisor is not
    // 0.
    int draws = 0, with_odd = 0;
    for (const EventRecord& event : history) {
      if (moon_phase_4(event.event_date) != phase) continue;
      ++draws;
      // The comparison is a bool added as 0 or 1, so a draw counts once when its odd numbers are
      // exactly as many as asked.
      with_odd += std::count_if(event.numbers.begin(), event.numbers.end(),
                                [](int n) { return n % 2 == 1; }) == odd;
    }
    const auto percent = [&](int count) { return QString::number(100.0 * count / draws, 'f', 2); };
    return QString(" | Selecionada: %1 • %2 ímpares: %3% • ")
        .arg(QString::fromUtf8(phase_name(phase).data()))
        .arg(odd)
        .arg(percent(with_odd));
  };
  const auto only_11_part = [&](Phase phase) {
    int draws = 0, only_11 = 0;
    for (const EventRecord& event : history) {
      if (moon_phase_4(event.event_date) != phase) continue;
      ++draws;
      const auto& n = event.numbers;
      only_11 += std::find(n.begin(), n.end(), 11) != n.end() &&
                 std::find(n.begin(), n.end(), 22) == n.end();
    }
    return QString(" • Somente 11: %1%").arg(QString::number(100.0 * only_11 / draws, 'f', 2));
  };
  // The list starts on the automatic entry, so the selected phase is that of the suggested future
  // date. load_base must have filled that field with an ISO date first, because the parsed result
  // is dereferenced without a test.
  const Phase future_phase = moon_phase_4(
      *parse_iso_date(widget<QLineEdit>(*app, "future_date_entry")->text().toStdString()));
  QVERIFY(summary->text().startsWith("Lua Nova: "));
  QVERIFY2(summary->text().contains(selected_part(future_phase, 7)), qPrintable(summary->text()));

  // Changing the odd choice or the rule leaves the summary until the phase list is picked.
  const QString before = summary->text();
  widget<QRadioButton>(*app, "odd_box_8")->click();
  widget<QFrame>(*app, "rule_percentage_container")->findChildren<QRadioButton*>()[2]->click();
  // Both clicks change choices that the summary reports, yet its text is still the old one; it
  // waits for the phase list to send activated.
  QCOMPARE(summary->text(), before);
  // Index 4 is Lua Cheia. The rebuilt text picks up the waiting choice of 8 odd numbers together
  // with the new phase.
  phases->setCurrentIndex(4);
  emit phases->activated(4);
  QVERIFY2(summary->text().contains(selected_part(Phase::cheia, 8)), qPrintable(summary->text()));
  QVERIFY(summary->text().endsWith(only_11_part(Phase::cheia)));
  // Picking the entry already shown refreshes too.
  widget<QRadioButton>(*app, "odd_box_6")->click();
  // The index is already 4, so a handler tied to a change of index would not run; activated is
  // sent for a repeated choice too.
  emit phases->activated(4);
  QVERIFY2(summary->text().contains(selected_part(Phase::cheia, 6)), qPrintable(summary->text()));
}

void ConfigTabTest::texts_for_the_run() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", forces_history());
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // The suggested values make a valid configuration; a typed value the run cannot use fails.
  const Configuration read = read_configuration_of(*app);
  // The history ends at contest 300, so the suggested one is 301.
  QCOMPARE(read.event_number, std::int64_t{301});
  QCOMPARE(QString::fromStdString(iso_text(read.event_date)),
           widget<QLineEdit>(*app, "future_date_entry")->text());
  widget<QLineEdit>(*app, "future_number_entry")->setText(" 301x");
  QVERIFY_THROWS_EXCEPTION(Error, read_configuration_of(*app));
  widget<QLineEdit>(*app, "result_quantity_entry")->setText("12.5");
  app->findChild<QRadioButton*>("repeat_box_10")->click();
  widget<QComboBox>(*app, QString("quadrant_%1_mode").arg(4 + 1))->setCurrentIndex(2);
  emit widget<QComboBox>(*app, QString("quadrant_%1_mode").arg(4 + 1))->activated(2);
  widget<QComboBox>(*app, "lunar_mode_list")->setCurrentIndex(1);
  // A click toggles the box, and the steps start ticked, so this turns the second one off.
  app->findChild<QCheckBox*>("step_2_check")->click();
  widget<QFrame>(*app, "rule_percentage_container")->findChildren<QRadioButton*>()[5]->click();

  // form() hands over the texts as typed, so " 301x" passes here with its leading space, although
  // read_configuration_of has just thrown on it. Reading and judging the numbers is a separate,
  // later stage.
  const ConfigurationForm texts = configuration(*app).form();
  QCOMPARE(texts.future_number, std::string(" 301x"));
  QCOMPARE(texts.future_date, widget<QLineEdit>(*app, "future_date_entry")->text().toStdString());
  QCOMPARE(texts.result_quantity, std::string("12.5"));
  QCOMPARE(texts.exact_odd, std::string("7"));
  QCOMPARE(texts.exact_repeat, std::string("10"));
  QCOMPARE(texts.quadrant_modes[4], std::string("Quadrante completo"));
  // Nothing was typed here: choosing the full quadrant set the 5. The untouched quadrant 1 keeps
  // its 3 even though its mode is free.
  QCOMPARE(texts.quadrant_values[4], std::string("5"));
  QCOMPARE(texts.quadrant_modes[0], std::string("Livre"));
  QCOMPARE(texts.quadrant_values[0], std::string("3"));
  QCOMPARE(texts.lunar_selection, std::string("Automática pela data futura"));
  QCOMPARE(texts.lunar_mode, std::string("Filtrar obrigatoriamente"));
  QCOMPARE(texts.lunar_minimum, std::string("50.0"));
  QCOMPARE(texts.rule_11_22, std::string("Nenhum dos dois"));
  QVERIFY(texts.step_1 && !texts.step_2 && texts.step_3);
  // The forces whose check shows ticked, in the list's order.
  std::vector<int> ticked;
  for (const QCheckBox* check :
       widget<QFrame>(*app, "force_container")->findChildren<QCheckBox*>()) {
    if (check->isChecked()) ticked.push_back(check->objectName().section('_', 1, 1).toInt());
  }
  QCOMPARE(texts.ticked_forces, ticked);
  QVERIFY(std::find(ticked.begin(), ticked.end(), 3) != ticked.end());
  QVERIFY(std::find(ticked.begin(), ticked.end(), 5) == ticked.end());
  // A check turned off by the user leaves the run's forces.
  force_check(*app, 3)->click();
  // The form is asked for again because the earlier one is a snapshot, which the click does not
  // change.
  const std::vector<int> without = configuration(*app).form().ticked_forces;
  QVERIFY(std::find(without.begin(), without.end(), 3) == without.end());
  QCOMPARE(without.size(), ticked.size() - 1);
}

void ConfigTabTest::typed_numbers_read_as_elsewhere_and_errors_name_the_field() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", forces_history());
  fixture.write_settings(base);
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // A quantity of any size beyond the cap is the cap; a minimum too small for a double is 0.
  for (const char* quantity : {"99999999999999999999", "1e30"}) {
    // The first quantity does not fit in 64 bits and the second is written with an exponent; both
    // must end at 5000 instead of overflowing or being refused.
    widget<QLineEdit>(*app, "result_quantity_entry")->setText(quantity);
    QCOMPARE(read_configuration_of(*app).result_quantity, 5000);
  }
  widget<FreeSpinBox>(*app, "lunar_minimum_spinbox")->findChild<QLineEdit*>()->setText("1e-400");
  // 1e-400 lies below the smallest positive double, about 4.9e-324, so the conversion underflows.
  // That has to be read as 0 and not reported as an unreadable number.
  QCOMPARE(read_configuration_of(*app).lunar_minimum, 0.0);

  // Gives the error's text, or an empty string when the configuration is read without one, so an
  // error that does not come fails the comparison.
  const auto message = [&] {
    try {
      read_configuration_of(*app);
    } catch (const Error& error) {
      return QString::fromUtf8(error.what());
    }
    return QString();
  };
  widget<QLineEdit>(*app, "result_quantity_entry")->setText("abc");
  QCOMPARE(
      message(),
      QString("Quantidade final apresentada: não foi possível ler \"abc\" como número inteiro."));
  // A good quantity goes back in first; with two bad fields the message could be about either.
  widget<QLineEdit>(*app, "result_quantity_entry")->setText("50");
  widget<QLineEdit>(*app, "future_number_entry")->setText("abc");
  QCOMPARE(message(),
           QString("Número do concurso futuro: não foi possível ler \"abc\" como número inteiro."));
}

// The odd and repeated boxes: an exact count, a range typed beside its button, or "Livre", each
// with the share of the real draws beside it, counted here by hand.
void ConfigTabTest::odd_and_repeated_take_an_exact_count_a_range_or_free() {
  Fixture fixture;
  const std::vector<EventRecord> events = small_history(40);
  fixture.write_settings(fixture.write_base("base.txt", events));
  auto app = fixture.make_app();
  base_of(*app).load_base();
  // Both ends count, so equal bounds ask for an exact count: odd_draws(7, 7) is the number of
  // draws with exactly 7 odd numbers.
  const auto odd_draws = [&](int low, int high) {
    return std::count_if(events.begin(), events.end(), [&](const EventRecord& e) {
      const auto odd =
          std::count_if(e.numbers.begin(), e.numbers.end(), [](int n) { return n % 2; });
      return odd >= low && odd <= high;
    });
  };
  const auto brief = [](std::int64_t count, int total) {
    return QString::fromStdString(two_decimals(count * 100.0 / total)) + "%";
  };
  QCOMPARE(widget<QLabel>(*app, "odd_box_7_share")->text(), brief(odd_draws(7, 7), 40));
  QCOMPARE(widget<QRadioButton>(*app, "odd_box_7")->accessibleDescription(),
           widget<QLabel>(*app, "odd_box_7_share")->toolTip());
  // "Livre": every draw, and for the repeated count every draw with one before it.
  QCOMPARE(widget<QLabel>(*app, "odd_box_free_share")->toolTip(),
           QString("Livre: 100.00% (40 concursos)"));
  // The first draw has none before it to repeat from, so 40 draws give 39 counts.
  QCOMPARE(widget<QLabel>(*app, "repeat_box_free_share")->toolTip(),
           QString("Livre: 100.00% (39 concursos)"));
  QVERIFY(widget<QLabel>(*app, "odd_box_range_share")->text().isEmpty());

  // Typing a range chooses it; the form holds it as typed and the run reads it.
  QTest::keyClicks(widget<QLineEdit>(*app, "odd_box_range_entry"), "6-8");
  QVERIFY(widget<QRadioButton>(*app, "odd_box_range")->isChecked());
  QCOMPARE(widget<QLabel>(*app, "odd_box_range_share")->text(), brief(odd_draws(6, 8), 40));
  QCOMPARE(widget<QRadioButton>(*app, "odd_box_range")->accessibleDescription(),
           QString("6–8 ímpares: %1% (%2 concursos)")
               .arg(QString::fromStdString(two_decimals(odd_draws(6, 8) * 100.0 / 40)))
               .arg(odd_draws(6, 8)));
  widget<QRadioButton>(*app, "repeat_box_free")->click();
  const ConfigurationForm form = configuration(*app).form();
  QCOMPARE(form.exact_odd, std::string("6-8"));
  QCOMPARE(form.exact_repeat, std::string("Livre"));
  const Configuration read = read_configuration_of(*app);
  // The inner parentheses keep the comma inside the braces from splitting the macro's argument in
  // two.
  QVERIFY(read.odd_range == (CountRange{6, 8}));
  QVERIFY(read.repeated_range == ANY_COUNT);
  // A choice that is no exact count has no share of its own in the lunar summary.
  pick(*app, "lunar_selection_list", 4);
  const QString summary = widget<QLabel>(*app, "lunar_summary_label")->text();
  QVERIFY2(summary.endsWith("| Selecionada: Lua Cheia"), qPrintable(summary));

  // A range the run cannot read: the share says so, and the live count gives the run's message.
  QLineEdit* range = widget<QLineEdit>(*app, "odd_box_range_entry");
  range->clear();
  QTest::keyClicks(range, "8-6");
  QCOMPARE(widget<QLabel>(*app, "odd_box_range_share")->text(), QString("Faixa inválida"));
  // The live count need not be ready when the last key has been handled. QTRY_COMPARE lets the
  // event loop run and compares again until the text fits or the time is up.
  QTRY_COMPARE(widget<QLabel>(*app, "live_count_label")->text(),
               QString("Quantidade exata de dezenas ímpares: o início da faixa (8) é maior que o "
                       "fim (6)."));
  // An exact count again; the range stays typed for later.
  widget<QRadioButton>(*app, "odd_box_9")->click();
  // The range entry still holds text that cannot be read, but the form takes the value of the
  // chosen button, so the run gets 9.
  QCOMPARE(configuration(*app).form().exact_odd, std::string("9"));
  QCOMPARE(range->text(), QString("8-6"));
}

// This macro and the moc include need the class declaration, not the method bodies, so a test
// method can be defined after them and still run in its declared place.
QTEST_MAIN(ConfigTabTest)
#include "config_tab_test.moc"

void ConfigTabTest::number_filters_with_their_shares_in_the_history() {
  Fixture fixture;
  const std::vector<EventRecord> events = forces_history();
  const QString base = fixture.write_base("base.txt", events);
  fixture.write_settings(base);
  auto app = fixture.make_app();
  // The window has to be on screen because the Alt shortcut and the focus check at the end depend
  // on a window that can hold the focus.
  app->show();
  QVERIFY(QTest::qWaitForWindowExposed(app.get()));
  base_of(*app).load_base();
  auto* box = widget<NumberFiltersBox>(*app, "number_filters_box");
  QLineEdit* primes = widget<QLineEdit>(*app, "filter_primes");
  QLabel* share = widget<QLabel>(*app, "filter_primes_share");

  // Empty, the filter is off and the most common value of the history stands beside it.
  QVERIFY(share->text().startsWith("Mais comum: "));
  QVERIFY(share->toolTip().contains(" primos: "));
  // The common value is only a hint: the form's filters still equal untouched texts, so the hint
  // restricts nothing.
  QVERIFY(configuration(*app).form().filters == GameFilterTexts{});

  // A range: its share of the real draws, counted here by hand.
  int inside = 0;
  // Integer division picks the range: 4 / 4 and 7 / 4 are both 1, while 3 / 4 is 0 and 8 / 4 is 2,
  // so exactly the draws with 4 to 7 primes are counted.
  for (const EventRecord& e : events)
    inside += game_value(GameFilter::primes, number_mask(e.numbers)) / 4 == 1 ? 1 : 0;  // 4–7
  primes->setText("4-7");
  QCOMPARE(share->text(),
           QString::fromStdString(range_text({4, 7}) + ": " + two_decimals(inside * 100.0 / 300) +
                                  "% dos concursos (" + std::to_string(inside) + ")"));
  QCOMPARE(primes->accessibleDescription(), share->text());
  widget<QLineEdit>(*app, "filter_column_3")->setText("2");
  widget<QLineEdit>(*app, "filter_fixed")->setText("1 2");
  const ConfigurationForm texts = configuration(*app).form();
  QCOMPARE(texts.filters.primes, std::string("4-7"));
  // Columns are named from 1 and stored from 0, so filter_column_3 is columns[2].
  QCOMPARE(texts.filters.columns[2], std::string("2"));
  QCOMPARE(read_configuration_of(*app).filters.fixed, (std::vector<int>{1, 2}));

  // A contradiction stops the run with the message that names the filters.
  widget<QLineEdit>(*app, "filter_excluded")->setText("2");
  try {
    read_configuration_of(*app);
    // Without this line a run that accepts the contradiction would pass unnoticed, since the
    // comparison stands in the catch block.
    QFAIL("no error");
  } catch (const Error& error) {
    QCOMPARE(QString::fromUtf8(error.what()),
             QString("A dezena 02 está em Dezenas fixas e em Dezenas excluídas."));
  }
  // The bounds are reversed. The share label reports it as soon as the text changes, with no run
  // needed, even while the contradiction above still stands.
  primes->setText("9-5");
  QCOMPARE(share->text(), QString("Faixa inválida"));

  // Alt and the underlined letter reach the entries, which are named by their labels.
  QTest::keyClick(app.get(), Qt::Key_S, Qt::AltModifier);
  // focusWidget is null while no window of the application has the focus, so this comparison also
  // relies on the window shown at the start.
  QCOMPARE(QApplication::focusWidget(), widget<QLineEdit>(*app, "filter_sum"));
  QCOMPARE(box->entry(GameFilter::columns, 5)->accessibleName(), QString("Coluna 5 do volante"));
}
