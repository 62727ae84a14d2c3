// The whole window walked as a keyboard and a screen reader walk it, on every tab: Tab and
// Shift+Tab visit the same controls in opposite orders and leave every table, and every control
// that takes the focus has a name to announce. New tabs and boxes are covered as they come.
#include <QAbstractBarSeries>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QValueAxis>

#include "support/app.hpp"
#include "ui/charts/chart_panel.hpp"
#include "ui/results/generation_bar.hpp"
#include "ui/widgets/theme.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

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

struct ShownWindow {
  ShownWindow() {
    base = fixture.write_base("base.txt", small_history(40));
    fixture.write_settings(base);
    app = fixture.make_app();
    base_of(*app).load_base();
    app->resize(1480, 920);
    app->show();
    QApplication::setActiveWindow(app.get());
    if (!QTest::qWaitForWindowActive(app.get())) qFatal("the window did not become active");
  }
  QTabWidget* notebook() const { return widget<QTabWidget>(*app, "notebook"); }

  // Rows in every table: a run, a check, a games file checked, a short walk.
  void fill_tables() {
    EnginesForTest::generate(three_games);
    widget<QPushButton>(*app, "generate_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        widget<QAbstractItemView>(*app, "results_tree")->model()->rowCount() > 0, 30000);
    widget<QLineEdit>(*app, "check_numbers")->setText("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    widget<QPushButton>(*app, "check_button")->click();
    const QString games = fixture.path("jogos.txt");
    write_all(games, "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n");
    widget<QLineEdit>(*app, "games_file")->setText(games);
    widget<QPushButton>(*app, "games_check_button")->click();
    widget<QLineEdit>(*app, "validation_last")->setText("2");
    widget<QPushButton>(*app, "validation_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        widget<QAbstractItemView>(*app, "validation_table")->model()->rowCount() > 0, 60000);
    QApplication::processEvents();
  }

  Fixture fixture;
  QString base;
  std::unique_ptr<App> app;
};

QString describe(const QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  return QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

// Tab (or Shift+Tab) from `start` until the focus comes back to it, or 400 presses.
QList<QWidget*> walk(QWidget* start, bool forward) {
  start->setFocus(Qt::TabFocusReason);
  QList<QWidget*> seen{start};
  for (int press = 0; press < 400; ++press) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
    QWidget* next = QApplication::focusWidget();
    if (next == start) return seen;
    if (seen.contains(next)) {
      qWarning("Tab came back to %s before its start", qPrintable(describe(next)));
      return seen;
    }
    seen.append(next);
  }
  return seen;
}

// The radio buttons that share `radio`'s group: its QButtonGroup, or its parent's auto-exclusive
// radio buttons.
QList<QRadioButton*> group_of(QRadioButton* radio) {
  QList<QRadioButton*> group;
  if (QButtonGroup* buttons = radio->group()) {
    for (QAbstractButton* b : buttons->buttons()) {
      if (auto* r = qobject_cast<QRadioButton*>(b)) group.append(r);
    }
    return group;
  }
  for (QRadioButton* r :
       radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    if (r->autoExclusive()) group.append(r);
  }
  return group;
}

// The controls of `page` a keyboard user must reach: every shown, enabled one that takes Tab;
// of a group of radio buttons the checked one (the arrows move inside the group), or the first
// while none is checked.
QList<QWidget*> must_reach(QWidget* page) {
  QList<QWidget*> stops;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page) || !w->isEnabled() || w->focusProxy()) continue;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      const QList<QRadioButton*> group = group_of(radio);
      QRadioButton* entry = group.front();
      for (QRadioButton* r : group) {
        if (r->isChecked()) entry = r;
      }
      if (radio == entry) stops.append(w);
      continue;
    }
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    stops.append(w);
  }
  return stops;
}

// The letter after a lone "&" in `text`, lower case; none when it has no mnemonic.
QChar mnemonic_of(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// Every Alt letter that the window answers as it stands: its buttons, radio and check buttons,
// labels with a buddy and tabs that are shown, each letter with what it belongs to.
QMultiMap<QChar, QString> shown_mnemonics(QWidget* window) {
  QMultiMap<QChar, QString> letters;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QStringList texts;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      texts << button->text();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->buddy()) texts << label->text();
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int t = 0; t < tabs->count(); ++t) texts << tabs->tabText(t);
    }
    for (const QString& text : texts) {
      const QChar letter = mnemonic_of(text);
      if (!letter.isNull()) letters.insert(letter, QString(text).remove('&'));
    }
  }
  return letters;
}

// The shown push buttons and tabs of `window` with a text but no Alt letter. Left out on purpose:
// the number toggles of a grid of numbers (twenty-five numbers cannot each take a letter; Tab and
// the arrows reach them), and the bottom bar's "Cancelar", which is shown beside every page and
// answers Esc: each letter of its text belongs to a field of some page; and the main tabs, shown
// beside every page too, which answer Ctrl+1 to Ctrl+7 (every letter of their titles is taken).
QStringList without_mnemonic(QWidget* window) {
  static const QRegularExpression number(QStringLiteral("^\\d+$"));
  QStringList missing;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QStringList texts;
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      if (button->objectName() != "cancel_generation_button") texts << button->text();
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      if (tabs->parentWidget()->objectName() == "notebook") continue;
      for (int t = 0; t < tabs->count(); ++t) texts << tabs->tabText(t);
    }
    for (const QString& text : texts) {
      if (text.trimmed().isEmpty() || number.match(text).hasMatch()) continue;
      if (mnemonic_of(text).isNull()) missing << describe(w) + " \"" + text + "\"";
    }
  }
  return missing;
}

QString spoken_name(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

}  // namespace

class WindowWalkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void tab_and_shift_tab_visit_every_control_of_every_tab_in_opposite_orders() {
    ShownWindow w;
    w.fill_tables();
    QTabWidget* notebook = w.notebook();
    for (int tab = 0; tab < notebook->count(); ++tab) {
      notebook->setCurrentIndex(tab);
      QApplication::processEvents();
      const QString tab_name = notebook->tabText(tab);
      QWidget* page = notebook->widget(tab);
      // Inner tabs: each of their pages too.
      QList<QTabWidget*> inner = page->findChildren<QTabWidget*>();
      const int inner_pages = inner.isEmpty() ? 1 : inner.front()->count();
      for (int p = 0; p < inner_pages; ++p) {
        if (!inner.isEmpty()) inner.front()->setCurrentIndex(p);
        QApplication::processEvents();
        const QString where =
            inner.isEmpty() ? tab_name : tab_name + " / " + inner.front()->tabText(p);
        const QList<QWidget*> forward = walk(notebook->tabBar(), true);
        const QList<QWidget*> backward = walk(notebook->tabBar(), false);
        QList<QWidget*> reversed(backward.begin() + 1, backward.end());
        std::reverse(reversed.begin(), reversed.end());
        reversed.prepend(backward.front());
        QStringList f, b;
        for (QWidget* x : forward) f << describe(x);
        for (QWidget* x : reversed) b << describe(x);
        QVERIFY2(f == b,
                 qPrintable(where + "\nforward:  " + f.join(", ") + "\nbackward: " + b.join(", ")));
        for (QWidget* control : must_reach(page)) {
          QVERIFY2(forward.contains(control), qPrintable(where + ": Tab never reaches " +
                                                         describe(control) + "\n" + f.join(", ")));
        }
      }
    }
  }

  void the_figures_read_in_brazilian_numbers() {
    ShownWindow w;
    w.fill_tables();
    // Decimals after ",", thousands after ".", a small chance as "1 em N", never an exponent.
    const QRegularExpression number(
        QStringLiteral("^(\\d{1,3}(\\.\\d{3})*(,\\d+)?|1 em \\d{1,3}(\\.\\d{3})*)$"));
    int labels = 0;
    for (ChartPanel* panel : w.app->findChildren<ChartPanel*>()) {
      QChart* chart = panel->chart();
      QVERIFY(chart->localizeNumbers());
      QCOMPARE(chart->locale().name(), QString("pt_BR"));
      for (QAbstractAxis* axis : chart->axes()) {
        if (auto* values = qobject_cast<QValueAxis*>(axis)) {
          QVERIFY2(values->labelFormat() == "%.0f" || values->labelFormat() == "%.1f",
                   qPrintable(panel->objectName() + ": " + values->labelFormat()));
        }
      }
      for (QAbstractSeries* series : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
          QVERIFY(!bars->isLabelsVisible());
      }
      // The texts over the bars: the plain text items the chart draws over its plot.
      QStringList bar_texts;
      for (QGraphicsItem* item : chart->childItems())
        if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item))
          bar_texts.append(text->text());
      for (const QString& text : bar_texts) {
        QVERIFY2(number.match(text).hasMatch(), qPrintable(panel->objectName() + ": " + text));
        ++labels;
      }
    }
    QVERIFY(labels > 25 * 3);
    // The validation's own texts.
    const QString summary = widget<QLabel>(*w.app, "validation_summary")->text();
    QVERIFY2(summary.contains(QRegularExpression("\\d,\\d\\d%")), qPrintable(summary));
    QVERIFY2(!summary.contains(QRegularExpression("\\d\\.\\d\\d%|e-\\d")), qPrintable(summary));
    QCOMPARE(widget<QLabel>(*w.app, "validation_status")->text(),
             QString("Validação concluída: 2 concursos."));
    widget<QLineEdit>(*w.app, "validation_last")->setText("1");
    widget<QPushButton>(*w.app, "validation_button")->click();
    QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>(*w.app, "validation_status")->text(),
                              QString("Validação concluída: 1 concurso."), 60000);
    // A quantity beyond the base is said, not cut in silence.
    widget<QLineEdit>(*w.app, "validation_last")->setText("5000");
    widget<QPushButton>(*w.app, "validation_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        widget<QLabel>(*w.app, "validation_status")->text().startsWith("Validação concluída"),
        120000);
    QCOMPARE(
        widget<QLabel>(*w.app, "validation_status")->text(),
        QString("Validação concluída: 38 concursos. Pedidos 5.000 concursos: a base tem 38 com "
                "dois concursos antes deles, e todos foram validados."));
  }

  void the_check_tab_shows_every_level_at_the_smallest_window() {
    ShownWindow w;
    w.app->resize(1120, 720);
    w.notebook()->setCurrentIndex(3);
    widget<QLineEdit>(*w.app, "check_numbers")->setText("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    widget<QPushButton>(*w.app, "check_button")->click();
    QApplication::processEvents();
    auto* table = widget<QTableView>(*w.app, "check_tree");
    QCOMPARE(table->model()->rowCount(), 5);
    QWidget* page = w.notebook()->currentWidget();
    const QRect shown(page->mapToGlobal(QPoint(0, 0)), page->size());
    for (int row = 0; row < 5; ++row) {
      const QRect cell = table->visualRect(table->model()->index(row, 0));
      QVERIFY2(table->viewport()->rect().contains(cell), qPrintable(QString::number(row)));
      QVERIFY(shown.contains(QRect(table->viewport()->mapToGlobal(cell.topLeft()), cell.size())));
    }
    // Five games of the saved-games check fit under it, the page scrolling when it must.
    auto* games = widget<QTableView>(*w.app, "games_table");
    QVERIFY(games->viewport()->height() >= 5 * games->verticalHeader()->defaultSectionSize());
  }

  void each_alt_letter_belongs_to_one_control_of_what_is_shown() {
    ShownWindow w;
    w.fill_tables();
    QTabWidget* notebook = w.notebook();
    QStringList clashes;
    QStringList missing;
    for (int tab = 0; tab < notebook->count(); ++tab) {
      notebook->setCurrentIndex(tab);
      QList<QTabWidget*> inner = notebook->widget(tab)->findChildren<QTabWidget*>();
      const int inner_pages = inner.isEmpty() ? 1 : inner.front()->count();
      for (int p = 0; p < inner_pages; ++p) {
        if (!inner.isEmpty()) inner.front()->setCurrentIndex(p);
        QApplication::processEvents();
        missing << without_mnemonic(w.app.get());
        const QMultiMap<QChar, QString> letters = shown_mnemonics(w.app.get());
        for (const QChar letter : letters.uniqueKeys()) {
          if (letters.count(letter) < 2) continue;
          clashes << QStringLiteral("%1 / %2: Alt+%3 on %4")
                         .arg(notebook->tabText(tab),
                              inner.isEmpty() ? "" : inner.front()->tabText(p))
                         .arg(letter)
                         .arg(letters.values(letter).join(", "));
        }
      }
    }
    clashes.removeDuplicates();
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("\n")));
    // Every button and tab answers an Alt letter.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
  }

  void a_long_tooltip_wraps_and_keeps_its_text() {
    ShownWindow w;
    // The widget with the longest line of tooltip in the window.
    QWidget* holder = nullptr;
    qsizetype longest = 0;
    for (QWidget* candidate : w.app->findChildren<QWidget*>()) {
      if (!candidate->isVisible() || Qt::mightBeRichText(candidate->toolTip())) continue;
      for (const QString& line : candidate->toolTip().split('\n')) {
        if (line.size() > longest) {
          longest = line.size();
          holder = candidate;
        }
      }
    }
    QVERIFY(holder);
    const QString tip = holder->toolTip();
    QVERIFY2(longest > 120, qPrintable(tip));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), holder->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(holder, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), wrapped_tooltip(tip));
    QWidget* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "qtooltip_label" && top->isVisible()) shown = top;
    }
    QVERIFY(shown);
    QVERIFY2(shown->width() <= 90 * shown->fontMetrics().averageCharWidth(),
             qPrintable(QString::number(shown->width())));
    // The widget keeps its own text; a short tooltip shows as it is.
    QCOMPARE(holder->toolTip(), tip);
    QToolTip::hideText();
    auto* button = widget<QPushButton>(*w.app, "generate_button");
    QHelpEvent short_help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &short_help);
    QTRY_COMPARE(QToolTip::text(), button->toolTip());
  }

  void no_page_squeezes_its_controls_at_the_smallest_window() {
    ShownWindow w;
    w.app->resize(1120, 720);
    QTabWidget* notebook = w.notebook();
    QStringList squeezed;
    for (int tab = 0; tab < notebook->count(); ++tab) {
      notebook->setCurrentIndex(tab);
      QApplication::processEvents();
      // A button or an entry drawn lower than it needs overlaps its neighbours.
      for (QWidget* control : notebook->currentWidget()->findChildren<QWidget*>()) {
        if (!control->isVisible()) continue;
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control))
          continue;
        const int needs = std::max(control->minimumHeight(), control->minimumSizeHint().height());
        if (control->height() < needs) {
          squeezed << QStringLiteral("%1: %2 (%3 < %4)")
                          .arg(notebook->tabText(tab), describe(control))
                          .arg(control->height())
                          .arg(needs);
        }
      }
    }
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join("\n")));
  }

  void every_control_that_takes_the_focus_has_a_name() {
    ShownWindow w;
    w.fill_tables();
    QTabWidget* notebook = w.notebook();
    QStringList nameless;
    for (int tab = 0; tab < notebook->count(); ++tab) {
      notebook->setCurrentIndex(tab);
      QApplication::processEvents();
      for (QWidget* control : w.app->findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || control->focusProxy()) continue;
        if (!control->isVisible()) continue;
        if (spoken_name(control).trimmed().isEmpty()) nameless << describe(control);
      }
    }
    nameless.removeDuplicates();
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join("\n")));
  }
};

QTEST_MAIN(WindowWalkTest)
#include "window_walk_test.moc"
