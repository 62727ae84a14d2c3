#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "actions_support.hpp"
#include "ui/checking/check_tab.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::ui::testing;

namespace {

QList<QStringList> table_rows(const QTableWidget* table) {
  QList<QStringList> rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < table->columnCount(); ++c) row << table->item(r, c)->text();
    rows << row;
  }
  return rows;
}

void check(CheckTab& tab, const QString& numbers) {
  tab.numbers_entry()->clear();
  QTest::keyClicks(tab.numbers_entry(), numbers);
  QTest::mouseClick(tab.check_button(), Qt::LeftButton);
}

}  // namespace

class CheckTabTest : public QObject {
  Q_OBJECT

 private slots:
  void layout_of_the_table() {
    FakeHost host;
    CheckTab tab(host);
    QCOMPARE(tab.summary_label()->text(), QString("Aguardando um evento para conferência."));
    QTableWidget* table = tab.table();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->horizontalHeaderItem(4)->text(),
             QString("Evento histórico com 14 ou 15 acertos"));
    QCOMPARE(table->columnWidth(0), 90);
    QCOMPARE(table->columnWidth(4), 480);
    // On a wide page the last column, and the heading strip with it, runs to the edge.
    tab.resize(1800, 500);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QCOMPARE(table->horizontalHeader()->length(), table->viewport()->width());
    QVERIFY(table->columnWidth(4) > 480);
  }

  void a_game_equal_to_a_past_draw_in_any_order_and_form() {
    BaseCopy base;
    FakeHost host(base.text());
    CheckTab tab(host);
    // The last draw of the sample base, typed three ways.
    const QStringList forms = {"1 2 6 7 9 10 12 13 15 17 18 20 21 24 25",
                               "25,24,21,20,18,17,15,13,12,10,9,7,6,2,1",
                               "01-02-06-07-09-10-12-13-15-17-18-20-21-24-25"};
    for (const QString& form : forms) {
      check(tab, form);
      QVERIFY(host.boxes.isEmpty());
      QCOMPARE(tab.numbers_entry()->text(), form);
      const auto rows = table_rows(tab.table());
      QVERIFY(rows.size() >= 4);
      QCOMPARE(rows[0][0], QString("11"));
      QCOMPARE(rows[2][0], QString("13"));
      QCOMPARE(rows[2][2], QString(""));
      const QStringList last = {"15", "1", "3822", "2026-11-05",
                                "01 02 06 07 09 10 12 13 15 17 18 20 21 24 25"};
      QCOMPARE(rows[3], last);
      QVERIFY(tab.summary_label()->text().startsWith(
          "TXT conferido até o concurso 3822 • Total de contemplações com 11 a 15 acertos: "));
      QVERIFY(tab.summary_label()->text().endsWith(" • 15: 1"));
    }
    QCOMPARE(host.rereads, 3);
  }

  void a_game_no_draw_matches_gives_five_zero_rows() {
    QTemporaryDir dir;
    const std::filesystem::path path = (dir.path() + "/base.txt").toStdString();
    write_text(path,
               "1: \"2024-01-01\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
               "7: \"2024-01-03\" (2,3,4,5,6,7,8,9,10,11,12,13,14,15,16),\n");
    FakeHost host(dir.path() + "/base.txt");
    CheckTab tab(host);
    check(tab, "11 12 13 14 15 16 17 18 19 20 21 22 23 24 25");
    const QList<QStringList> zero = {{"11", "0", "", "", ""},
                                     {"12", "0", "", "", ""},
                                     {"13", "0", "", "", ""},
                                     {"14", "0", "", "", ""},
                                     {"15", "0", "", "", ""}};
    QCOMPARE(table_rows(tab.table()), zero);
    QCOMPARE(tab.summary_label()->text(),
             QString("TXT conferido até o concurso 7 • Total de contemplações com 11 a 15 "
                     "acertos: 0 • 11 acertos: 0 • 12: 0 • 13: 0 • 14: 0 • 15: 0"));
    QCOMPARE(tab.table()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
  }

  void a_wrong_game_or_a_missing_base_leaves_the_last_result() {
    BaseCopy base;
    FakeHost host(base.text());
    CheckTab tab(host);
    check(tab, "1 2 6 7 9 10 12 13 15 17 18 20 21 24 25");
    const auto before = table_rows(tab.table());
    const QString summary = tab.summary_label()->text();

    check(tab, "1 2 3 4 5 6 7 8 9 10 11 12 13 14");
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes[0].title, QString("Conferir evento"));
    QCOMPARE(host.boxes[0].text, QString("Informe exatamente 15 dezenas."));
    QCOMPARE(tab.numbers_entry()->text(), QString("1 2 3 4 5 6 7 8 9 10 11 12 13 14"));

    std::filesystem::remove(base.path);
    check(tab, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    QCOMPARE(host.boxes.size(), 2);
    QCOMPARE(host.boxes[1].title, QString("Base TXT"));
    QVERIFY(host.boxes[1].text.startsWith("Não foi possível ler o arquivo TXT atualizado:\n"));
    QVERIFY(host.boxes[1].text.size() > 48);

    QCOMPARE(table_rows(tab.table()), before);
    QCOMPARE(tab.summary_label()->text(), summary);
  }
};

QTEST_MAIN(CheckTabTest)
#include "check_tab_test.moc"
