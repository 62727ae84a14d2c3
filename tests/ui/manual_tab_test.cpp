/*
 * Checks the manual as its reader meets it: the text, its resistance to editing, its place beside
 * the update form and import box, and its scrolling. Each test builds its own TabHost and
 * ManualTab, the host first because the tab is constructed on it and must go before it. The tests
 * that send input or measure positions show the tab and wait until it is exposed, since layout and
 * focus are not settled earlier. The expected line counts and positions follow the manual's
 * wording, so an edit of the manual has to be carried over here.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include "support/host.hpp"
#include "ui/manual/manual_tab.hpp"
#include "ui/update/update_form.hpp"

using namespace dezamar::ui;
using namespace dezamar::test;

class ManualTabTest : public QObject {
  Q_OBJECT

 private slots:
  void the_manual_is_the_whole_text_from_first_to_last_character() {
    TabHost host;
    ManualTab tab(host, host.base);
    const QString text = widget<ManualView>(tab, "manual_text")->toPlainText();
    QCOMPARE(text.front(), QChar(u'Í'));
    QCOMPARE(text.back(), QChar(u'.'));
    QVERIFY(text.endsWith("mostra também número e data do concurso."));
    const QStringList lines = text.split('\n');
    // The manual of the filters of the game's numbers and of the statistics comes before the
    // checking of a game, which ends it.
    QCOMPARE(lines.size(), 76);
    // Counts the empty lines, which leaves 76 - 12 = 64 lines with text.
    QCOMPARE(lines.count(QString()), 12);
    QVERIFY(lines.contains("FILTROS DAS DEZENAS DO JOGO"));
    QVERIFY(lines.contains("ESTATÍSTICAS DAS DEZENAS"));
    // Indexes start at zero, so this is the fourth line. Fixing two headings by position catches a
    // line added in one place and dropped in another, which the total would miss.
    QCOMPARE(lines[3], QString("1ª ETAPA — FORÇA DE ENTRADA, PERMANÊNCIAS E SUBSTITUIÇÕES"));
    QCOMPARE(lines[37], QString("REGRA 11–22"));
    for (const QString& line : lines) QCOMPARE(line, line.trimmed());
  }

  void typing_or_pasting_into_the_manual_changes_nothing() {
    TabHost host;
    ManualTab tab(host, host.base);
    tab.resize(1400, 900);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ManualView* view = widget<ManualView>(tab, "manual_text");
    const QString before = view->toPlainText();
    QVERIFY(view->isReadOnly());
    view->setFocus();
    QTest::keyClicks(view, "abc");
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Return);
    // The clipboard needs text in it, or the two pastes would change nothing even in an editable
    // view.
    QApplication::clipboard()->setText("colado");
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    // Calls the slot directly, past the key handling, so the shortcut being ignored is not enough
    // to pass.
    view->paste();
    QCOMPARE(view->toPlainText(), before);
  }

  void the_view_is_38_lines_high_beside_the_update_form() {
    TabHost host;
    ManualTab tab(host, host.base);
    tab.resize(1400, 900);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ManualView* view = widget<ManualView>(tab, "manual_text");
    QVERIFY(view->height() >= view->fontMetrics().lineSpacing() * 38);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    auto* manual_box = tab.findChild<LabelledFrame*>("manual_box");
    QVERIFY(manual_box);
    QVERIFY(manual_box->isAncestorOf(view));
    QCOMPARE(manual_box->title_label()->text(), QString("Manual dos filtros"));
    UpdateForm* form = widget<UpdateForm>(tab, "update_form");
    QCOMPARE(form->title_label()->text(), QString("Incluir o evento real e atualizar a base"));
    // Side by side, the manual wider (3 : 2); the form over the import box, the two as high as
    // the manual.
    ImportBox* import = widget<ImportBox>(tab, "import_box");
    QCOMPARE(import->title_label()->text(), QString("Importar resultados"));
    QCOMPARE(manual_box->y(), form->y());
    // QRect::bottom() is y + height - 1: a form at 0 with height 100 ends at 99, so an import box
    // starting at 100 passes.
    QVERIFY(form->geometry().bottom() < import->y());
    QCOMPARE(import->geometry().bottom(), manual_box->geometry().bottom());
    QCOMPARE(import->x(), form->x());
    QVERIFY(manual_box->x() < form->x());
    QVERIFY(manual_box->width() > form->width());
  }

  void the_wheel_scrolls_the_manual_until_its_end() {
    TabHost host;
    ManualTab tab(host, host.base);
    tab.resize(900, 900);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ManualView* view = widget<ManualView>(tab, "manual_text");
    QScrollBar* bar = view->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);  // more text than 38 lines
    // Builds the event by hand and sends it to the viewport, where a scroll area receives its
    // wheel events. A delta of 120 is one notch, and a negative one scrolls down.
    const auto wheel = [view](int delta) {
      QWidget* target = view->viewport();
      const QPointF at(target->width() / 2.0, target->height() / 2.0);
      QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &event);
      return event.isAccepted();
    };
    wheel(-120);
    // One notch moves the bar by the configured number of lines, so the bar's unit is a line and
    // not a pixel.
    QCOMPARE(bar->value(), QApplication::wheelScrollLines());
    wheel(120);
    QCOMPARE(bar->value(), 0);
    const QString before = view->toPlainText();
    // At three lines a notch this asks for 300 steps; the bar has to stop at its maximum.
    for (int i = 0; i < 100; ++i) wheel(-120);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(view->toPlainText(), before);
  }
};

QTEST_MAIN(ManualTabTest)
#include "manual_tab_test.moc"
