// The import of a results file from the update tab: the preview of what it would add, the locked
// append on the user's word, and what the window says afterwards.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "base/event.hpp"
#include "support/host.hpp"
#include "ui/update/import_box.hpp"
#include "ui/update/import_preview.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

const std::string& BASE = THREE_DRAWS;

// Line 2 is in the base, line 3 conflicts with it, lines 4 and 5 are new, line 6 repeats the
// numbers of draw 6, line 7 has 14 numbers, and the total goes unsaid.
const std::string RESULTS =
    "Concurso;Data Sorteio;Bola1;Bola2;Bola3;Bola4;Bola5;Bola6;Bola7;Bola8;Bola9;Bola10;Bola11;"
    "Bola12;Bola13;Bola14;Bola15;Ganhadores\n"
    "2;06/10/2003;01;04;05;06;07;09;11;12;13;15;16;19;20;23;24;0\n"
    "4;20/10/2003;01;02;03;04;05;06;07;08;09;10;11;12;13;14;15;1\n"
    "8;10/11/2003;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;2\n"
    "7;03/11/2003;01;02;03;04;05;06;07;08;09;10;11;12;13;14;16;0\n"
    "9;17/11/2003;25;23;21;19;17;16;15;12;10;07;06;05;04;02;01;0\n"
    "10;24/11/2003;01;02;03;04;05;06;07;08;09;10;11;12;13;14;;0\n"
    "Total;;;;;;;;;;;;;;;;;3\n";

Combination numbers_from(int first, int skip = 0) {
  Combination c{};
  int n = first;
  for (int& v : c) {
    if (n == skip) ++n;
    v = n++;
  }
  return c;
}

const std::string LINE_7 = event_line(7, dezamar::test::ymd(2003, 11, 3), numbers_from(1, 15));
const std::string LINE_8 = event_line(8, dezamar::test::ymd(2003, 11, 10), numbers_from(11));

QStringList column(const QTableWidget* table, int c) {
  QStringList texts;
  for (int r = 0; r < table->rowCount(); ++r) texts.append(table->item(r, c)->text());
  return texts;
}

// What the preview showed, read while it was open.
struct Seen {
  QString title;
  QString overview;
  QStringList added_numbers, added_dates, added_games;
  QStringList conflict_rows, conflict_events, refused_rows, refused_reasons;
  QString include_text;
  bool include_enabled = false;
};

struct Fixture {
  Fixture() : host(dir.path() + "/base.txt"), box(host, host.base) {
    base = (dir.path() + "/base.txt").toStdString();
    results = (dir.path() + "/resultados.csv").toStdString();
    write_text(base, BASE);
    write_text(results, RESULTS);
  }

  // Chooses the results file and answers the preview with `answer`, after `meanwhile`.
  void import(int answer, const std::function<void()>& meanwhile = {}) {
    host.dialogs.answers << QString::fromStdString(results.string());
    host.dialogs.dialog_answer = [this, answer, meanwhile](QDialog& dialog) {
      auto& preview = dynamic_cast<ImportPreview&>(dialog);
      seen = {};
      seen.title = preview.windowTitle();
      seen.overview = widget<QLabel>(preview, "import_overview")->text();
      seen.added_numbers = column(widget<QTableWidget>(preview, "import_added"), 0);
      seen.added_dates = column(widget<QTableWidget>(preview, "import_added"), 1);
      seen.added_games = column(widget<QTableWidget>(preview, "import_added"), 2);
      seen.conflict_rows = column(widget<QTableWidget>(preview, "import_conflicts"), 0);
      seen.conflict_events = column(widget<QTableWidget>(preview, "import_conflicts"), 1);
      seen.refused_rows = column(widget<QTableWidget>(preview, "import_refused"), 0);
      seen.refused_reasons = column(widget<QTableWidget>(preview, "import_refused"), 1);
      seen.include_text = widget<QPushButton>(preview, "import_include")->text();
      seen.include_enabled = widget<QPushButton>(preview, "import_include")->isEnabled();
      if (meanwhile) meanwhile();
      return answer;
    };
    box.import_results();
  }

  QTemporaryDir dir;
  std::filesystem::path base;
  std::filesystem::path results;
  TabHost host;
  ImportBox box;
  Seen seen;
};

}  // namespace

class ImportBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void the_preview_shows_what_the_file_would_do_and_including_appends_it() {
    Fixture f;
    f.import(QDialog::Accepted);

    const auto opened = f.host.dialogs.of_kind("open_file");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].title, QString("Importar resultados"));
    QCOMPARE(opened[0].text,
             QString("Planilhas e textos (*.xlsx *.csv *.txt);;Todos os arquivos (*)"));
    QCOMPARE(f.seen.title, QString("Importar resultados"));
    QCOMPARE(f.seen.overview,
             QString("2 concursos novos • 1 já na base • 1 conflito • 2 linhas recusadas"));
    // New draws in ascending number, whatever their order in the file.
    QCOMPARE(f.seen.added_numbers, (QStringList{"7", "8"}));
    QCOMPARE(f.seen.added_dates, (QStringList{"2003-11-03", "2003-11-10"}));
    QCOMPARE(f.seen.added_games.at(1), QString("11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"));
    QCOMPARE(f.seen.conflict_rows, QStringList{"3"});
    QCOMPARE(f.seen.conflict_events, QStringList{"4"});
    QCOMPARE(f.seen.refused_rows, (QStringList{"6", "7"}));
    QVERIFY(f.seen.refused_reasons[0].startsWith("Esse conjunto de 15 dezenas já existe na base"));
    QCOMPARE(f.seen.refused_reasons[1], QString("Informe exatamente 15 dezenas."));
    QCOMPARE(f.seen.include_text, QString("Incluir 2 concursos"));
    QVERIFY(f.seen.include_enabled);

    // Appended in ascending number, in the update form's line; the base reloaded.
    QCOMPARE(read_text(f.base), BASE + LINE_7 + LINE_8);
    QCOMPARE(f.host.loads, 1);
    // The base still skips two draw numbers, and the user is told which.
    QCOMPARE(f.host.statuses.last(),
             QString{"2 concursos incluídos na base: 7, 8. Faltam na base os "
                     "concursos 3 e 5."});
    QCOMPARE(f.box.status_label()->text(),
             QString("2 concursos incluídos na base: 7, 8.\nFaltam na base os concursos 3 e 5."));
    QVERIFY(f.host.dialogs.of_kind("error").isEmpty());

    // The same file again adds nothing, and says so before anything is written.
    f.import(QDialog::Accepted);
    QCOMPARE(f.seen.overview,
             QString("0 concursos novos • 3 já na base • 1 conflito • 2 linhas recusadas"));
    QVERIFY(f.seen.added_numbers.isEmpty());
    QCOMPARE(f.seen.include_text, QString("Incluir 0 concursos"));
    QVERIFY(!f.seen.include_enabled);
    QCOMPARE(read_text(f.base), BASE + LINE_7 + LINE_8);
  }

  void cancelling_the_preview_or_the_file_dialog_writes_nothing() {
    Fixture f;
    f.import(QDialog::Rejected);
    QCOMPARE(f.seen.include_text, QString("Incluir 2 concursos"));
    QCOMPARE(read_text(f.base), BASE);
    QCOMPARE(f.host.loads, 0);
    QVERIFY(!f.host.statuses.join("\n").contains("incluíd"));

    // No file chosen: not even the base is read.
    const int rereads = f.host.rereads;
    f.box.import_results();
    QCOMPARE(f.host.rereads, rereads);
    QCOMPARE(f.host.dialogs.of_kind("dialog").size(), 1);
  }

  void the_append_adds_what_is_missing_when_the_user_says_so_not_when_the_preview_was_drawn() {
    Fixture f;
    // Draw 7 reaches the base while the preview is open.
    f.import(QDialog::Accepted, [&] { write_text(f.base, BASE + LINE_7); });
    QCOMPARE(f.seen.added_numbers, (QStringList{"7", "8"}));
    QCOMPARE(read_text(f.base), BASE + LINE_7 + LINE_8);
    QCOMPARE(f.host.statuses.last(),
             QString{"1 concurso incluído na base: 8. Faltam na base os concursos 3 e 5."});
  }

  void a_failing_append_leaves_the_base_as_it_was() {
    Fixture f;
    {
      // A full disk: room for a piece of the new lines only.
      const dezamar::test::FileSizeLimit limit(BASE.size() + 10);
      f.import(QDialog::Accepted);
    }
    QCOMPARE(read_text(f.base), BASE);
    const auto errors = f.host.dialogs.of_kind("error");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QString("Importar resultados"));
    QVERIFY2(errors[0].text.endsWith("\nNenhum concurso foi incluído."),
             qPrintable(errors[0].text));
    QCOMPARE(f.host.loads, 0);
    QVERIFY(!f.host.statuses.join("\n").contains("incluíd"));
  }

  void files_that_cannot_be_imported_and_a_base_that_cannot_be_read_show_their_error() {
    Fixture f;
    write_text(f.results, std::string(4000, '#'));
    f.import(QDialog::Accepted);
    auto errors = f.host.dialogs.of_kind("error");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].title, QString("Importar resultados"));
    QVERIFY2(errors[0].text.startsWith("Não foi possível importar "), qPrintable(errors[0].text));
    QVERIFY(f.host.dialogs.of_kind("dialog").isEmpty());

    write_text(f.results, RESULTS);
    std::filesystem::remove(f.base);
    f.import(QDialog::Accepted);
    errors = f.host.dialogs.of_kind("error");
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[1].title, QString("Base TXT"));
    QVERIFY(f.host.dialogs.of_kind("dialog").isEmpty());
    QVERIFY(!std::filesystem::exists(f.base));
  }
};

QTEST_MAIN(ImportBoxTest)
#include "import_box_test.moc"
