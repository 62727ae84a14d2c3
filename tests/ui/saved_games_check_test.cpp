// The check of a saved-games file from the check tab: the draws chosen, one row per game and
// draw with the hits marked, the summary, the lines that are no games, and the errors.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "base/base_format.hpp"
#include "checking/games_check.hpp"
#include "support/host.hpp"
#include "ui/checking/saved_games_check.hpp"
#include "ui/widgets/theme.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// The base holds draws 2, 4 and 6, in that order. The error cases lean on its gaps: 5 and 7 are
// numbers with no draw behind them.
const std::string& BASE = THREE_DRAWS;

// Line 1 is draw 6 itself, line 2 no game, line 3 blank, line 4 the numbers 1 to 15.
const std::string GAMES =
    "01 02 04 05 06 07 10 12 15 16 17 19 21 23 25\n"
    "jogo da sorte\n"
    "\n"
    "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n";

// A check box over a temporary base and games file, with the games path already entered. Both
// files are written in the body, after host and box are built, so neither constructor can count on
// finding them.
struct Fixture {
  Fixture() : host(dir.path() + "/base.txt"), box(host, host.base) {
    write_text((dir.path() + "/base.txt").toStdString(), BASE);
    games = dir.path() + "/jogos.txt";
    write_text(games.toStdString(), GAMES);
    widget<QLineEdit>(box, "games_file")->setText(games);
  }

  QString cell(int row, int column) const {
    return box.table()->model()->index(row, column).data().toString();
  }
  // The recorded error boxes as "title|text", so a single string can be tested for its title at
  // the start and its message further on.
  QStringList errors() const {
    QStringList texts;
    for (const auto& call : host.dialogs.of_kind("error")) texts << call.title + "|" + call.text;
    return texts;
  }

  // Declared first because host takes a path inside it and box takes host. Destruction runs the
  // other way, so box and host are gone before the directory is removed.
  QTemporaryDir dir;
  QString games;
  TabHost host;
  SavedGamesCheck box;
};

// Pixels of exactly this colour inside the rectangle.
int pixels_of(const QImage& image, const QRect& rect, const QColor& colour) {
  int count = 0;
  // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= and not <.
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) count += image.pixelColor(x, y) == colour;
  }
  return count;
}

}  // namespace

class SavedGamesCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void the_last_draw_by_default_with_the_lines_that_are_no_games() {
    Fixture f;
    QVERIFY(widget<QRadioButton>(f.box, "games_last")->isChecked());
    f.box.check_saved_games();
    QVERIFY(f.errors().isEmpty());
    QCOMPARE(f.host.rereads, 1);

    QAbstractItemModel* model = f.box.table()->model();
    // Four lines hold two games and one draw is chosen, so 2 x 1 rows.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(),
             QString("15 dezenas (acertos em destaque)"));
    const QStringList first = {"1", "6", "2003-11-03", "15",
                               "01 02 04 05 06 07 10 12 15 16 17 19 21 23 25"};
    for (int c = 0; c < 5; ++c) QCOMPARE(f.cell(0, c), first[c]);
    QCOMPARE(f.cell(1, 0), QString("4"));
    QCOMPARE(f.cell(1, 3), QString("9"));
    // A prize tier stands out; a row below it does not.
    QVERIFY(model->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!model->index(1, 3).data(Qt::FontRole).isValid());

    // Index 2 is draw 6, the last of the base, which the default choice must pick.
    const GamesCheck expected = check_games(parse_games_text(GAMES), {parse_event_text(BASE)[2]});
    QCOMPARE(f.box.summary_label()->text(), QString::fromStdString(games_check_summary(expected)));
    QVERIFY(f.box.summary_label()->text().contains("Melhor jogo: linha 1, 15 acertos"));
    // isHidden and not isVisible: the box is not shown in this test, so isVisible would be false
    // whatever the check did.
    QVERIFY(!widget<QPlainTextEdit>(f.box, "games_invalid_lines")->isHidden());
    QVERIFY(widget<QPlainTextEdit>(f.box, "games_invalid_lines")
                ->toPlainText()
                .endsWith("\nLinha 2: não tem dezenas."));
  }

  // The bet has 18 numbers, so C(18,15) = 816 games. A game with 14 hits leaves out one drawn
  // number and takes one of the 3 others: 15 x 3 = 45. With 13 hits it is 105 x 3 = 315, with 12
  // it is 455 x 1.
  void a_bet_of_more_numbers_shows_its_games_per_tier() {
    Fixture f;
    // Draw 6 and three numbers more: its 816 games hold 1 of 15, 45 of 14, 315 of 13 and 455 of
    // 12 there.
    write_text(f.games.toStdString(),
               "01 02 03 04 05 06 07 08 10 12 15 16 17 19 21 23 25 24\n" + GAMES);
    // The file is read when the check runs, so rewriting it under the path already entered is
    // enough.
    f.box.check_saved_games();
    QVERIFY(f.errors().isEmpty());
    QAbstractItemModel* model = f.box.table()->model();
    QCOMPARE(model->columnCount(), 6);
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(),
             QString("Dezenas (acertos em destaque)"));
    QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QString("Jogos premiados por faixa"));
    QCOMPARE(f.cell(0, 3), QString("15"));
    // Typed as 25 24, shown in ascending order.
    QCOMPARE(f.cell(0, 4), QString("01 02 03 04 05 06 07 08 10 12 15 16 17 19 21 23 24 25"));
    QCOMPARE(f.cell(0, 5), QString("15: 1 • 14: 45 • 13: 315 • 12: 455"));
    // A game among the bets: its one game in its tier.
    QCOMPARE(f.cell(1, 5), QString("15: 1"));
    // 816 + 1 + 1 = 818 games. The second 15 is draw 6 played as a game; the numbers 1 to 15 have
    // 9 hits and fall in no listed tier.
    QVERIFY(f.box.summary_label()->text().startsWith(
        "3 apostas conferidas (818 jogos) contra 1 concurso • 11 acertos: 0 • 12: 455 • 13: 315 • "
        "14: 45 • 15: 2"));
  }

  void a_range_gives_one_row_per_game_and_draw_game_by_game() {
    Fixture f;
    // Typing a number chooses its option.
    QTest::keyClicks(widget<QLineEdit>(f.box, "games_from"), "2");
    // Both ends are included, and the numbers between them that have no draw, 3 and 5, are passed
    // over without an error.
    QTest::keyClicks(widget<QLineEdit>(f.box, "games_to"), "6");
    QVERIFY(widget<QRadioButton>(f.box, "games_range")->isChecked());
    f.box.check_saved_games();
    QVERIFY(f.errors().isEmpty());

    const auto events = parse_event_text(BASE);
    const GamesCheck expected = check_games(parse_games_text(GAMES), events);
    QCOMPARE(f.box.table()->model()->rowCount(), 6);
    const QStringList lines = {"1", "1", "1", "4", "4", "4"};
    const QStringList draws = {"2", "4", "6", "2", "4", "6"};
    for (int r = 0; r < 6; ++r) {
      QCOMPARE(f.cell(r, 0), lines[r]);
      QCOMPARE(f.cell(r, 1), draws[r]);
      QCOMPARE(f.cell(r, 3), QString::number(expected.hits(r / 3, r % 3)));
    }
    QVERIFY(f.box.summary_label()->text().startsWith("2 jogos conferidos contra 3 concursos"));

    // One draw, typed.
    QTest::keyClicks(widget<QLineEdit>(f.box, "games_draw"), "4");
    QVERIFY(widget<QRadioButton>(f.box, "games_one")->isChecked());
    f.box.check_saved_games();
    QCOMPARE(f.box.table()->model()->rowCount(), 2);
    QCOMPARE(f.cell(1, 1), QString("4"));
  }

  // 700,000 games against the whole history are 2.7 billion pairs, more rows than an int counts:
  // the table lists the first million and says so; the totals count them all.
  void a_check_of_more_pairs_than_a_table_holds_lists_the_first() {
    auto check = std::make_shared<GamesCheck>();
    check->games.assign(700'000, parse_games_text(GAMES).games.front());
    const EventRecord draw = parse_event_text(BASE).front();
    // The masks run parallel to draws and games, index by index, so each list is given the length
    // of its partner.
    check->draws.assign(3822, draw);
    check->draw_masks.assign(3822, number_mask(draw.numbers));
    check->game_masks.assign(700'000, number_mask(check->games.front().bet.game()));
    GamesCheckModel model;
    model.set_check(check);
    QCOMPARE(model.rowCount(), 1'000'000);
    // With 3,822 rows per game, row 999,999 is draw index 2,457 of game 261, since 261 x 3,822 =
    // 997,542. The draws are copies of one record, so the expected number does not depend on that
    // sum.
    QCOMPARE(model.index(999'999, 1).data().toString(), QString::number(draw.event_number));
    QVERIFY(!model.index(1'000'000, 1).data().isValid());
  }

  void what_cannot_be_checked_is_said_and_the_last_result_stays() {
    Fixture f;
    f.box.check_saved_games();
    // The good result that must outlive the failures below: two rows and this summary.
    const QString summary = f.box.summary_label()->text();

    // Each case breaks one thing. In the range 6 to 2 both draws exist, so their order alone is at
    // fault; in 2 to 7 the order is right and the end is missing.
    const struct {
      QRadioButton* choice;
      QString draw, from, to, file;
      QString error;
    } cases[] = {
        {widget<QRadioButton>(f.box, "games_one"), "5", "", "", f.games,
         "O concurso 5 não está na base."},
        {widget<QRadioButton>(f.box, "games_range"), "", "6", "2", f.games,
         "O concurso inicial (6) não pode ser maior que o final (2)."},
        {widget<QRadioButton>(f.box, "games_range"), "", "2", "7", f.games,
         "O concurso 7 não está na base."},
        {widget<QRadioButton>(f.box, "games_one"), "", "", "", f.games, "Concurso: "},
        {widget<QRadioButton>(f.box, "games_last"), "", "", "", "",
         "Escolha o arquivo de jogos a conferir."},
        {widget<QRadioButton>(f.box, "games_last"), "", "", "", f.games + ".nada",
         f.games + ".nada"},
    };
    for (const auto& c : cases) {
      // The choice and all four entries are set anew in each round, so nothing carries over from
      // the case before.
      c.choice->setChecked(true);
      widget<QLineEdit>(f.box, "games_draw")->setText(c.draw);
      widget<QLineEdit>(f.box, "games_from")->setText(c.from);
      widget<QLineEdit>(f.box, "games_to")->setText(c.to);
      widget<QLineEdit>(f.box, "games_file")->setText(c.file);
      // Without this the boxes of earlier cases would add up and the count of one would fail.
      f.host.dialogs.calls.clear();
      f.box.check_saved_games();
      const QStringList errors = f.errors();
      QCOMPARE(errors.size(), 1);
      QVERIFY2(errors[0].startsWith("Conferir jogos salvos|"), qPrintable(errors[0]));
      QVERIFY2(errors[0].contains(c.error), qPrintable(errors[0]));
      QCOMPARE(f.box.table()->model()->rowCount(), 2);
      QCOMPARE(f.box.summary_label()->text(), summary);
    }

    std::filesystem::remove((f.dir.path() + "/base.txt").toStdString());
    // The choice and the file are made valid again, which leaves the deleted base as the one thing
    // that can fail.
    widget<QRadioButton>(f.box, "games_last")->setChecked(true);
    widget<QLineEdit>(f.box, "games_file")->setText(f.games);
    f.host.dialogs.calls.clear();
    f.box.check_saved_games();
    QCOMPARE(f.errors().size(), 1);
    QVERIFY(f.errors()[0].startsWith("Base TXT|"));
  }

  void the_file_comes_from_the_open_dialog() {
    Fixture f;
    widget<QLineEdit>(f.box, "games_file")->clear();
    // One answer is queued; the second call below finds none left, which counts as a cancelled
    // dialog.
    f.host.dialogs.answers << f.games;
    f.box.choose_games_file();
    QCOMPARE(widget<QLineEdit>(f.box, "games_file")->text(), f.games);
    QCOMPARE(f.host.dialogs.of_kind("open_file")[0].text,
             QString("Arquivo de texto (*.txt);;Todos os arquivos (*)"));
    f.box.choose_games_file();  // cancelled: the entry keeps its file
    QCOMPARE(widget<QLineEdit>(f.box, "games_file")->text(), f.games);
  }

  void hits_are_drawn_in_the_accent_colour() {
    Fixture f;
    f.box.resize(1000, 500);
    f.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.box));
    f.box.check_saved_games();
    QTableView* table = f.box.table();
    // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole table,
    // whose headers would shift the rows.
    const QImage image = table->viewport()->grab().toImage();
    const int numbers = GamesCheckModel::NUMBERS_COLUMN;
    const QRect all_hits = table->visualRect(table->model()->index(0, numbers));
    const QRect some_hits = table->visualRect(table->model()->index(1, numbers));
    // Every number of line 1 is a hit; line 4 has hits and misses.
    QVERIFY(pixels_of(image, all_hits, QColor(MAGENTA)) > 100);
    QCOMPARE(pixels_of(image, all_hits, QColor(TEXT)), 0);
    QVERIFY(pixels_of(image, some_hits, QColor(MAGENTA)) > 50);
    QVERIFY(pixels_of(image, some_hits, QColor(TEXT)) > 10);
  }
};

QTEST_MAIN(SavedGamesCheckTest)
#include "saved_games_check_test.moc"
