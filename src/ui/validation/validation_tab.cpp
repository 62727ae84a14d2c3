/*
 * Lets the user choose a stretch of past draws, runs the walk over it as a background task and
 * shows the outcome as a table, a summary and two charts. start_validation re-reads the base,
 * takes range and filters from the forms, clears the former result and hands the task its own
 * copies. The task's signals then lead to _show_progress and to one of _present,
 * _present_cancelled or _present_failure, which return the controls to idle through _set_running.
 * The tab keeps the last result and the note on its range as shared state between these steps.
 */
#include "ui/validation/validation_tab.hpp"

#include <QBarSeries>
#include <QChart>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <exception>

#include "base/error.hpp"
#include "base/file_choice.hpp"
#include "base/format.hpp"
#include "ui/charts/chart_panel.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/session/job_engines.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"
#include "validation/chance.hpp"
#include "validation/walk_table.hpp"
#include "validation/walk_texts.hpp"

namespace dezamar::ui {

namespace {

// Columns: concurso, data, passou, eliminado por, posição, aprovados, percentil, melhor acerto,
// then the five prize tiers.
constexpr int COLUMN_WIDTHS[] = {80, 100, 70, 150, 100, 100, 90, 110, 50, 50, 50, 50, 50};
// Widths and headings are matched by index, so a heading added without a width, or the reverse,
// stops the build here.
static_assert(std::size(COLUMN_WIDTHS) == WALK_HEADINGS.size());

const QString TITLE = QStringLiteral("Validação histórica");

QLineEdit* small_entry(const char* name, const QString& text) {
  auto* entry = new QLineEdit(text);
  entry->setObjectName(name);
  entry->setFixedWidth(90);
  return entry;
}

// The line break goes between lines only: two lines give one break, and an empty list gives an
// empty text.
QString joined(const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts.append(qs(line));
  return texts.join('\n');
}

}  // namespace

// The source of the filters is kept, not its present value: it is called anew at each start, so
// the walk uses the ticks as they are then. The task is a child of the tab and is destroyed with
// it.
ValidationTab::ValidationTab(ActionHost& host, BaseController& base, FormSource configuration_form,
                             QWidget* parent)
    : QWidget(parent),
      host_(host),
      base_(base),
      configuration_form_(std::move(configuration_form)),
      runner_(new BackgroundTask<WalkResult>(this)) {
  runner_->setObjectName("validation_task");
  setObjectName("validation_frame");
  setProperty("plain_frame", true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addWidget(_build_range_box());

  summary_ = new QLabel(QStringLiteral(
      "Nenhuma validação foi feita. A página \"Como ler\", abaixo, explica o que as figuras "
      "mostram."));
  summary_->setObjectName("validation_summary");
  // As plain text the line breaks put in by joined() are kept; rich text would run the lines
  // together.
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  summary_->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(summary_);
  layout->addWidget(_build_pages(), 1);

  connect(runner_, &BackgroundTaskBase::progressed, this, &ValidationTab::_show_progress);
  connect(runner_, &BackgroundTaskBase::finished, this, &ValidationTab::_present);
  connect(runner_, &BackgroundTaskBase::cancelled, this, &ValidationTab::_present_cancelled);
  connect(runner_, &BackgroundTaskBase::failed, this, &ValidationTab::_present_failure);
  // Must come after _build_range_box, which makes the buttons, bar and shortcut that this call
  // sets to their idle state.
  _set_running(false);
}

// Makes the input fields that start_validation reads and the controls that _set_running switches.
// The box has no parent until the constructor adds it to the layout.
QWidget* ValidationTab::_build_range_box() {
  auto* box = new LabelledFrame(QStringLiteral("Concursos a validar"), 10);
  box->setObjectName("validation_range_box");
  auto* grid = new QGridLayout(box->body());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);

  auto* choices = new QHBoxLayout;
  choices->setSpacing(8);
  // Alt and the underlined letter, the same letter as the same words in the other tabs.
  last_choice_ = new QRadioButton(QStringLiteral("Ú&ltimos concursos"));
  last_choice_->setObjectName("validation_last_choice");
  last_choice_->setChecked(true);
  last_entry_ = small_entry("validation_last", QString::number(DEFAULT_WALK_LENGTH));
  interval_choice_ = new QRadioButton(QStringLiteral("&Intervalo"));
  interval_choice_->setObjectName("validation_interval_choice");
  from_entry_ = small_entry("validation_from", {});
  to_entry_ = small_entry("validation_to", {});
  choices->addWidget(last_choice_);
  choices->addWidget(field_label(QStringLiteral("Quantidade"), last_entry_, 't'));
  choices->addWidget(last_entry_);
  choices->addSpacing(24);
  choices->addWidget(interval_choice_);
  choices->addWidget(field_label(QStringLiteral("Do concurso"), from_entry_, 'o'));
  choices->addWidget(from_entry_);
  choices->addWidget(field_label(QStringLiteral("ao concurso"), to_entry_, 'c'));
  choices->addWidget(to_entry_);
  choices->addStretch(1);
  grid->addLayout(choices, 0, 0);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  validate_button_ = new QPushButton(QStringLiteral("&VALIDAR NO HISTÓRICO"));
  validate_button_->setObjectName("validation_button");
  set_accent(validate_button_);
  progress_ = new QProgressBar;
  progress_->setObjectName("validation_progress");
  progress_->setFixedWidth(230);
  // The bar shows no percentage of its own; the count of draws done is written in the status label
  // beside it.
  progress_->setTextVisible(false);
  cancel_button_ = new QPushButton(QStringLiteral("C&ancelar"));
  cancel_button_->setObjectName("validation_cancel");
  status_ = new QLabel;
  status_->setObjectName("validation_status");
  status_->setTextFormat(Qt::PlainText);
  set_muted(status_);
  actions->addWidget(validate_button_);
  actions->addWidget(progress_);
  actions->addWidget(cancel_button_);
  actions->addWidget(status_, 1);
  grid->addLayout(actions, 1, 0);

  auto show_choice = [this] {
    last_entry_->setEnabled(last_choice_->isChecked());
    from_entry_->setEnabled(interval_choice_->isChecked());
    to_entry_->setEnabled(interval_choice_->isChecked());
  };
  // Listening to one button is enough: the two share a parent and so exclude each other, which
  // means choosing either one toggles this one.
  connect(last_choice_, &QRadioButton::toggled, this, show_choice);
  // The first choice was ticked before the connection was made, so no signal has set the fields
  // yet; this call does.
  show_choice();
  for (QLineEdit* entry : {last_entry_, from_entry_, to_entry_}) {
    press_on_enter(entry, validate_button_);
  }
  connect(validate_button_, &QPushButton::clicked, this, &ValidationTab::start_validation);
  connect(cancel_button_, &QPushButton::clicked, this, &ValidationTab::cancel_validation);
  // Esc stops a walk under way, from anywhere in the tab.
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // The default context is the whole window, which would take Esc from the other tabs as well.
  escape_->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape_, &QShortcut::activated, this, &ValidationTab::cancel_validation);
  cancel_button_->setToolTip(shortcut_tooltip(QStringLiteral("Esc")));
  return box;
}

// The table, charts and guide are made once and stay; later walks only empty and refill the first
// three. The table starts with no rows, and the guide can be read before a walk has been made.
QWidget* ValidationTab::_build_pages() {
  pages_ = new QTabWidget;
  pages_->setObjectName("validation_pages");

  table_ = new QTableWidget(0, static_cast<int>(WALK_HEADINGS.size()));
  table_->setObjectName("validation_table");
  table_->setAccessibleName(QStringLiteral("Concursos validados"));
  set_table_style(table_);
  QStringList headings;
  for (std::string_view heading : WALK_HEADINGS) headings.append(qs(heading));
  table_->setHorizontalHeaderLabels(headings);
  set_up_table(table_);
  QHeaderView* header = table_->horizontalHeader();
  header->setHighlightSections(false);
  // The headings run to the table's edge when the columns are narrower than the view.
  header->setStretchLastSection(true);
  // The listed width is a minimum. A prize tier column asks for 50, but if its heading needs 64 it
  // gets 64.
  for (std::size_t i = 0; i < WALK_HEADINGS.size(); ++i) {
    header->resizeSection(static_cast<int>(i),
                          std::max(COLUMN_WIDTHS[i], heading_width(qs(WALK_HEADINGS[i]))));
  }

  percentile_chart_ = new ChartPanel(host_, QStringLiteral("percentile"));
  tiers_chart_ = new ChartPanel(host_, QStringLiteral("tiers"));
  percentile_chart_->note()->setText(QStringLiteral(
      "Cada ponto: um concurso que passou nos filtros, pela posição entre os aprovados. 0% = "
      "topo da lista; 50% = o mesmo que o acaso."));
  tiers_chart_->note()->setText(QStringLiteral(
      "Jogos mantidos com 11 a 15 acertos contra o resultado real, somados sobre os concursos, "
      "ao lado do que jogos aleatórios dariam."));

  pages_->addTab(table_, QStringLiteral("Co&ncursos"));
  pages_->addTab(percentile_chart_, QStringLiteral("Pe&rcentil por concurso"));
  pages_->addTab(tiers_chart_, QStringLiteral("Acertos &dos jogos mantidos"));

  auto* guide = new QLabel(
      QStringLiteral("A validação usa os filtros da aba Configuração, como estão ao apertar o "
                     "botão, e relê a base antes. O intervalo conta só os concursos com pelo "
                     "menos dois concursos antes deles na base.\n\n") +
      qs(READING_GUIDE));
  guide->setObjectName("validation_guide");
  guide->setTextFormat(Qt::PlainText);
  guide->setWordWrap(true);
  guide->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The left and right margins, 12 each, are the 24 added to the width limit below. With an
  // average character of 7 px the limit is 90 * 7 + 24 = 654 px.
  guide->setContentsMargins(12, 12, 12, 12);
  // Lines of a readable length (about 90 characters) however wide the window.
  guide->setMaximumWidth(guide->fontMetrics().averageCharWidth() * 90 + 24);
  auto* guide_page = new QFrame;
  guide_page->setObjectName("validation_guide_page");
  guide_page->setProperty("labelled_frame", true);
  auto* guide_column = new QHBoxLayout(guide_page);
  guide_column->setContentsMargins(0, 0, 0, 0);
  guide_column->addWidget(guide, 1, Qt::AlignTop | Qt::AlignLeft);
  guide_column->addStretch(0);
  pages_->addTab(guide_page, QStringLiteral("Co&mo ler"));
  return pages_;
}

// Everything that depends on the base happens inside the callback, so range, span, note and walk
// refer to the same freshly read snapshot. Range and span are worked out before _clear_result, so
// an exception from either leaves the former result on screen.
void ValidationTab::start_validation() {
  if (runner_->running()) return;
  base_.with_fresh_base(TITLE, [this](const LoadedBase& base) {
    // Passes the choice along with the texts of all three fields, the disabled ones included.
    const WalkRange range =
        read_walk_range({interval_choice_->isChecked(), last_entry_->text().toStdString(),
                         from_entry_->text().toStdString(), to_entry_->text().toStdString()});
    const WalkSpan span = walk_span(base.stats->events, range);
    WalkSettings settings;
    settings.form = configuration_form_();
    // The window always has the user's ticks, even none: that is the user's choice to report.
    settings.forces = settings.form.ticked_forces;
    // What an earlier walk showed goes: it does not answer the walk now asked for.
    _clear_result();
    // Kept until _present adds it to the closing message; by then the base may have been loaded
    // again, so it is worded from this snapshot now.
    span_note_ = qs(walk_span_note(base.stats->events, range, span));
    // `end` is one past the last draw of the span: first 40 and end 60 make 20 draws, the bar's
    // full length. Set before the task starts, so that an end reported at once is not overwritten
    // by the running state.
    _set_running(true, span.end - span.first);
    // The walk owns its range and filters and holds the snapshot of its start.
    runner_->start([stats = base.stats, range, settings = std::move(settings),
                    engine = job_engines().walk](const TaskControl& task) {
      // Joins the task's cancel flag and progress call to the walk's own control. The lambda
      // captures the snapshot, range, settings and engine but not the tab, so the work cannot
      // reach a widget.
      WalkControl control;
      control.cancel = task.cancel_flag();
      control.progress = [&task](std::size_t done, std::size_t total) {
        task.progress(done, total);
      };
      std::optional<WalkResult> result = engine(stats->events, range, settings, control);
      // A walk that gave nothing was cancelled, and the task reports that.
      return result ? std::move(*result) : WalkResult{};
    });
  });
}

// Only asks for the stop. The tab stays in its running state, and a new start is refused, until
// the task reports its end.
void ValidationTab::cancel_validation() {
  if (!runner_->running()) return;
  runner_->cancel();
  // The disabled button also serves as the mark of a pending cancel: _show_progress looks at it
  // and leaves "Cancelando..." in place.
  cancel_button_->setEnabled(false);
  status_->setText(QStringLiteral("Cancelando..."));
}

// `total` counts only when `running` is true. On the way back to idle the status text is left
// alone, since the callers that end a walk write their own message afterwards.
void ValidationTab::_set_running(bool running, std::size_t total) {
  validate_button_->setEnabled(!running);
  cancel_button_->setEnabled(running);
  // Armed only while a walk runs, so that Esc stays the run's otherwise.
  escape_->setEnabled(running);
  // Idle uses 0 to 1 because a bar with the range 0 to 0 shows Qt's moving busy indicator instead
  // of an empty bar. A walk of 20 draws gets 0 to 20.
  progress_->setRange(0, running ? static_cast<int>(total) : 1);
  progress_->setValue(0);
  set_idle(progress_, !running);
  if (running) status_->setText(qs(progress_text(0, total)));
}

void ValidationTab::_show_progress(qsizetype done, qsizetype total) {
  progress_->setRange(0, static_cast<int>(total));
  progress_->setValue(static_cast<int>(done));
  // Progress may still arrive after a cancel request. The bar follows it, but the text must not go
  // back to the count.
  if (cancel_button_->isEnabled()) {
    status_->setText(
        qs(progress_text(static_cast<std::size_t>(done), static_cast<std::size_t>(total))));
  }
}

// The table, summary and charts are filled from the one stored result, so they agree with each
// other. The status line comes last, with the number of draws and the range note saved at the
// start.
void ValidationTab::_present() {
  _set_running(false);
  result_ = std::make_shared<const WalkResult>(runner_->result());
  _fill_table(*result_);
  summary_->setText(joined(summary_lines(result_->summary)));
  _draw_percentiles(*result_);
  _draw_tiers(*result_);
  QString done = QStringLiteral("Validação concluída: %1.")
                     .arg(qs(count_text(static_cast<std::int64_t>(result_->draws.size()),
                                        "concurso", "concursos", Digits::grouped)));
  if (!span_note_.isEmpty()) done += QStringLiteral(" ") + span_note_;
  status_->setText(done);
}

void ValidationTab::_present_cancelled() {
  // A walk gives its figures only whole: nothing of the cancelled one is shown.
  _set_running(false);
  status_->setText(QStringLiteral(
      "Validação cancelada: nenhum resultado parcial é mostrado. Aperte VALIDAR NO HISTÓRICO para "
      "recomeçar."));
}

// Titles are set again with the emptying. The tiers title has no number of games here, because the
// kept count is known only from the result; _draw_tiers then puts it in.
void ValidationTab::_clear_result() {
  result_.reset();
  table_->setRowCount(0);
  summary_->setText(QStringLiteral("Validando…"));
  percentile_chart_->clear(QStringLiteral("Percentil do resultado real entre os aprovados"));
  tiers_chart_->clear(QStringLiteral("Acertos dos jogos mantidos, ao lado do acaso"));
}

// The status line gets only a short notice, while the full message goes to the host. The controls
// are idle before the host is called.
void ValidationTab::_present_failure(const QString& message) {
  _set_running(false);
  status_->setText(QStringLiteral("Erro durante a validação."));
  host_.show_error(TITLE, message);
}

void ValidationTab::_fill_table(const WalkResult& result) {
  // Going through zero rows deletes the old items, so no cell of an earlier result can remain in
  // the new rows.
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(result.draws.size()));
  for (std::size_t r = 0; r < result.draws.size(); ++r) {
    const std::vector<std::string> cells = walk_cells(result.draws[r]);
    // The position of a text in walk_cells is its column, so that order must match WALK_HEADINGS
    // and COLUMN_WIDTHS. The table takes ownership of the items.
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(qs(cells[c]));
      item->setTextAlignment(Qt::AlignCenter);
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
}

void ValidationTab::_draw_percentiles(const WalkResult& result) {
  ChartPanel& panel = *percentile_chart_;
  panel.clear(QStringLiteral("Percentil do resultado real entre os aprovados"));
  if (result.draws.empty()) return;
  // Takes the first and last draw as the ends of the axis, which relies on the draws being in
  // rising order of event number.
  const double first = static_cast<double>(result.draws.front().event.event_number);
  const double last = static_cast<double>(result.draws.back().event.event_number);
  // One extra number at each side keeps the end points off the border: draws 3001 to 3020 give
  // 3000 to 3021. A single draw still gets an axis with some width, 3000 to 3002 for 3001.
  panel.add_value_axes(first - 1, last + 1, QStringLiteral("Concurso"), 100,
                       QStringLiteral("Percentil (%)"));
  auto* points = new QScatterSeries;
  points->setName(QStringLiteral("Resultado real que passou nos filtros"));
  points->setColor(series_colour(0));
  points->setBorderColor(series_colour(0));
  points->setMarkerSize(8);
  for (const DrawOutcome& d : result.draws) {
    // A draw without a percentile leaves a gap and no point. The test is for presence, so a
    // percentile of 0 is still drawn.
    if (d.percentile) points->append(static_cast<double>(d.event.event_number), *d.percentile);
  }
  auto* chance = new QLineSeries;
  // The 50% in this name is fixed text and does not follow CHANCE_PERCENTILE; change both
  // together.
  chance->setName(QStringLiteral("Acaso: 50%"));
  QPen pen(series_colour(1));
  pen.setWidth(2);
  pen.setStyle(Qt::DashLine);
  chance->setPen(pen);
  // Across the whole axis, which rounds its ends outwards.
  const auto* x_axis = static_cast<QValueAxis*>(panel.chart()->axes(Qt::Horizontal).front());
  // The ends are read back from the axis that add_value_axes made, so that call must come first.
  // If 3000 to 3021 were rounded to 2995 to 3025, a line drawn from the asked values would stop
  // short of both edges.
  chance->append(x_axis->min(), CHANCE_PERCENTILE);
  chance->append(x_axis->max(), CHANCE_PERCENTILE);
  panel.attach(chance);
  panel.attach(points);
  panel.set_file_name(qs(validation_file_name("percentil", result.draws.front().event.event_number,
                                              result.draws.back().event.event_number, "png")));
}

void ValidationTab::_draw_tiers(const WalkResult& result) {
  ChartPanel& panel = *tiers_chart_;
  const WalkSummary& s = result.summary;
  panel.clear(
      QStringLiteral("Acertos dos %1 jogos mantidos, ao lado do acaso").arg(qs(grouped(s.kept))));
  QStringList categories;
  // Index 0 is the kept games and index 1 chance. The series names and the label texts below use
  // the same order, and inside each the tiers rise from the lowest.
  std::vector<std::vector<double>> values(2);
  for (int t = 0; t < TIERS; ++t) {
    // The index counts from the lowest tier: with 11 as the lowest, t = 2 is "13 acertos".
    categories.append(QStringLiteral("%1 acertos").arg(LOWEST_TIER + t));
    values[0].push_back(static_cast<double>(s.top_hits[t]));
    values[1].push_back(s.expected_top_hits[t]);
  }
  QBarSeries* bars = panel.add_bars(
      categories, {QStringLiteral("Jogos mantidos"), QStringLiteral("Acaso (esperado)")}, values,
      QStringLiteral("Acertos contra o resultado real"), QStringLiteral("Jogos"));
  // The counts as counted, chance as the summary words it ("7,23", "1 em 654").
  std::vector<QStringList> texts(2);
  for (int t = 0; t < TIERS; ++t) {
    texts[0].append(qs(grouped(s.top_hits[t])));
    texts[1].append(qs(expected_text(s.expected_top_hits[t])));
  }
  // The labels are given apart from the bar values because the chart works with doubles, while the
  // counts keep their grouped whole form and small expected values their own wording.
  panel.label_bars(bars, std::move(texts));
  // The suggested name carries the first and last event numbers, so images of different ranges get
  // different names.
  panel.set_file_name(qs(validation_file_name("acertos", result.draws.front().event.event_number,
                                              result.draws.back().event.event_number, "png")));
}

}  // namespace dezamar::ui
