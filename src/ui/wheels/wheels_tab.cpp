/*
 * Lets the user choose numbers and a guarantee, runs a search or a check as a background task, and
 * shows the resulting design with its facts and games. The three commands that begin work go
 * through `start`, which refreshes the history if a base is loaded and then hands the job to the
 * task. Progress comes back through the shared board and the design through the task's result.
 * `show_design` stores that design, and saving, exporting, printing and copying read it from
 * there. The number grid and the text entry mirror each other, but the guarantee is read from the
 * entry.
 */
#include "ui/wheels/wheels_tab.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <exception>
#include <mutex>

#include "base/error.hpp"
#include "base/file_choice.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/price.hpp"
#include "checking/games_check.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/background_task.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/labelled_frame.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"
#include "wheels/wheel_texts.hpp"

namespace dezamar::ui {

// Cancelar asks the search to stop and show what it has; closing the window cancels the task,
// which the search notices at its next report and stops the same way.
struct WheelsTab::Board {
  // Guards `progress`, which the worker writes and the UI thread copies; `stop` is atomic and is
  // used without the lock.
  std::mutex mutex;
  wheels::SearchProgress progress;
  std::atomic<bool> stop{false};
};

namespace {

using wheels::Mask;

// Pads with a zero on the left: 7 gives "07" and 18 gives "18".
QString two_digits(int n) {
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Returns an empty name when none was chosen, so callers must test for it. The suffix is added
// only to a name that has none: "jogos" becomes "jogos.txt", while "jogos.v2" stays as it is
// because "v2" already counts as a suffix.
QString ask_file_name(ActionHost& host, const QString& title, const QString& filters,
                      const QString& suffix, const QString& proposed) {
  QString name =
      host.ask_save_file_name(FilePurpose::export_games, title, filters, suffix, proposed);
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".") + suffix;
  return name;
}

// The range goes in before the value because a spin box clamps a value to the range it has at that
// moment.
QSpinBox* spin(int low, int high, int value, const char* name) {
  auto* box = new QSpinBox;
  box->setRange(low, high);
  box->setValue(value);
  box->setObjectName(name);
  return box;
}

// The label shows only while it has something to say: empty, it would be a blank strip.
void say(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace

// The widgets are created without a parent and get one when their layouts are installed on the
// tab. The signals are connected before the first selection is made at the end, so that selection
// also fills the entry and the count.
WheelsTab::WheelsTab(ActionHost& host, BaseController& base,
                     std::function<std::vector<Combination>()> generated, QWidget* parent)
    : QWidget(parent),
      host_(host),
      base_(base),
      generated_(std::move(generated)),
      task_(new BackgroundTask<wheels::WheelDesign>(this)),
      board_(std::make_shared<Board>()),
      entry_(new QLineEdit),
      count_(new QLabel),
      guarantee_(spin(wheels::MIN_GUARANTEE, wheels::MAX_GUARANTEE, 14, "wheel_guarantee")),
      condition_(spin(wheels::MIN_GUARANTEE, 15, 15, "wheel_condition")),
      seconds_(spin(1, 3600, 10, "wheel_seconds")),
      generate_button_(new QPushButton(QStringLiteral("GERAR &FECHAMENTO"))),
      cancel_button_(new QPushButton(QStringLiteral("Ca&ncelar"))),
      use_results_button_(new QPushButton(QStringLiteral("&Usar os jogos gerados"))),
      verify_button_(new QPushButton(QStringLiteral("&Verificar um arquivo de jogos…"))),
      progress_(new QProgressBar),
      progress_label_(new QLabel),
      facts_(new QLabel(QStringLiteral("Escolha as dezenas e pressione GERAR FECHAMENTO."))),
      table_(new QTableWidget(0, 2)) {
  setObjectName("wheels_tab");
  task_->setObjectName("wheels_task");
  setProperty("plain_frame", true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(16);

  // The choices, on the left, in reading order.
  auto* left = new QVBoxLayout;
  auto* grid_box = new LabelledFrame(QStringLiteral("Dezenas do fechamento"), 12);
  grid_box->setObjectName("wheel_numbers_box");
  auto* grid = new QGridLayout(grid_box->body());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  // Number n sits at row (n - 1) / 5 and column (n - 1) % 5, so 13 lands at row 2, column 2. Its
  // button is kept at index n - 1, which is also its bit in the mask.
  for (int n = 1; n <= 25; ++n) {
    auto* button = new QPushButton(two_digits(n));
    button->setCheckable(true);
    button->setObjectName(QStringLiteral("wheel_number_%1").arg(two_digits(n)));
    button->setAccessibleName(QStringLiteral("Dezena %1").arg(two_digits(n)));
    button->setMinimumSize(40, 32);
    // A chosen number stands out at a glance, as on a paper slip.
    button->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: %2; "
                                         "font-weight: bold; border: 1px solid %3; }")
                              .arg(PURPLE, WHITE, PURPLE_DARK));
    // `toggled` fires for changes made by code as well as for clicks, which is why bulk changes
    // raise `updating_` first.
    connect(button, &QPushButton::toggled, this, &WheelsTab::grid_changed);
    numbers_[n - 1] = button;
    grid->addWidget(button, (n - 1) / 5, (n - 1) % 5);
  }
  auto* typed = new QHBoxLayout;
  entry_->setObjectName("wheel_numbers_entry");
  entry_->setPlaceholderText(QStringLiteral("ou digite de 16 a 25 dezenas"));
  typed->addWidget(field_label(QStringLiteral("Dezenas"), entry_, 'D'));
  typed->addWidget(entry_, 1);
  grid->addLayout(typed, 5, 0, 1, 5);
  count_->setObjectName("wheel_count");
  set_muted(count_);
  grid->addWidget(count_, 6, 0, 1, 5);
  // `textEdited` fires for typing but not for `setText`, so when the grid rewrites the entry the
  // change does not come back here.
  connect(entry_, &QLineEdit::textEdited, this, &WheelsTab::entry_edited);
  left->addWidget(grid_box);

  auto* form_box = new LabelledFrame(QStringLiteral("Garantia"), 12);
  auto* form = new QGridLayout(form_box->body());
  form->setContentsMargins(0, 0, 0, 0);
  form->addWidget(field_label(QStringLiteral("Acertos garantidos"), guarantee_, 'A'), 0, 0);
  form->addWidget(guarantee_, 0, 1);
  form->addWidget(
      field_label(QStringLiteral("se pelo menos estas das 15 sorteadas estiverem entre elas"),
                  condition_, 'e'),
      1, 0);
  form->addWidget(condition_, 1, 1);
  form->addWidget(field_label(QStringLiteral("Tempo da busca (segundos)"), seconds_, 'T'), 2, 0);
  form->addWidget(seconds_, 2, 1);
  // A game cannot have more hits than there are drawn numbers among the chosen ones, so the
  // condition may not fall below the guarantee. Raising the hits from 13 to 14 lifts a condition
  // of 13 to 14; lowering them again leaves the condition where it is.
  connect(guarantee_, &QSpinBox::valueChanged, this,
          [this](int hits) { condition_->setMinimum(hits); });
  // The guarantee got its first value before the connection existed, so the minimum is set once by
  // hand.
  condition_->setMinimum(guarantee_->value());
  left->addWidget(form_box);

  generate_button_->setObjectName("wheel_generate_button");
  set_accent(generate_button_);
  cancel_button_->setObjectName("wheel_cancel_button");
  cancel_button_->setEnabled(false);
  auto* run_row = new QHBoxLayout;
  run_row->addWidget(generate_button_, 1);
  run_row->addWidget(cancel_button_);
  left->addLayout(run_row);
  progress_->setObjectName("wheel_progress");
  // A range of 0 to 1 at value 0 draws an empty, still bar; `set_running` switches it to the busy
  // form.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  set_idle(progress_, true);
  left->addWidget(progress_);
  progress_label_->setObjectName("wheel_progress_label");
  progress_label_->setWordWrap(true);
  set_muted(progress_label_);
  progress_label_->hide();
  left->addWidget(progress_label_);
  use_results_button_->setObjectName("wheel_use_results_button");
  verify_button_->setObjectName("wheel_verify_button");
  left->addWidget(use_results_button_);
  left->addWidget(verify_button_);
  left->addStretch(1);
  connect(generate_button_, &QPushButton::clicked, this, &WheelsTab::generate);
  connect(cancel_button_, &QPushButton::clicked, this, &WheelsTab::cancel);
  connect(use_results_button_, &QPushButton::clicked, this, &WheelsTab::use_generated_games);
  connect(verify_button_, &QPushButton::clicked, this, &WheelsTab::verify_games_file);
  press_on_enter(entry_, generate_button_);
  layout->addLayout(left);

  // The design, on the right.
  auto* right = new QVBoxLayout;
  facts_->setObjectName("wheel_facts");
  facts_->setWordWrap(true);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  right->addWidget(facts_);
  table_->setObjectName("wheel_table");
  table_->setHorizontalHeaderLabels({QStringLiteral("Jogo"), QStringLiteral("Dezenas")});
  table_->setAccessibleName(QStringLiteral("Jogos do fechamento"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  set_table_style(table_);
  right->addWidget(table_, 1);
  auto* design_row = new QHBoxLayout;
  // These buttons act on a stored design, so they start disabled and are collected for
  // `show_design` to enable.
  const auto design_button = [&](const char* text, const char* name, void (WheelsTab::*action)()) {
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setObjectName(name);
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, action);
    design_row->addWidget(button);
    design_buttons_.push_back(button);
  };
  design_button("&Salvar jogos…", "wheel_save_button", &WheelsTab::save_games);
  design_button("E&xportar…", "wheel_export_button", &WheelsTab::export_games);
  design_button("&Imprimir…", "wheel_print_button", &WheelsTab::print_games);
  design_button("&Copiar", "wheel_copy_button", &WheelsTab::copy_games);
  design_row->addStretch(1);
  right->addLayout(design_row);
  layout->addLayout(right, 1);

  // The figures are copied under the lock and formatted after it is released, so the worker is not
  // held up while the label is built.
  connect(task_, &BackgroundTaskBase::progressed, this, [this] {
    wheels::SearchProgress p;
    {
      const std::lock_guard lock(board_->mutex);
      p = board_->progress;
    }
    say(progress_label_,
        QStringLiteral("Melhor até agora: %1 • tentando %2 • %3 sem a garantia • %4 s")
            .arg(
                qs(count_text(static_cast<std::int64_t>(p.best), "jogo", "jogos", Digits::grouped)))
            .arg(qs(grouped(static_cast<std::int64_t>(p.trying))))
            .arg(qs(count_text(static_cast<std::int64_t>(p.uncovered), "sorteio", "sorteios",
                               Digits::grouped)))
            .arg(static_cast<int>(p.seconds)));
  });
  connect(task_, &BackgroundTaskBase::finished, this,
          [this] { show_design(std::make_shared<const wheels::WheelDesign>(task_->result())); });
  // No design arrives on this path, so the facts, the table and the stored design stay those of
  // the previous run.
  connect(task_, &BackgroundTaskBase::cancelled, this, [this] { set_running(false); });
  // The title is the name that `start` recorded, since the failure arrives long after the command
  // that caused it.
  connect(task_, &BackgroundTaskBase::failed, this, [this](const QString& message) {
    set_running(false);
    host_.show_error(action_, message);
  });
  // Eighteen low bits set: the tab opens with the numbers 1 to 18 chosen.
  set_chosen((Mask{1} << 18) - 1);
}

// Bit n stands for the number n + 1, so choosing 1 and 3 gives binary 101.
Mask WheelsTab::chosen() const {
  Mask numbers = 0;
  for (int n = 0; n < 25; ++n) {
    if (numbers_[n]->isChecked()) numbers |= Mask{1} << n;
  }
  return numbers;
}

// Without the flag each button that changes would rewrite the entry from a half-updated grid. The
// single call at the end brings the entry and the count in line once all 25 buttons are set.
void WheelsTab::set_chosen(Mask numbers) {
  updating_ = true;
  for (int n = 0; n < 25; ++n) numbers_[n]->setChecked((numbers >> n) & 1);
  updating_ = false;
  grid_changed();
}

// Rewrites the entry from the grid in ascending two-digit form, replacing whatever was typed
// there.
void WheelsTab::grid_changed() {
  if (updating_) return;
  const Mask numbers = chosen();
  QStringList texts;
  for (int n : wheels::numbers_of(numbers)) texts.append(two_digits(n));
  entry_->setText(texts.join(QLatin1Char(' ')));
  count_->setText(qs(count_text(std::popcount(numbers), "dezena escolhida", "dezenas escolhidas")));
}

void WheelsTab::entry_edited() {
  // The grid follows the typed text while it reads as numbers from 1 to 25.
  const Mask numbers = wheels::typed_numbers(entry_->text().toStdString());
  // The buttons are set here and not through `set_chosen`, which would rewrite the text while the
  // user is typing: "1" would turn into "01" before a second digit could follow.
  updating_ = true;
  for (int n = 0; n < 25; ++n) numbers_[n]->setChecked((numbers >> n) & 1);
  updating_ = false;
  count_->setText(qs(count_text(std::popcount(numbers), "dezena escolhida", "dezenas escolhidas")));
}

// Parses the entry again more strictly than the live echo does, then checks the three values
// together. Bad input surfaces as an exception, so callers keep this inside their try block.
wheels::Guarantee WheelsTab::guarantee() const {
  wheels::Guarantee g;
  g.numbers = wheels::parse_wheel_numbers(entry_->text().toStdString());
  g.hits = guarantee_->value();
  g.condition = condition_->value();
  wheels::check_guarantee(g);
  return g;
}

// Carries the time budget alone; `start` adds the cancel flag and the progress callback, and the
// rest keeps its defaults.
wheels::SearchOptions WheelsTab::options() const {
  wheels::SearchOptions options;
  options.seconds = seconds_->value();
  return options;
}

// Takes the job as a function of the search options, so searching and checking share the same
// progress, cancelling and history handling. Callers make sure that no task is running.
void WheelsTab::start(const QString& what,
                      std::function<wheels::WheelDesign(const wheels::SearchOptions&)> job) {
  action_ = what;
  const auto run = [this, job = std::move(job)] {
    set_running(true);
    // Lowered before the task begins, or a cancel pressed during the last run would stop this one
    // at once.
    board_->stop = false;
    // The spin box is read here on the UI thread, and the worker gets a copy of the options.
    wheels::SearchOptions search = options();
    // The board is captured as a shared pointer, so the flag and the mutex outlive the tab if the
    // worker is still using them.
    task_->start([job, search, board = board_](const TaskControl& control) mutable {
      search.cancel = &board->stop;
      search.progress = [&board, &control](const wheels::SearchProgress& progress) {
        if (control.cancel_requested()) board->stop = true;
        {
          const std::lock_guard lock(board->mutex);
          board->progress = progress;
        }
        // This only announces that there is news; the label takes its figures from the board,
        // which is why the board is filled first.
        control.progress(progress.best, progress.uncovered);
      };
      return job(search);
    });
  };
  // Without a base the design is shown alone; with one, the base is re-read first, as before
  // every action that uses the history, and the design is shown against its real draws.
  if (!base_.session().loaded()) {
    // Drops the draws of an earlier run, so that no history is shown for a design made without a
    // base.
    stats_.reset();
    run();
    return;
  }
  // `run` is a local captured by reference, so this callback is valid only until `start` returns.
  // The statistics are stored before the run because `show_design` reads them when it ends.
  base_.with_fresh_base(what, [&](const LoadedBase& loaded) {
    stats_ = loaded.stats;
    run();
  });
}

// The running check is needed besides the disabled button, since a second start would reset the
// flag and the board of the first. An invalid choice is reported before anything starts.
void WheelsTab::generate() {
  if (task_->running()) return;
  try {
    const wheels::Guarantee g = guarantee();
    start(QStringLiteral("Fechamento"),
          [g](const wheels::SearchOptions& o) { return wheels::design_for_guarantee(g, o); });
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Fechamento"), qs(error));
  }
}

void WheelsTab::use_generated_games() {
  if (task_->running()) return;
  // An unset source counts as an empty list, and both lead to the same message.
  const std::vector<Combination> list = generated_ ? generated_() : std::vector<Combination>{};
  if (list.empty()) {
    host_.show_error(QStringLiteral("Fechamento"),
                     QStringLiteral("Gere os jogos antes (GERAR TODOS OS EVENTOS COMPATÍVEIS)."));
    return;
  }
  // Only the guaranteed hits are taken from the form here; the chosen numbers and the condition
  // play no part, because the list itself says what must be covered.
  const int hits = guarantee_->value();
  start(QStringLiteral("Fechamento"), [list, hits](const wheels::SearchOptions& o) {
    return wheels::design_for_list(list, hits, o);
  });
}

void WheelsTab::verify_games_file() {
  if (task_->running()) return;
  try {
    // Read before the file is asked for, so an invalid guarantee is reported without making the
    // user pick a file first.
    const wheels::Guarantee g = guarantee();
    const QString name = host_.ask_open_file_name(
        FilePurpose::games, QStringLiteral("Verificar um arquivo de jogos"),
        QStringLiteral("Arquivo de texto (*.txt);;Todos os arquivos (*)"));
    if (name.isEmpty()) return;
    const std::filesystem::path path = to_path(name);
    // Read and parsed on the UI thread inside the try block, so a bad file is reported here and no
    // task begins.
    std::vector<Combination> games = strict_games(read_games_file(path), path);
    start(QStringLiteral("Verificar jogos"), [g, games](const wheels::SearchOptions& o) {
      wheels::WheelDesign design;
      design.guarantee = g;
      design.games = games;
      // Sorting brings equal games together, which `unique` needs because it drops only
      // neighbours. Games A, B, A become A, A, B and then A, B, so a repeated line does not count
      // towards the size compared with the bound below.
      std::sort(design.games.begin(), design.games.end());
      design.games.erase(std::unique(design.games.begin(), design.games.end()), design.games.end());
      design.bound = wheels::guarantee_lower_bound(g);
      design.verification = wheels::verify_games(design.games, g, o.threads);
      // No set that keeps the guarantee can be smaller than the lower bound, so a verified one of
      // exactly that size cannot be improved. With a bound of 20, 20 verified games are optimal,
      // while 21 leave the question open.
      design.optimal = design.verified() && design.games.size() == design.bound.value;
      return design;
    });
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Verificar jogos"), qs(error));
  }
}

// Only raises the flag; the buttons change back when the task reports its end. With no task
// running it has no effect, since `start` lowers it again.
void WheelsTab::cancel() {
  board_->stop = true;
}

// The design buttons are left alone, so the previous design can still be saved or printed during a
// search.
void WheelsTab::set_running(bool running) {
  generate_button_->setEnabled(!running);
  use_results_button_->setEnabled(!running);
  verify_button_->setEnabled(!running);
  cancel_button_->setEnabled(running);
  // A range of 0 to 0 makes the bar show activity without a percentage, as the search has no known
  // length.
  progress_->setRange(0, running ? 0 : 1);
  progress_->setValue(0);
  set_idle(progress_, !running);
  if (running) say(progress_label_, QStringLiteral("Procurando o fechamento…"));
}

// Replaces the previous design as a whole, whether the search ran to its end or was stopped early.
void WheelsTab::show_design(std::shared_ptr<const wheels::WheelDesign> design) {
  set_running(false);
  // Stored before the design buttons are enabled, because their commands read it.
  design_ = std::move(design);
  // The price of a game is the program's setting, as the costs of bets use it.
  const std::int64_t price = base_.game_price();
  std::vector<std::string> lines = wheels::design_facts(*design_, price);
  // These are the statistics `start` set for this run; without them the history lines are left
  // out.
  if (stats_) {
    const wheels::WheelHistory history = wheels::wheel_history(*design_, stats_->events);
    for (std::string& line : wheels::history_facts(*design_, history)) lines.push_back(line);
  }
  for (std::string& line : wheels::missed_lines(design_->verification)) lines.push_back(line);
  QStringList shown;
  for (const std::string& line : lines) shown.append(qs(line));
  facts_->setText(shown.join(QLatin1Char('\n')));
  say(progress_label_,
      design_->cancelled
          ? QStringLiteral("Busca cancelada: o melhor fechamento achado até então.")
          : QStringLiteral("Pronto em %1 s.").arg(qs(two_decimals(design_->seconds))));
  // Changing the row count drops surplus rows of a longer earlier design, and `setItem` deletes
  // the item it replaces, so the table need not be cleared.
  table_->setRowCount(static_cast<int>(design_->games.size()));
  for (std::size_t g = 0; g < design_->games.size(); ++g) {
    auto* position = new QTableWidgetItem(QString::number(g + 1));
    position->setTextAlignment(Qt::AlignCenter);
    table_->setItem(static_cast<int>(g), 0, position);
    table_->setItem(static_cast<int>(g), 1,
                    new QTableWidgetItem(qs(numbers_text(design_->games[g]))));
  }
  // A design without games can still show its facts, but there is nothing to save, export, print
  // or copy.
  for (QPushButton* button : design_buttons_) button->setEnabled(!design_->games.empty());
  host_.set_status(QStringLiteral("Fechamento: %1.")
                       .arg(qs(count_text(static_cast<std::int64_t>(design_->games.size()), "jogo",
                                          "jogos", Digits::grouped))));
}

// An empty name means the dialog was dismissed, which ends the command silently; a failure while
// writing is shown as an error and the design stays in place.
void WheelsTab::save_games() {
  if (!design_) return;
  const QString name =
      ask_file_name(host_, QStringLiteral("Salvar jogos do fechamento"),
                    QStringLiteral("Arquivo de texto (*.txt);;Todos os arquivos (*)"),
                    QStringLiteral("txt"), QStringLiteral("fechamento.txt"));
  if (name.isEmpty()) return;
  try {
    wheels::save_wheel_games(to_path(name), design_->games, host_.loaded_base());
    host_.show_information(
        QStringLiteral("Jogos salvos"),
        QStringLiteral("%1 jogos foram salvos com sucesso.").arg(design_->games.size()));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao salvar"), qs(error));
  }
}

void WheelsTab::export_games() {
  if (!design_) return;
  const QString name = ask_file_name(host_, QStringLiteral("Exportar jogos do fechamento"),
                                     QStringLiteral("Planilha CSV (*.csv);;Todos os arquivos (*)"),
                                     QStringLiteral("csv"), QStringLiteral("fechamento.csv"));
  if (name.isEmpty()) return;
  try {
    replace_file(to_path(name), wheels::wheel_csv_text(design_->games), host_.loaded_base());
    host_.show_information(
        QStringLiteral("Jogos exportados"),
        QStringLiteral("%1 exportados para %2.")
            .arg(qs(count_text(static_cast<std::int64_t>(design_->games.size()), "jogo", "jogos")),
                 QFileInfo(name).fileName()));
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Erro ao exportar"), qs(error));
  }
}

void WheelsTab::print_games() {
  if (!design_) return;
  QPrinter printer(QPrinter::HighResolution);
  // The page is set up before the dialog opens, so these are the settings the printer object
  // brings to it.
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  printer.setDocName(QStringLiteral("Dezamar — fechamento"));
  if (!host_.choose_printer(printer)) return;
  QTextDocument document;
  // The facts are taken from the label, so the paper carries the same text as the screen,
  // including any history lines.
  QString text = QStringLiteral("Dezamar — fechamento\n\n") + facts_->text() + "\n\n";
  for (std::size_t g = 0; g < design_->games.size(); ++g) {
    // The position is right-aligned in five places, so game 7 is printed with four spaces before
    // it and the numbers of game 10 start in the same column.
    text += QStringLiteral("%1  %2\n").arg(g + 1, 5).arg(qs(numbers_text(design_->games[g])));
  }
  document.setPlainText(text);
  document.setDefaultFont(QFont(QString::fromUtf8(TABLE_FAMILY), 9));
  document.print(&printer);
  host_.set_status(
      QStringLiteral("%1 enviados para impressão.")
          .arg(qs(count_text(static_cast<std::int64_t>(design_->games.size()), "jogo", "jogos"))));
}

void WheelsTab::copy_games() {
  if (!design_) return;
  QApplication::clipboard()->setText(qs(wheels::wheel_games_text(design_->games)));
}

}  // namespace dezamar::ui
