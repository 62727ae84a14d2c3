/*
 * Types a draw into the update form, clicks its button and compares what is left: the text of the
 * base file, the message boxes, the entries, the status line and the number of reloads. The cases
 * follow an update through its stages: the base is read again, the draw is accepted or refused, a
 * line is appended, and the base is reloaded. A failure before the append must leave the file
 * alone and keep the typed numbers, while one after it must still report the draw as added. Most
 * cases use a fixture with its own temporary base, so no file is shared between them.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/host.hpp"
#include "ui/update/update_form.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// Draws 1 and 7 leave a gap, so 4 is free though lower than the last number. The text ends without
// a line break, which an append has to supply.
const std::string TWO_DRAWS =
    "1: \"2024-01-01\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
    "7: \"2024-01-03\" (2,3,4,5,6,7,8,9,10,11,12,13,14,15,16),";

// The content is written after the form is built, so a test sees the file as the form finds it
// when the button is pressed.
struct Fixture {
  explicit Fixture(const std::string& content)
      : host(dir.path() + "/base.txt"), form(host, host.base) {
    path = (dir.path() + "/base.txt").toStdString();
    write_text(path, content);
  }

  void type_and_add(const QString& number, const QString& date, const QString& numbers) {
    // The three pairs must have one and the same type, or the braced list could not be deduced.
    for (auto [entry, text] : {std::pair{form.number_entry(), number},
                               std::pair{widget<QLineEdit>(form, "update_date"), date},
                               std::pair{form.numbers_entry(), numbers}}) {
      // keyClicks adds to what is there, and the entries start filled: "0" would turn a typed 8
      // into 08.
      entry->clear();
      QTest::keyClicks(entry, text);
    }
    // The tests check right after this click without waiting, so the update has to be complete
    // when it returns.
    QTest::mouseClick(widget<QPushButton>(form, "update_button"), Qt::LeftButton);
  }

  QTemporaryDir dir;
  std::filesystem::path path;
  TabHost host;
  UpdateForm form;
};

}  // namespace

class UpdateFormTest : public QObject {
  Q_OBJECT

 private slots:
  void starts_with_today_and_event_zero() {
    TabHost host;
    UpdateForm form(host, host.base);
    QCOMPARE(form.number_entry()->text(), QString("0"));
    QCOMPARE(widget<QLineEdit>(form, "update_date")->text(),
             QString::fromStdString(iso_text(today_local())));
    QCOMPARE(form.numbers_entry()->text(), QString());
    QCOMPARE(form.status_label()->text(), QString());
  }

  void appends_the_draw_after_a_line_break_and_reloads() {
    // The last line has no line break; the number is typed as a decimal and the date compact.
    Fixture fixture(TWO_DRAWS);
    fixture.type_and_add("3001.0", "20240105", "03 04 05 06 07 08 09 10 11 12 13 14 15 16 17");
    // The first \n closes the old last line. The new one is written in the base's own form: 3001.0
    // becomes 3001, 20240105 gets its hyphens and 03 loses its zero.
    QCOMPARE(read_text(fixture.path),
             TWO_DRAWS + "\n3001: \"2024-01-05\" (3,4,5,6,7,8,9,10,11,12,13,14,15,16,17),\n");
    QCOMPARE(fixture.form.status_label()->text(),
             QString("Evento 3001 incluído. Base recarregada."));
    QCOMPARE(fixture.host.loads, 1);
    QCOMPARE(fixture.form.numbers_entry()->text(), QString());
    // After a success the form proposes the next draw: the number plus one and the day after the
    // date, with the numbers left empty.
    QCOMPARE(fixture.form.number_entry()->text(), QString("3002"));
    QCOMPARE(widget<QLineEdit>(fixture.form, "update_date")->text(), QString("2024-01-06"));
    QCOMPARE(fixture.host.boxes().size(), 1);
    QCOMPARE(fixture.host.boxes()[0].title, QString("Base atualizada"));
    QCOMPARE(fixture.host.boxes()[0].text,
             QString("O concurso 3001 foi incluído no arquivo real e na estrutura temporária."));
  }

  void a_base_ending_with_a_line_break_gets_no_blank_line() {
    for (const std::string ending : {"\n", "\r\n"}) {
      Fixture fixture(TWO_DRAWS + ending);
      // Draw 4 goes to the end of the file, not between 1 and 7, while its numbers, typed in
      // descending order, are written in ascending order.
      fixture.type_and_add("4", "2024-01-02", "25,24,23,22,21,20,19,18,17,16,15,14,13,12,11");
      QCOMPARE(read_text(fixture.path),
               TWO_DRAWS + ending +
                   "4: \"2024-01-02\" (11,12,13,14,15,16,17,18,19,20,21,22,23,24,25),\n");
    }
  }

  void a_refused_draw_writes_nothing_and_keeps_the_typed_texts() {
    struct Case {
      QString number, date, numbers, message;
    };
    // The second case is draw 7's set typed backwards with hyphens, so order and separators do not
    // hide a repeat. The fourth has 15 entries but 14 different numbers, so it is refused for the
    // duplicate and not for the count.
    const Case cases[] = {
        {"7", "2024-01-05", "3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
         "Esse número de concurso já existe na base."},
        {"8", "2024-01-05", "16-15-14-13-12-11-10-9-8-7-6-5-4-3-2",
         "Esse conjunto de 15 dezenas já existe na base."},
        {"8", "2024-01-05", "1 2 3 4 5 6 7 8 9 10 11 12 13 14", "Informe exatamente 15 dezenas."},
        {"8", "2024-01-05", "1 1 3 4 5 6 7 8 9 10 11 12 13 14 15",
         "Não são permitidas dezenas duplicadas."},
    };
    for (const Case& c : cases) {
      // A new base and form for each case, so the box count starts at zero.
      Fixture fixture(TWO_DRAWS);
      fixture.type_and_add(c.number, c.date, c.numbers);
      QCOMPARE(read_text(fixture.path), TWO_DRAWS);
      QCOMPARE(fixture.host.boxes().size(), 1);
      QCOMPARE(fixture.host.boxes()[0].title, QString("Atualizar base"));
      QCOMPARE(fixture.host.boxes()[0].text, c.message);
      QCOMPARE(fixture.form.number_entry()->text(), c.number);
      QCOMPARE(widget<QLineEdit>(fixture.form, "update_date")->text(), c.date);
      QCOMPARE(fixture.form.numbers_entry()->text(), c.numbers);
      QCOMPARE(fixture.host.loads, 0);
    }
  }

  void a_failed_reload_after_the_append_still_reports_the_update() {
    Fixture fixture(TWO_DRAWS + "\n");
    fixture.host.fail_next_load = true;
    fixture.type_and_add("8", "2024-01-05", "3 4 5 6 7 8 9 10 11 12 13 14 15 16 17");
    QCOMPARE(fixture.host.boxes().size(), 2);
    QCOMPARE(fixture.host.boxes()[0].title, QString("Base real de eventos"));
    QCOMPARE(fixture.host.boxes()[1].title, QString("Base atualizada"));
    // The draw is already in the file, so its numbers are cleared as after a full success;
    // pressing again with them would add a draw that exists.
    QCOMPARE(fixture.form.numbers_entry()->text(), QString());
    QCOMPARE(fixture.form.status_label()->text(),
             QString("Evento 8 incluído. A base não foi recarregada."));
    QVERIFY(read_text(fixture.path).ends_with("(3,4,5,6,7,8,9,10,11,12,13,14,15,16,17),\n"));
  }

  void a_failed_reread_stops_before_anything() {
    Fixture fixture(TWO_DRAWS);
    // Removed once the form is built, so the failure comes from the read that the button starts.
    std::filesystem::remove(fixture.path);
    fixture.type_and_add("8", "2024-01-05", "3 4 5 6 7 8 9 10 11 12 13 14 15 16 17");
    QCOMPARE(fixture.host.boxes().size(), 1);
    QCOMPARE(fixture.host.boxes()[0].title, QString("Base TXT"));
    QVERIFY(fixture.host.boxes()[0].text.startsWith(
        "Não foi possível ler o arquivo TXT atualizado:\n"));
    // Opening a missing file for appending would create it, leaving a base with the new draw
    // alone; the update has to stop before that.
    QVERIFY(!std::filesystem::exists(fixture.path));
    QCOMPARE(fixture.form.numbers_entry()->text(),
             QString("3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"));
  }
};

QTEST_MAIN(UpdateFormTest)
#include "update_form_test.moc"
