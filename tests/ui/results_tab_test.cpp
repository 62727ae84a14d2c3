/*
 * Fills a ResultsTab with made-up score records and checks what comes out of it: table cells,
 * details windows, text and CSV files, printed pages and the clipboard. Two orders run through the
 * tests: the ranking, which is the order of the record list, and the order shown after a sort.
 * Saving keeps the ranking, while the CSV export, copying and the details follow the table.
 * TabHost stands in for the dialogs and records the boxes and status lines; a name put in
 * save_answers before the call is the file chosen, and with none waiting the dialog counts as
 * cancelled.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

#include "generation/results_csv.hpp"
#include "generation/results_text.hpp"
#include "support/host.hpp"
#include "ui/results/details_window.hpp"
#include "ui/results/results_tab.hpp"
#include "ui/widgets/theme.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;
using dezamar::test::open_details_windows;

namespace {

// The seed shifts the fifteen consecutive numbers by seed % 11, so they run from 1–15 at seed 0 to
// 11–25 at seed 10 and then start over. The index falls by 0.5 a seed (90.0, 89.5, 89.0), so
// records made in seed order are already ranked. The sum also differs for each seed but is not the
// sum of the numbers: seed 0 has 195, while 1 to 15 add up to 120.
ScoreRecord make_record(int seed) {
  ScoreRecord record;
  for (int i = 0; i < 15; ++i) record.numbers[i] = i + 1 + seed % 11;
  record.final_index = 90.0 - seed * 0.5;
  record.lunar_score = 40.125;
  record.lunar_occurrence = 0.0;
  record.first_step = 1.5;
  record.second_step = 2.25;
  record.third_step = 3.0;
  record.odd_quantity = 7;
  record.repeated_quantity = 9;
  record.rule_11_22 = "11 e 22 juntos";
  record.force = 11;
  record.force_percentage = 12.5;
  record.group_sum = 195 + seed;
  record.quadrants = {5, 0, 5, 0, 5};
  record.stayed = {1, 2, 3};
  record.exited = {4};
  record.entered = {25};
  record.phase = "Lua Cheia";
  record.sidereal_name = "Setor sideral 4";
  record.sidereal_hour = 13.0;
  return record;
}

// Row n of the ranking is make_record(n), so a longer list begins with the same records as a
// shorter one.
Results make_results(int count) {
  auto records = std::make_shared<std::vector<ScoreRecord>>();
  for (int i = 0; i < count; ++i) records->push_back(make_record(i));
  return records;
}

// A heading as one line (a narrow column shows it on two).
QString heading(const QAbstractItemModel* model, int section) {
  return model->headerData(section, Qt::Horizontal).toString().replace('\n', ' ');
}

// The position is relative to the header's viewport, which receives the click. Ten pixels in from
// the left keeps it off the section's edge, where a press would start a resize.
void click_heading(QTableView* table, int section) {
  QHeaderView* header = table->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(section) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Goes through the table's own model, so the texts come in the order shown and not in that of the
// ranking.
QStringList column_texts(QTableView* table, int column) {
  QStringList texts;
  for (int row = 0; row < table->model()->rowCount(); ++row) {
    texts << table->model()->index(row, column).data().toString();
  }
  return texts;
}

// Scores and sums whose texts sort otherwise than their numbers ("9.50" after "10.25").
Results unevenly_scored() {
  auto records = std::make_shared<std::vector<ScoreRecord>>();
  // As texts these would sort "10.25", "100.00", "9.50", "9.50". The two equal values are there to
  // show how ties are ordered.
  const double indexes[] = {100.0, 10.25, 9.5, 9.5};
  // As texts these would sort "195", "200", "95", "99", and the numeric order also differs from
  // the ranking.
  const int sums[] = {95, 195, 99, 200};
  for (int i = 0; i < 4; ++i) {
    ScoreRecord record = make_record(i);
    record.final_index = indexes[i];
    record.group_sum = sums[i];
    records->push_back(record);
  }
  return records;
}

// Takes the row as shown, not its place in the ranking. The single click comes first to select the
// row, since the details open nothing without a selection.
void double_click_row(ResultsTab& tab, int row) {
  QTableView* table = tab.table();
  const QRect rect = table->visualRect(table->model()->index(row, 8));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

// Rows are positions as shown. The range has to span all fifteen columns, 0 to 14, because
// selectedRows() lists only rows selected in full. Any earlier selection is dropped.
void select_rows(ResultsTab& tab, std::initializer_list<int> rows) {
  QItemSelection selection;
  for (int row : rows) {
    const QModelIndex first = tab.table()->model()->index(row, 0);
    selection.select(first, first.siblingAtColumn(14));
  }
  tab.table()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace

class ResultsTabTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this after each test function. Details windows can outlive their tab, so one left
  // open would be counted by the next test; deleting them directly avoids waiting for the event
  // loop.
  void cleanup() {
    for (DetailsWindow* window : open_details_windows()) delete window;
  }

  void starts_empty_with_the_columns_of_the_results() {
    TabHost host;
    ResultsTab tab(host);
    QCOMPARE(tab.summary_label()->text(), QString("Nenhum evento foi gerado."));
    QAbstractItemModel* model = tab.table()->model();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 15);
    QCOMPARE(heading(model, 0), QString("Posição"));
    QCOMPARE(heading(model, 14), QString("Quadrantes 1–5"));
  }

  void rows_show_the_core_cells_in_rank_order() {
    TabHost host;
    ResultsTab tab(host);
    const Results records = make_results(3);
    tab.show_results(records, "resumo");
    QCOMPARE(tab.summary_label()->text(), QString("resumo"));
    QAbstractItemModel* model = tab.table()->model();
    QCOMPARE(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
      // The position passed in starts at 1, while the identifier checked below is the zero-based
      // index into the records.
      const auto cells = result_cells((*records)[row], row + 1);
      for (int column = 0; column < 15; ++column) {
        QCOMPARE(model->index(row, column).data().toString(),
                 QString::fromStdString(cells[column]));
      }
      QCOMPARE(model->index(row, 0).data(ResultsModel::IdentifierRole).toString(),
               QString::number(row));
    }
    QCOMPARE(model->index(0, 0).data().toString(), QString("1"));
    QCOMPARE(model->index(0, 4).data().toString(), QString("0.00%"));
    QCOMPARE(model->index(0, 14).data().toString(), QString("5-0-5-0-5"));
    QCOMPARE(model->index(0, 8).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // A later run replaces every row.
    tab.show_results(make_results(1), "outro");
    // Reads the model pointer taken before the first run, so show_results must refill that model
    // rather than give the table another.
    QCOMPARE(model->rowCount(), 1);
  }

  void double_click_opens_the_details_of_the_row_and_they_outlive_a_later_run() {
    TabHost host;
    ResultsTab tab(host);
    tab.resize(1400, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    const Results first = make_results(3);
    tab.show_results(first, "resumo");

    double_click_row(tab, 0);
    QTRY_COMPARE(open_details_windows().size(), 1);
    DetailsWindow* best = open_details_windows().front();
    QCOMPARE(best->windowTitle(), QString("Detalhes do evento gerado"));
    QCOMPARE(best->size(), QSize(780, 650));
    QVERIFY(widget<QPlainTextEdit>(*best, "details_text")->isReadOnly());
    const QString best_text = QString::fromStdString(details_text((*first)[0]));
    QCOMPARE(widget<QPlainTextEdit>(*best, "details_text")->toPlainText(), best_text);

    // Another row opens a second window beside the first instead of reusing it.
    double_click_row(tab, 2);
    QTRY_COMPARE(open_details_windows().size(), 2);

    tab.show_results(make_results(5), "outro");
    QCOMPARE(widget<QPlainTextEdit>(*best, "details_text")->toPlainText(), best_text);
  }

  void a_heading_sorts_numbers_as_numbers_and_the_saved_file_keeps_the_ranking() {
    TabHost host;
    ResultsTab tab(host);
    tab.resize(1000, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    const Results records = unevenly_scored();
    tab.show_results(records, "resumo");
    QTableView* table = tab.table();
    QAbstractItemModel* shown = table->model();

    click_heading(table, 13);  // "Soma"
    // The first click on a heading sorts upwards and the second downwards, with the arrow added to
    // the heading's text.
    QCOMPARE(column_texts(table, 13), QStringList({"95", "99", "195", "200"}));
    QCOMPARE(heading(shown, 13), QString("Soma ▲"));
    click_heading(table, 13);
    QCOMPARE(column_texts(table, 13), QStringList({"200", "195", "99", "95"}));
    QCOMPARE(heading(shown, 13), QString("Soma ▼"));
    // Equal scores keep their ranking order, whatever order the rows were shown in before.
    click_heading(table, 1);  // "Índice final"
    QCOMPARE(column_texts(table, 1), QStringList({"9.50", "9.50", "10.25", "100.00"}));
    // Before this click the rows stood at positions 4, 2, 3, 1, by falling sum. A sort that merely
    // kept tied rows as they stood would give 4 before 3; the ranking demands 3 before 4.
    QCOMPARE(column_texts(table, 0), QStringList({"3", "4", "2", "1"}));
    QCOMPARE(heading(shown, 13), QString("Soma"));
    // The mark stays with the last word of its heading, which may take two lines.
    QVERIFY(table->columnWidth(1) >= heading_width("final ▲"));

    // The details follow the row shown; the file keeps the ranking order.
    double_click_row(tab, 3);
    // The fourth row shown is now the 100.00 record, first in the ranking, so the details expected
    // are those of index 0.
    QTRY_COMPARE(open_details_windows().size(), 1);
    QCOMPARE(widget<QPlainTextEdit>(*open_details_windows().front(), "details_text")->toPlainText(),
             QString::fromStdString(details_text((*records)[0])));
    QTemporaryDir dir;
    host.save_answers << dir.path() + "/jogos.txt";
    tab.save_generated_games();
    // The table is sorted by rising score at this point, yet the file has to begin with the best
    // game.
    QCOMPARE(read_text((dir.path() + "/jogos.txt").toStdString()), saved_games_text(*records));

    // A new run shows its ranking from the top left corner.
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    table->scrollToBottom();
    // Makes sure the table really was scrolled sideways; otherwise the zero checked after the new
    // run would prove nothing.
    QVERIFY(table->horizontalScrollBar()->value() > 0);
    tab.show_results(make_results(60), "outro");
    // The new run also drops the sort chosen by the user, and the next check finds the heading
    // without its arrow.
    QCOMPARE(column_texts(table, 0).mid(0, 3), QStringList({"1", "2", "3"}));
    QCOMPARE(heading(shown, 1), QString("Índice final"));
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    QCOMPARE(table->verticalScrollBar()->value(), 0);
  }

  void enter_on_a_row_opens_its_details() {
    TabHost host;
    ResultsTab tab(host);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    const Results records = make_results(3);
    tab.show_results(records, "resumo");
    tab.table()->selectRow(2);
    // Qt::Key_Enter with the keypad modifier is the Enter of the numeric keypad; the main key
    // would be Qt::Key_Return.
    QTest::keyClick(tab.table(), Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(open_details_windows().size(), 1);
    QCOMPARE(widget<QPlainTextEdit>(*open_details_windows().front(), "details_text")->toPlainText(),
             QString::fromStdString(details_text((*records)[2])));
  }

  void the_columns_share_the_width_of_the_table() {
    TabHost host;
    ResultsTab tab(host);
    tab.show_results(make_results(60), "resumo");
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QTableView* table = tab.table();
    QHeaderView* header = table->horizontalHeader();
    // Looks at the first row only and returns the texts that do not fit, so a failed comparison
    // names them. A text 40 px wide needs a column of at least 46.
    const auto cut_cells = [table] {
      QStringList cut;
      for (int c = 0; c < table->model()->columnCount(); ++c) {
        const QString text = table->model()->index(0, c).data().toString();
        // The delegate's margin is 3 px on each side.
        if (table->fontMetrics().horizontalAdvance(text) + 6 > table->columnWidth(c)) cut << text;
      }
      return cut.join(", ");
    };
    // Wide: the columns fill the table, each at least as wide as it was drawn, with no scroll bar
    // for nothing.
    tab.resize(2600, 400);
    // Lets the resize and the layout that follows it take effect before the widths are read.
    QApplication::processEvents();
    // The header's length is the sum of its columns. It is compared with the viewport and not the
    // table, because a vertical scroll bar takes its width from the table.
    QCOMPARE(header->length(), table->viewport()->width());
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    for (std::size_t c = 0; c < RESULT_COLUMNS.size(); ++c) {
      QVERIFY(table->columnWidth(static_cast<int>(c)) >= RESULT_COLUMNS[c].width);
    }
    // The window's first size: the headings take two lines, no cell is cut and nothing scrolls
    // sideways.
    tab.resize(1440, 400);
    QApplication::processEvents();
    QVERIFY2(header->length() <= table->viewport()->width(),
             qPrintable(QString("%1 > %2").arg(header->length()).arg(table->viewport()->width())));
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QCOMPARE(cut_cells(), QString());
    // Narrower than the cells need, it scrolls rather than cutting them.
    tab.resize(900, 400);
    QApplication::processEvents();
    // Confirms that this width is too small for the columns, so the check for cut cells below is
    // made while the table scrolls.
    QVERIFY(header->length() > table->viewport()->width());
    QCOMPARE(cut_cells(), QString());
  }

  void double_click_without_a_selection_does_nothing() {
    TabHost host;
    ResultsTab tab(host);
    tab.show_results(make_results(2), "resumo");
    // Called directly because a real double-click would select a row first.
    tab.show_result_details();
    QCOMPARE(open_details_windows().size(), 0);
  }

  void save_writes_every_game_and_a_cancel_writes_nothing() {
    TabHost host;
    ResultsTab tab(host);
    const Results records = make_results(5000);
    tab.show_results(records, "resumo");
    QTemporaryDir dir;

    // Cancelled: no file, no box.
    tab.save_generated_games();
    // Each dialog is recorded as title, file filters and default extension, joined by "|".
    QCOMPARE(host.save_dialogs(),
             QStringList{"Salvar jogos gerados|Arquivo de texto (*.txt);;Todos os arquivos "
                         "(*)|txt"});
    QVERIFY(host.boxes().isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());

    // A name without extension gets ".txt"; a second save replaces the first.
    const std::filesystem::path saved = (dir.path() + "/jogos.txt").toStdString();
    // The old file is longer than the new text, so a save that wrote over it without truncating
    // would leave some of the x's behind.
    write_text(saved, std::string(300000, 'x'));
    host.save_answers << dir.path() + "/jogos";
    tab.save_generated_games();
    const std::string text = read_text(saved);
    // That is 45 bytes a game for 5000 games, and less than the 300000 bytes put there before.
    QCOMPARE(text.size(), std::size_t(225000));
    QCOMPARE(text, saved_games_text(*records));
    QCOMPARE(host.boxes().size(), 1);
    QCOMPARE(host.boxes()[0].title, QString("Jogos salvos"));
    QCOMPARE(host.boxes()[0].text, QString("5000 jogos foram salvos com sucesso."));
  }

  void a_file_that_cannot_be_written_shows_the_system_error() {
    TabHost host;
    ResultsTab tab(host);
    tab.show_results(make_results(2), "resumo");
    QTemporaryDir dir;
    // The folder "sem" does not exist, so the file cannot be opened for writing.
    host.save_answers << dir.path() + "/sem/pasta.txt";
    tab.save_generated_games();
    QCOMPARE(host.boxes().size(), 1);
    QCOMPARE(host.boxes()[0].kind, QString("error"));
    QCOMPARE(host.boxes()[0].title, QString("Erro ao salvar"));
    // The wording comes from the system and varies, so the test asks only for some text.
    QVERIFY(!host.boxes()[0].text.isEmpty());
    QCOMPARE(tab.table()->model()->rowCount(), 2);
  }

  void export_writes_the_table_as_csv() {
    TabHost host;
    ResultsTab tab(host);
    const Results records = make_results(3);
    tab.show_results(records, "resumo");
    QTemporaryDir dir;

    tab.export_results();  // cancelled
    QCOMPARE(host.save_dialogs(),
             QStringList{"Exportar jogos gerados|Planilha CSV (*.csv);;Todos os arquivos (*)|csv"});
    QVERIFY(host.boxes().isEmpty());

    host.save_answers << dir.path() + "/jogos";
    tab.export_results();
    const std::string csv = read_text((dir.path() + "/jogos.csv").toStdString());
    QCOMPARE(csv, results_csv_text(*records));
    // Success goes to the status line, not to a box.
    QVERIFY(host.boxes().isEmpty());
    QCOMPARE(
        host.statuses.back(),
        QString("3 jogos exportados para %1, na ordem da tabela.").arg(dir.path() + "/jogos.csv"));
    // This run was shown without a third argument to show_results, and the proposed name then
    // carries 0.
    QCOMPARE(host.proposed_names().back(), QString("jogos_concurso_0.csv"));

    // The file follows the table's sort, as Ctrl+C does.
    tab.table()->sortByColumn(1, Qt::AscendingOrder);
    host.save_answers << dir.path() + "/ordem.csv";
    tab.export_results();
    // Sorting by rising index turns the list round exactly, because make_record lowers the index
    // at each step.
    std::vector<ScoreRecord> reversed(records->rbegin(), records->rend());
    QCOMPARE(read_text((dir.path() + "/ordem.csv").toStdString()), results_csv_text(reversed));

    host.save_answers << dir.path() + "/sem/pasta.csv";
    tab.export_results();
    // A single box in all: the cancelled export and the two that succeeded opened none.
    QCOMPARE(host.boxes().size(), 1);
    QCOMPARE(host.boxes()[0].title, QString("Erro ao exportar"));
  }

  void neither_save_nor_export_replaces_the_loaded_base() {
    QTemporaryDir dir;
    const std::filesystem::path base = (dir.path() + "/base.txt").toStdString();
    const std::string history = "1: \"2024-01-01\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n";
    write_text(base, history);
    // The host is given this path as its loaded base, which is what both writers compare the
    // chosen name with.
    TabHost host(dir.path() + "/base.txt");
    ResultsTab tab(host);
    tab.show_results(make_results(3), "resumo");
    host.save_answers << dir.path() + "/base.txt";
    tab.save_generated_games();
    host.save_answers << dir.path() + "/base.txt";
    tab.export_results();
    QCOMPARE(host.boxes().size(), 2);
    QCOMPARE(host.boxes()[0].title, QString("Erro ao salvar"));
    QCOMPARE(host.boxes()[1].title, QString("Erro ao exportar"));
    for (const auto& box : host.boxes()) {
      QCOMPARE(box.text, QString("Este arquivo é a base de eventos; escolha outro nome."));
    }
    // The refusal has to come before the file is opened for writing, as opening it could already
    // have emptied the base.
    QCOMPARE(read_text(base), history);
  }

  void print_lays_the_games_on_a4_pages_through_the_print_dialog() {
    TabHost host;
    ResultsTab tab(host);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("jogos.pdf");

    // Cancelled: nothing printed.
    tab.show_results(make_results(50), "resumo", 3823, dezamar::test::ymd(2026, 11, 6));
    tab.print_results();
    // The dialog was opened once even though nothing was printed, so the missing file is due to
    // the cancel and not to a skipped call.
    QCOMPARE(host.dialogs.of_kind("printer").size(), 1);
    QVERIFY(!QFile::exists(pdf));

    // The first page holds the title block and fewer games than the others.
    const struct {
      int games;
      // The pair 34 and 35 marks the edge of the first page. With 34 games there, 5000 leave 4966
      // for the rest; at 37 a page that takes 135 more pages, 136 in all. A change of font,
      // margins or title block can move these numbers.
      int pages;
    } cases[] = {{1, 1}, {34, 1}, {35, 2}, {50, 2}, {5000, 136}};
    for (const auto& c : cases) {
      tab.show_results(make_results(c.games), "resumo", 3823, dezamar::test::ymd(2026, 11, 6));
      QPageLayout offered;
      // Plays the user of the print dialog: notes the page layout offered, then has the printer
      // write a PDF. It captures a local of this pass by reference, so it must be called before
      // print_results returns, and each pass installs its own.
      host.dialogs.printer_answer = [&](QPrinter& printer) {
        offered = printer.pageLayout();
        return test::print_to_pdf(pdf)(printer);
      };
      tab.print_results();
      QCOMPARE(offered.pageSize().id(), QPageSize::A4);
      QCOMPARE(offered.orientation(), QPageLayout::Portrait);
      const QByteArray bytes = test::read_all(pdf);
      QVERIFY(bytes.startsWith("%PDF"));
      QCOMPARE(test::pdf_page_count(bytes), c.pages);
      // The cases with one game and one page check the singular words, the larger ones the plural.
      QCOMPARE(host.statuses.last(), QString("%1 %2 enviados para impressão em %3 %4.")
                                         .arg(c.games)
                                         .arg(c.games == 1 ? "jogo" : "jogos")
                                         .arg(c.pages)
                                         .arg(c.pages == 1 ? "página" : "páginas"));
    }
    QVERIFY(host.dialogs.of_kind("error").isEmpty());
  }

  void ctrl_c_and_the_row_menu_copy_games_as_saved_games_lines() {
    TabHost host;
    ResultsTab tab(host);
    tab.resize(1400, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    const Results records = make_results(4);
    tab.show_results(records, "resumo");
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Ctrl+C: the selected rows, in table order, whatever order they were picked in.
    select_rows(tab, {2, 0});
    // Emptied first, so a copy that does nothing cannot pass on text left from elsewhere.
    clipboard->clear();
    QTest::keyClick(tab.table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text().toStdString(), saved_games_text({(*records)[0], (*records)[2]}));
    // Sorted the other way, the first row shown is the last game, and copies as such.
    tab.table()->sortByColumn(0, Qt::DescendingOrder);
    select_rows(tab, {0, 1});
    QTest::keyClick(tab.table(), Qt::Key_C, Qt::ControlModifier);
    // With the positions falling, rows 0 and 1 as shown are the records at indexes 3 and 2, and
    // they are copied in that order.
    QCOMPARE(clipboard->text().toStdString(), saved_games_text({(*records)[3], (*records)[2]}));
    // Column -1 takes the sort away, which brings the ranking order back for the checks below.
    tab.table()->sortByColumn(-1, Qt::AscendingOrder);
    // Selects the first row so that the right-click on the fourth falls outside the selection.
    select_rows(tab, {0});

    // A right-click outside the selection picks its row and offers the row's actions.
    QTableView* table = tab.table();
    const QPoint at = table->visualRect(table->model()->index(3, 8)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    // The menu has to open without blocking: if it ran its own event loop, sendEvent above would
    // not return until it was closed.
    QTRY_VERIFY(widget<QMenu>(tab, "results_row_menu")->isVisible());
    QStringList texts;
    for (QAction* action : widget<QMenu>(tab, "results_row_menu")->actions())
      texts << action->text();
    QCOMPARE(texts, (QStringList{"Copiar jogo", "Abrir detalhes"}));
    widget<QMenu>(tab, "results_row_menu")->hide();
    // One row in all: the right-click replaced the selection of the first row instead of adding to
    // it.
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    // The actions are triggered with the menu already hidden, so they work on the selected row and
    // not on the menu's state.
    widget<QAction>(tab, "results_copy")->trigger();
    QCOMPARE(clipboard->text().toStdString(), saved_games_text({(*records)[3]}));
    widget<QAction>(tab, "results_details")->trigger();
    QTRY_COMPARE(open_details_windows().size(), 1);
    QCOMPARE(widget<QPlainTextEdit>(*open_details_windows().front(), "details_text")->toPlainText(),
             QString::fromStdString(details_text((*records)[3])));
  }
};

QTEST_MAIN(ResultsTabTest)
#include "results_tab_test.moc"
