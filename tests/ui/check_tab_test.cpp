/*
 * Drives the checking tab and the odds dialog as a user does: typing games, pressing buttons and
 * reading cells, labels and recorded boxes back. Each test builds its own host and its own tab or
 * dialog, so counts of boxes, rereads and save dialogs start at zero. Numbers go from the entry
 * through the tab into the table and the summary, while refusals and failures arrive in the host's
 * boxes. Prices are held in cents, and a bet's cost is that price times the 15-number games it
 * holds.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

#include "analysis/bets.hpp"
#include "base/base_file.hpp"
#include "checking/check.hpp"
#include "support/files.hpp"
#include "support/host.hpp"
#include "ui/checking/check_tab.hpp"
#include "ui/checking/odds_dialog.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// Blank cells must hold an item too: item() returns null for a cell never filled, and text()
// cannot be called on that. Plain lists of strings can be compared whole with a literal or an
// earlier snapshot.
QList<QStringList> table_rows(const QTableWidget* table) {
  QList<QStringList> rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < table->columnCount(); ++c) row << table->item(r, c)->text();
    rows << row;
  }
  return rows;
}

// The entry is cleared first because keyClicks adds to the text already there, so a second call in
// one test would otherwise join two games.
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
    TabHost host;
    CheckTab tab(host, host.base);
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
    // Column widths are final only once the window is laid out and on screen, so the comparisons
    // below have to wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QCOMPARE(table->horizontalHeader()->length(), table->viewport()->width());
    QVERIFY(table->columnWidth(4) > 480);
  }

  void a_game_equal_to_a_past_draw_in_any_order_and_form() {
    BaseCopy base;
    TabHost host(base.text());
    CheckTab tab(host, host.base);
    // The last draw of the sample base, typed three ways.
    const QStringList forms = {"1 2 6 7 9 10 12 13 15 17 18 20 21 24 25",
                               "25,24,21,20,18,17,15,13,12,10,9,7,6,2,1",
                               "01-02-06-07-09-10-12-13-15-17-18-20-21-24-25"};
    for (const QString& form : forms) {
      check(tab, form);
      QVERIFY(host.boxes().isEmpty());
      QCOMPARE(tab.numbers_entry()->text(), form);
      const auto rows = table_rows(tab.table());
      // QVERIFY leaves the test when it fails, which keeps the fixed indexes below inside the
      // list. Tiers 11 to 13 take the first three rows with no contest named, so the first draw
      // listed by its number is at index 3.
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
    // The base is read again for each check: three forms, three rereads.
    QCOMPARE(host.rereads, 3);
  }

  void a_game_no_draw_matches_gives_five_zero_rows() {
    QTemporaryDir dir;
    const std::filesystem::path path = (dir.path() + "/base.txt").toStdString();
    write_text(path,
               "1: \"2024-01-01\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
               "7: \"2024-01-03\" (2,3,4,5,6,7,8,9,10,11,12,13,14,15,16),\n");
    TabHost host(dir.path() + "/base.txt");
    CheckTab tab(host, host.base);
    // This game shares 5 numbers with contest 1 (11 to 15) and 6 with contest 7 (11 to 16), so no
    // tier from 11 up is reached. The summary names 7, the last contest's number, although the
    // file holds two draws.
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
    TabHost host(base.text());
    CheckTab tab(host, host.base);
    check(tab, "1 2 6 7 9 10 12 13 15 17 18 20 21 24 25");
    const auto before = table_rows(tab.table());
    const QString summary = tab.summary_label()->text();

    check(tab, "1 2 3 4 5 6 7 8 9 10 11 12 13 14");
    QCOMPARE(host.boxes().size(), 1);
    QCOMPARE(host.boxes()[0].title, QString("Conferir evento"));
    QCOMPARE(host.boxes()[0].text, QString("Informe de 15 a 20 dezenas distintas de 1 a 25."));
    QCOMPARE(tab.numbers_entry()->text(), QString("1 2 3 4 5 6 7 8 9 10 11 12 13 14"));

    // The next game is a valid one, so the second box can come only from reading the file that is
    // now gone.
    std::filesystem::remove(base.path);
    check(tab, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    QCOMPARE(host.boxes().size(), 2);
    QCOMPARE(host.boxes()[1].title, QString("Base TXT"));
    QVERIFY(host.boxes()[1].text.startsWith("Não foi possível ler o arquivo TXT atualizado:\n"));
    // The opening text is 47 characters with its line break, so a size over 48 means that a reason
    // follows it.
    QVERIFY(host.boxes()[1].text.size() > 48);

    QCOMPARE(table_rows(tab.table()), before);
    QCOMPARE(tab.summary_label()->text(), summary);
  }

  void a_bet_shows_its_draws_and_games_per_tier() {
    BaseCopy base;
    TabHost host(base.text());
    host.base.set_game_price(300);
    CheckTab tab(host, host.base);
    // The last draw and three numbers more.
    const QString typed = "1 2 3 4 5 6 7 9 10 12 13 15 17 18 20 21 24 25";
    check(tab, typed);
    QVERIFY(host.boxes().isEmpty());
    QTableWidget* table = tab.table();
    QCOMPARE(table->columnCount(), 6);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Concursos com a faixa"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("Jogos premiados"));
    const std::vector<EventRecord> events = load_events(base.path);
    // Calling the analysis directly with the same bet, draws and price makes this a test of how
    // the tab shows a result, not of the counting. The cost checked below can be worked out by
    // hand: 18 numbers hold 816 games of 15, and 816 × 300 cents is R$ 2.448,00.
    const CheckResult expected =
        check_bet(parse_bet(typed.toStdString()), events, events.back().event_number, 300);
    QList<QStringList> rows;
    for (const auto& row : expected.rows) {
      QStringList cells;
      for (const std::string& cell : row) cells << QString::fromStdString(cell);
      rows << cells;
    }
    QCOMPARE(table_rows(table), rows);
    QCOMPARE(table->item(4, 5)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(tab.summary_label()->text(), QString::fromStdString(expected.summary));
    QVERIFY(tab.summary_label()->text().contains("Aposta de 18 dezenas: 816 jogos, R$ 2.448,00"));

    // A game again: the game's five columns.
    check(tab, "1 2 6 7 9 10 12 13 15 17 18 20 21 24 25");
    // Going back from a bet to a game has to undo the sixth column and the changed heading in the
    // same table.
    QCOMPARE(table->columnCount(), 5);
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Quantidade encontrada"));
    QCOMPARE(table->columnWidth(0), 90);
  }

  void the_expansion_is_saved_exported_or_copied() {
    QTemporaryDir dir;
    TabHost host;
    CheckTab tab(host, host.base);
    const QString typed = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17";
    tab.numbers_entry()->setText(typed);
    const std::vector<Combination> games = expand_bet(parse_bet(typed.toStdString()));

    // The host answers save dialogs from this list in turn. Two paths serve the first two dialogs;
    // the third, further down, finds no answer left and counts as cancelled.
    host.save_answers = {dir.path() + "/jogos.txt", dir.path() + "/jogos.csv"};
    tab.save_expansion();
    QCOMPARE(dezamar::test::read_text((dir.path() + "/jogos.txt").toStdString()),
             games_file_text(games));
    QCOMPARE(host.statuses.back(), "136 jogos gravados em " + dir.path() + "/jogos.txt");
    tab.export_expansion_csv();
    QCOMPARE(dezamar::test::read_text((dir.path() + "/jogos.csv").toStdString()),
             games_csv_text(games));
    QCOMPARE(host.save_dialogs().size(), 2);
    QVERIFY(host.save_dialogs()[1].endsWith("|csv"));
    QCOMPARE(host.proposed_names()[0], QString("desdobramento_17_dezenas.txt"));
    tab.copy_expansion();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(games_file_text(games)));
    QCOMPARE(host.statuses.back(), QString("136 jogos copiados para a área de transferência"));

    // A cancelled dialog writes nothing; what is no bet says why.
    tab.save_expansion();
    QCOMPARE(host.save_dialogs().size(), 3);
    tab.numbers_entry()->setText("1 2 3");
    tab.save_expansion();
    // Still 3: the bet is judged before a dialog opens, so a bad entry does not ask for a path.
    QCOMPARE(host.save_dialogs().size(), 3);
    QCOMPARE(host.boxes().size(), 1);
    QCOMPARE(host.boxes()[0].title, QString("Desdobramento"));
    QCOMPARE(host.boxes()[0].text, QString("Informe de 15 a 20 dezenas distintas de 1 a 25."));
  }

  void the_odds_table_follows_the_price() {
    TabHost host;
    OddsDialog dialog(host, host.base);
    QTableWidget* table = dialog.table();
    // Row r stands for a bet of 15 + r numbers, up to 20, so row 3 is the bet of 18.
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(table->columnCount(), 8);
    QCOMPARE(widget<QLineEdit>(dialog, "game_price")->text(), QString("3,50"));
    QCOMPARE(table->item(3, 0)->text(), QString("18"));
    QCOMPARE(table->item(3, 1)->text(), QString("816"));
    QCOMPARE(table->item(3, 2)->text(), QString("R$ 2.856,00"));
    // A bet of 16 numbers holds 16 games, and 15 numbers can be drawn from 25 in 3,268,760 ways:
    // 3,268,760 / 16 = 204,297.5. The last row costs 15,504 games × 3,50 = 54.264,00.
    QCOMPARE(table->item(1, 3)->text(), QString("1 em 204.297,5"));
    QCOMPARE(table->item(5, 2)->text(), QString("R$ 54.264,00"));

    widget<QLineEdit>(dialog, "game_price")->setText("3");
    QTest::keyClick(widget<QLineEdit>(dialog, "game_price"), Qt::Key_Return);
    QCOMPARE(host.base.game_price(), std::int64_t{300});
    QCOMPARE(widget<QLineEdit>(dialog, "game_price")->text(), QString("3,00"));
    QCOMPARE(table->item(3, 2)->text(), QString("R$ 2.448,00"));

    widget<QLineEdit>(dialog, "game_price")->setText("três reais");
    QTest::mouseClick(widget<QPushButton>(dialog, "apply_price"), Qt::LeftButton);
    QCOMPARE(host.boxes().size(), 1);
    QCOMPARE(host.boxes()[0].title, QString("Preço de um jogo"));
    // Text that is no amount leaves the price at 300 cents, and the entry goes back to showing the
    // price in force.
    QCOMPARE(host.base.game_price(), std::int64_t{300});
    QCOMPARE(widget<QLineEdit>(dialog, "game_price")->text(), QString("3,00"));
  }
};

QTEST_MAIN(CheckTabTest)
#include "check_tab_test.moc"
