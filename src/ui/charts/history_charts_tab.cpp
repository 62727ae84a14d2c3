/*
 * Shows the loaded history as charts on seven pages and redraws them whenever a base is loaded or
 * fails to load. The controller's signals lead to show_history(), which keeps the shared figures
 * in stats_ and then calls one drawing method after another; those read stats_ and show the
 * no-base text when it is null. Each chart method computes its figures from the events, passes
 * them to a ChartPanel as rows of values and sets the note below. The frequency chart also redraws
 * by itself when its choice of draws changes.
 */
#include "ui/charts/history_charts_tab.hpp"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "analysis/distributions.hpp"
#include "analysis/number_statistics.hpp"
#include "base/error.hpp"
#include "base/file_choice.hpp"
#include "base/format.hpp"
#include "base/typed_values.hpp"
#include "ui/charts/chart_panel.hpp"
#include "ui/charts/pair_heat_map.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

// The quantity the field starts with; it is shown, but takes effect once the last-draws choice is
// picked.
constexpr std::int64_t DEFAULT_FREQUENCY_DRAWS = 100;
// Ten bins of sums, each label readable at the window's smallest width.
constexpr int SUM_BIN_WIDTH = 15;
const QString NO_BASE = QStringLiteral("Nenhuma base carregada.");

// Labels "01" to "25" in rising order, so number n is category n - 1. Rows drawn over these labels
// must be filled from 1 upwards in the same way.
QStringList number_categories() {
  QStringList categories;
  for (int n = 1; n <= HIGHEST_NUMBER; ++n)
    categories.append(QString("%1").arg(n, 2, 10, QChar('0')));
  return categories;
}

QString draws_text(std::int64_t count) {
  return qs(count_text(count, "concurso", "concursos", Digits::grouped));
}

// One text per bar: whole counts grouped, shares with two decimals.
std::vector<QStringList> bar_texts(const std::vector<std::vector<double>>& values, int decimals) {
  // Keeps the shape of `values`, set by set, which is the shape label_bars() expects of its texts.
  std::vector<QStringList> texts;
  for (const std::vector<double>& set : values) {
    QStringList& set_texts = texts.emplace_back();
    for (double v : set) set_texts.append(qs(decimal_text(v, decimals)));
  }
  return texts;
}

// A distribution of the history beside chance, both in percent of the draws counted.
void draw_distribution(ChartPanel& panel, const Distribution& d, const QString& title,
                       const QString& x_title, const QString& y_title) {
  // Clearing comes first, since add_bars() adds to whatever the chart already holds.
  panel.clear(title);
  QStringList categories;
  // Row 0 is the history and row 1 is chance, in the order of the two names given below. A share
  // of 0.2 becomes 20, so both rows are in percent on one axis.
  std::vector<std::vector<double>> values(2);
  for (const DistributionBin& bin : d.bins) {
    categories.append(qs(bin_label(bin)));
    values[0].push_back(observed_share(d, bin) * 100);
    values[1].push_back(bin.chance * 100);
  }
  QBarSeries* bars = panel.add_bars(
      categories, {QStringLiteral("Histórico"), QStringLiteral("Acaso (distribuição exata)")},
      values, x_title, y_title);
  // Shares of the draws in percent, each with two decimals ("0,03", never "3e-02").
  panel.label_bars(bars, bar_texts(values, 2));
}

}  // namespace

HistoryChartsTab::HistoryChartsTab(ActionHost& host, BaseController& base, QWidget* parent)
    : QWidget(parent), host_(host), pages_(new QTabWidget) {
  setObjectName("charts_frame");
  setProperty("plain_frame", true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  pages_->setObjectName("charts_pages");
  layout->addWidget(pages_);

  // These five panels are pages in themselves; the frequency and pairs pages are built around
  // their content by the two _build methods.
  absence_ = new ChartPanel(host_, QStringLiteral("absence"));
  odd_ = new ChartPanel(host_, QStringLiteral("odd"));
  repeat_ = new ChartPanel(host_, QStringLiteral("repeat"));
  sum_ = new ChartPanel(host_, QStringLiteral("sum"));
  cycle_ = new ChartPanel(host_, QStringLiteral("cycle"));
  // The letters marked with & differ from one tab to the next, and from those of the frequency
  // page and the save button, because a letter used twice on screen makes its Alt shortcut
  // ambiguous.
  pages_->addTab(_build_frequency_page(), QStringLiteral("&Frequência das dezenas"));
  pages_->addTab(absence_, QStringLiteral("&Ausência atual"));
  pages_->addTab(odd_, QStringLiteral("Í&mpares"));
  pages_->addTab(repeat_, QStringLiteral("&Repetidas"));
  pages_->addTab(sum_, QStringLiteral("&Soma das dezenas"));
  pages_->addTab(cycle_, QStringLiteral("&Ciclo das dezenas"));
  pages_->addTab(_build_pairs_page(), QStringLiteral("Par&es"));
  // Gives the charts their titles and the no-base text before a base arrives. It draws on all the
  // pages, so it must come after they are built.
  show_history(nullptr);
  // `this` as the context object ends the connection when the tab is destroyed, so the lambda
  // cannot run on a deleted tab.
  connect(&base, &BaseController::history_loaded, this,
          [this](const LoadedBase& loaded) { show_history(loaded.stats); });
  // A failed load empties the charts, so figures of an earlier base do not stay on screen.
  connect(&base, &BaseController::load_failed, this, [this] { show_history(nullptr); });
}

QWidget* HistoryChartsTab::_build_frequency_page() {
  auto* page = new QWidget;
  page->setProperty("plain_frame", true);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  // The choice of draws in a white bar, as the window's boxes.
  auto* bar = new QFrame;
  bar->setProperty("labelled_frame", true);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);
  whole_choice_ = new QRadioButton(QStringLiteral("&Histórico inteiro"));
  whole_choice_->setObjectName("frequency_whole");
  last_choice_ = new QRadioButton(QStringLiteral("Ú&ltimos concursos"));
  last_choice_->setObjectName("frequency_last_choice");
  last_entry_ = new QLineEdit(QString::number(DEFAULT_FREQUENCY_DRAWS));
  last_entry_->setObjectName("frequency_last");
  last_entry_->setFixedWidth(90);
  // Checked before the signals are connected, and before the panel exists, so that setting the
  // start state does not call redraw_frequency().
  whole_choice_->setChecked(true);
  row->addWidget(whole_choice_);
  row->addSpacing(16);
  row->addWidget(last_choice_);
  row->addWidget(field_label(QStringLiteral("Quantidade"), last_entry_, 't'));
  row->addWidget(last_entry_);
  row->addStretch(1);
  column->addWidget(bar);
  frequency_ = new ChartPanel(host_, QStringLiteral("frequency"));
  column->addWidget(frequency_, 1);

  // One button's signal is enough: the two share a parent, which makes them exclusive, so picking
  // either one toggles this one.
  connect(last_choice_, &QRadioButton::toggled, this, &HistoryChartsTab::redraw_frequency);
  // Redrawn as the quantity is typed, as well as on Enter.
  connect(last_entry_, &QLineEdit::textChanged, this, &HistoryChartsTab::redraw_frequency);
  return page;
}

QWidget* HistoryChartsTab::_build_pairs_page() {
  auto* page = new QWidget;
  page->setProperty("plain_frame", true);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  pairs_ = new PairHeatMap;
  row->addWidget(pairs_, 1);
  pairs_list_ = new QLabel;
  pairs_list_->setObjectName("pairs_list");
  pairs_list_->setTextFormat(Qt::PlainText);
  pairs_list_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  pairs_list_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pairs_list_->setFocusPolicy(Qt::StrongFocus);
  pairs_list_->setAccessibleName(QStringLiteral("Pares e trios mais e menos frequentes"));
  // The lists scroll where the window is too short for all of them.
  auto* scroll = new QScrollArea;
  scroll->setWidget(pairs_list_);
  // Lets the label fill the scroll area's width and still grow in height with its lists.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without a horizontal scroll bar a line that is too wide would be cut, so the minimum width is
  // measured from a sample of a long line in the label's own font, with 32 pixels to spare.
  scroll->setMinimumWidth(pairs_list_->fontMetrics().horizontalAdvance(
                              QStringLiteral("Acaso: 1.337,70 concursos por par")) +
                          32);
  row->addWidget(scroll);
  return page;
}

// stats_ is set before the drawing starts, as the methods below read it and take no argument.
// Holding the pointer also keeps the events alive for the spans taken over them. Null is allowed
// and means that no base is loaded.
void HistoryChartsTab::show_history(std::shared_ptr<const Stats> stats) {
  stats_ = std::move(stats);
  redraw_frequency();
  _draw_absence();
  _draw_distributions();
  _draw_cycles();
  _draw_pairs();
}

// Counts how many closed cycles took each number of draws and shows the counts as bars, with the
// open cycle described in the note.
void HistoryChartsTab::_draw_cycles() {
  ChartPanel& panel = *cycle_;
  panel.clear(QStringLiteral("Ciclo das dezenas: concursos até sair as 25"));
  if (!stats_) {
    panel.note()->setText(NO_BASE);
    return;
  }
  const NumberCycles cycles = number_cycles(stats_->events);
  // Zero draws in the current cycle means that the last draw closed one. first_event is read in
  // the other branch alone, where the cycle has begun.
  const QString current =
      cycles.current.draws == 0
          ? QStringLiteral(
                "O último concurso fechou um ciclo: o próximo começa no concurso "
                "seguinte.")
          : QStringLiteral("Ciclo atual: desde o concurso %1, %2; faltam %3.")
                .arg(qs(integer_text(*cycles.current.first_event)),
                     draws_text(cycles.current.draws), qs(numbers_text(cycles.current.missing)));
  // Without a closed cycle there is no shortest or longest to build categories from, so the chart
  // stays empty and the note still tells of the current cycle.
  if (cycles.lengths.empty()) {
    panel.note()->setText(QStringLiteral("Nenhum ciclo fechou ainda. ") + current);
    return;
  }
  // How many closed cycles took each number of draws.
  std::vector<int> by_length(static_cast<std::size_t>(cycles.longest + 1), 0);
  // The vector has longest + 1 places, so a length serves directly as its index; place 0 is there
  // for that reason.
  for (int length : cycles.lengths) by_length[static_cast<std::size_t>(length)] += 1;
  QStringList categories;
  std::vector<std::vector<double>> values(1);
  // Lengths that did not occur between the shortest and the longest keep a bar of zero, so the
  // scale has no gaps. Cycles of 3, 5 and 3 draws give the categories 3, 4, 5 with the values 2,
  // 0, 1.
  for (int length = cycles.shortest; length <= cycles.longest; ++length) {
    categories.append(QString::number(length));
    values[0].push_back(by_length[static_cast<std::size_t>(length)]);
  }
  QBarSeries* bars =
      panel.add_bars(categories, {QStringLiteral("Ciclos fechados")}, values,
                     QStringLiteral("Concursos que o ciclo durou"), QStringLiteral("Ciclos"));
  panel.label_bars(bars, bar_texts(values, 0));
  panel.set_file_name(qs(history_file_name("ciclos", stats_->events.back().event_number, "png")));
  panel.note()->setText(QStringLiteral("%1 ciclos fechados; duração média %2, a menor %3 e a "
                                       "maior %4 concursos. ")
                            .arg(cycles.lengths.size())
                            .arg(qs(decimal_text(cycles.mean, 2)))
                            .arg(cycles.shortest)
                            .arg(cycles.longest) +
                        current);
}

// Fills the heat map and the list beside it from one computation, so the two agree on the same
// history.
void HistoryChartsTab::_draw_pairs() {
  if (!stats_) {
    pairs_->show_pairs(std::nullopt);
    pairs_list_->setText(NO_BASE);
    return;
  }
  PairStatistics pairs = pair_statistics(stats_->events);
  // Writes one group to a line, as in "01 02: 45", for pairs and trios alike. An empty list of
  // groups gives an empty text under its heading.
  const auto listed = [](const std::vector<NumberGroupCount>& groups) {
    QString out;
    for (const NumberGroupCount& g : groups) {
      QStringList numbers;
      for (int n : g.numbers) numbers << QString("%1").arg(n, 2, 10, QChar('0'));
      out += QStringLiteral("%1: %2\n").arg(numbers.join(QLatin1Char(' '))).arg(g.count);
    }
    return out;
  };
  // The text is made before the heat map gets its data, because the last line moves `pairs` away
  // and its lists could not be read after that. The trimming removes the line break left after the
  // last group.
  pairs_list_->setText(QStringLiteral("Acaso: %1 concursos por par\n\nPares mais frequentes\n%2\n"
                                      "Pares menos frequentes\n%3\nTrios mais frequentes\n%4")
                           .arg(qs(decimal_text(pairs.expected, 2)), listed(pairs.top),
                                listed(pairs.bottom), listed(top_trios(stats_->events)))
                           .trimmed());
  pairs_->show_pairs(std::move(pairs));
}

// Runs on a new history, on a change of choice and on each edit of the quantity, so it must cope
// with half-typed text. It clears first and then either draws in full or leaves the chart empty
// with the reason in the note.
void HistoryChartsTab::redraw_frequency() {
  ChartPanel& panel = *frequency_;
  last_entry_->setEnabled(last_choice_->isChecked());
  panel.clear(QStringLiteral("Frequência das dezenas"));
  // Takes back the error look of an earlier bad quantity, as the note is used for errors and plain
  // text alike.
  set_error(panel.note(), false);
  if (!stats_) {
    panel.note()->setText(NO_BASE);
    return;
  }
  // A view of the events held by stats_, not a copy; narrowing it to the last draws copies nothing
  // either.
  std::span<const EventRecord> draws = stats_->events;
  QString capped;
  if (last_choice_->isChecked()) {
    try {
      const std::int64_t count =
          read_integer(last_entry_->text().toStdString(), "Últimos concursos");
      // Checked before the cast to size_t, where a negative count would turn into a huge one.
      if (count < 1) throw Error("Últimos concursos: informe pelo menos 1 concurso.");
      draws = last_draws(draws, static_cast<std::size_t>(count));
      // Compares the count asked for with the draws obtained. With 5000 asked of a base of 3822
      // the chart covers 3822, and the note says so instead of showing an error.
      if (static_cast<std::size_t>(count) > draws.size()) {
        capped = QStringLiteral(" Pedidos %1: a base tem %2, e todos estão no gráfico.")
                     .arg(draws_text(count), qs(grouped(static_cast<std::int64_t>(draws.size()))));
      }
    } catch (const std::exception& error) {
      // The chart was cleared above, so a bad quantity leaves no bars from the previous one beside
      // the error text.
      panel.note()->setText(qs(error));
      set_error(panel.note(), true);
      return;
    }
  }
  // The draws really counted, not the number typed; the title and the chance line rest on it.
  const auto count = static_cast<std::int64_t>(draws.size());
  const NumberMap<int> frequency = number_frequency(draws);
  std::vector<std::vector<double>> values(1);
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) values[0].push_back(frequency[n]);
  // The title is set on the chart directly because the count was not known when clear() ran. The
  // names for a screen reader keep the short title given there.
  panel.chart()->setTitle(
      QStringLiteral("Frequência das dezenas — %1")
          .arg(last_choice_->isChecked()
                   ? QStringLiteral("últimos %1").arg(draws_text(count))
                   : QStringLiteral("histórico inteiro, %1").arg(draws_text(count))));
  QBarSeries* bars =
      panel.add_bars(number_categories(), {QStringLiteral("Vezes sorteada")}, values,
                     QStringLiteral("Dezena"), QStringLiteral("Concursos em que saiu"));
  // Inside the bars, clear of the chance line across their tops.
  panel.label_bars(bars, bar_texts(values, 0), BarLabels::Placement::inside_when_tall);
  // Each draw holds 15 of the 25 numbers: by chance a number comes in 60% of the draws.
  const double expected = static_cast<double>(count) * GAME_SIZE / HIGHEST_NUMBER;
  // The line sits at the count expected by chance: 100 draws give 100 × 15 / 25 = 60.
  auto* chance = new QLineSeries;
  chance->setName(QStringLiteral("Acaso: 15 de 25 = 60% dos concursos (%1)")
                      .arg(qs(decimal_text(expected, 2))));
  // Colour 1 is also the one add_bars() gives the second set, so chance looks the same here as in
  // the distribution charts.
  QPen pen(series_colour(1));
  pen.setWidth(2);
  pen.setStyle(Qt::DashLine);
  chance->setPen(pen);
  // Categories are centred on 0 to 24, so the line runs from -0.5 to 24.5 to cross the whole
  // width, outer halves included.
  chance->append(-0.5, expected);
  chance->append(HIGHEST_NUMBER - 0.5, expected);
  // Must follow add_bars(), whose axes it joins. With 15 numbers in a draw the line is also the
  // mean of the bars, so the tallest bar reaches at least as high and the axis made for the bars
  // holds the line too.
  panel.attach(chance);
  QString note = QStringLiteral("Quantos concursos tiveram cada dezena.") + capped;
  if (last_choice_->isChecked()) {
    // Hot and cold: the five that came most and least in these draws.
    const RecentFrequency recent = recent_frequency(stats_->events, draws.size());
    const auto listed = [&](auto first, auto last) {
      QStringList numbers;
      for (auto at = first; at != last; ++at) numbers << QString("%1").arg(*at, 2, 10, QChar('0'));
      return numbers.join(QLatin1Char(' '));
    };
    // The first five ranked are the most frequent and the last five the least. Both ranges need at
    // least five entries in `ranked`.
    note += QStringLiteral(" Quentes: %1. Frias: %2.")
                .arg(listed(recent.ranked.begin(), recent.ranked.begin() + 5),
                     listed(recent.ranked.end() - 5, recent.ranked.end()));
  }
  panel.note()->setText(note);
  panel.set_file_name(
      qs(history_file_name("frequencia", stats_->events.back().event_number, "png")));
}

// Sets three runs of draws side by side for each number: the current absence, the longest one and
// the mean delay between two appearances.
void HistoryChartsTab::_draw_absence() {
  ChartPanel& panel = *absence_;
  panel.clear(QStringLiteral("Há quantos concursos cada dezena não sai"));
  if (!stats_) {
    panel.note()->setText(NO_BASE);
    return;
  }
  const NumberMap<NumberDelay> delays = number_delays(stats_->events);
  std::vector<std::vector<double>> values(3);
  // The maps are indexed by the number itself, from 1, while the rows count from 0. The order of
  // the three rows must match the names passed to add_bars() and the texts made below.
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    values[0].push_back(stats_->absence_streak[n]);
    values[1].push_back(stats_->maximum_absence[n]);
    values[2].push_back(delays[n].mean);
  }
  QBarSeries* bars = panel.add_bars(
      number_categories(),
      {QStringLiteral("Ausência atual"), QStringLiteral("Maior ausência no histórico"),
       QStringLiteral("Atraso médio entre saídas")},
      values, QStringLiteral("Dezena"), QStringLiteral("Concursos seguidos sem sair"));
  // The longest run is the background of the current one, not a figure of chance: a softer
  // purple, still 3:1 against the white.
  bars->barSets().at(1)->setColor(QColor(PURPLE_SOFT));
  // add_bars() colours fill and border separately, so both are changed; otherwise the old colour
  // would stay as an outline.
  bars->barSets().at(1)->setBorderColor(QColor(PURPLE_SOFT));
  // Made in two calls because the decimals differ: whole draws for the first two sets, one decimal
  // for the mean. The third row is appended last to stay in the order of the sets.
  std::vector<QStringList> texts = bar_texts({values[0], values[1]}, 0);
  texts.push_back(bar_texts({values[2]}, 1)[0]);  // a mean, with its decimal
  panel.label_bars(bars, std::move(texts));
  panel.set_file_name(qs(history_file_name("ausencia", stats_->events.back().event_number, "png")));
  panel.note()->setText(QStringLiteral("Ausência atual: concursos seguidos, contados do último "
                                       "para trás, sem a dezena (0 = saiu "
                                       "no último concurso, %1); atraso médio: os concursos sem "
                                       "a dezena entre duas saídas, em média.")
                            .arg(stats_->events.back().event_number));
}

// Draws three charts that differ in their data and texts alone, from three arrays read in
// parallel.
void HistoryChartsTab::_draw_distributions() {
  // What tells one chart from the next; `file` is the stem of the name proposed on saving.
  struct Chart {
    ChartPanel* panel;
    const char* file;
    QString title;
    QString x_title;
    QString y_title;
  };
  const QString draws_share = QStringLiteral("Concursos (%)");
  const Chart charts[] = {
      {odd_, "impares", QStringLiteral("Dezenas ímpares por concurso"),
       QStringLiteral("Dezenas ímpares no concurso"), draws_share},
      {repeat_, "repetidas", QStringLiteral("Dezenas repetidas do concurso anterior"),
       QStringLiteral("Dezenas do concurso anterior que se repetiram"),
       QStringLiteral("Transições (%)")},
      {sum_, "soma", QStringLiteral("Soma das 15 dezenas"),
       QStringLiteral("Soma das 15 dezenas do concurso"), draws_share},
  };
  // The titles are set even without a base, so an empty page still tells what it will show.
  if (!stats_) {
    for (const Chart& c : charts) {
      c.panel->clear(c.title);
      c.panel->note()->setText(NO_BASE);
    }
    return;
  }
  const std::span<const EventRecord> events = stats_->events;
  // Same order as `charts` and `notes`: odd numbers, repeats, sums. A new chart needs an entry at
  // the same place in each of the three. The second note also reads distributions[1] by its
  // position, for the number of transitions.
  const Distribution distributions[] = {odd_distribution(events), repeat_distribution(events),
                                        sum_distribution(events, SUM_BIN_WIDTH)};
  const QString notes[] = {
      QStringLiteral("13 das 25 dezenas são ímpares: o acaso é a distribuição hipergeométrica "
                     "C(13, k)·C(12, 15 − k) / C(25, 15)."),
      QStringLiteral("Sobre as %1 transições de um concurso ao seguinte; o acaso é C(15, k)·C(10, "
                     "15 − k) / C(25, 15).")
          .arg(qs(grouped(distributions[1].total))),
      QStringLiteral("Somas agrupadas de 15 em 15; o acaso conta, de todos os 3.268.760 jogos, "
                     "quantos têm cada soma."),
  };
  // With i = 1 the panel repeat_ gets the repeat distribution, the note on transitions and the
  // file stem "repetidas".
  for (std::size_t i = 0; i < std::size(charts); ++i) {
    // The title ends with the number of draws in the base, for the repeats chart as well, although
    // its shares are taken over transitions, which its note counts.
    draw_distribution(*charts[i].panel, distributions[i],
                      QStringLiteral("%1 — %2").arg(
                          charts[i].title, draws_text(static_cast<std::int64_t>(events.size()))),
                      charts[i].x_title, charts[i].y_title);
    charts[i].panel->note()->setText(notes[i]);
    charts[i].panel->set_file_name(
        qs(history_file_name(charts[i].file, stats_->events.back().event_number, "png")));
  }
}

}  // namespace dezamar::ui
