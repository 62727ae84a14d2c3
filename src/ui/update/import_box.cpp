#include "ui/update/import_box.hpp"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "analysis/number_statistics.hpp"
#include "importing/import.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/update/import_preview.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

const QString TITLE = QStringLiteral("Importar resultados");

// The first line of the core's report: how many draws were added, and which.
QString added_line(const ImportPlan& plan) {
  const QString report = qs(import_report_text(plan, false));
  return report.section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

ImportBox::ImportBox(ActionHost& host, BaseController& base, QWidget* parent)
    : LabelledFrame(TITLE, 12, parent),
      host_(host),
      base_(base),
      button_(new QPushButton(QStringLiteral("&Importar resultados…"))),
      status_(new QLabel) {
  setObjectName("import_box");
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  // It wraps at the box's width, whatever the window's.
  auto* hint = new WrapLabel(QWIDGETSIZE_MAX);
  hint->setObjectName("import_hint");
  set_muted(hint);
  hint->setText(QStringLiteral(
      "A planilha oficial de resultados (XLSX), um arquivo CSV ou outra base TXT: uma prévia "
      "mostra os concursos que faltam na base, e só eles são incluídos."));
  layout->addWidget(hint);
  button_->setObjectName("import_button");
  layout->addWidget(button_, 0, Qt::AlignLeft);
  status_->setObjectName("import_status");
  set_muted(status_);
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  layout->addWidget(status_);
  layout->addStretch(1);

  connect(button_, &QPushButton::clicked, this, &ImportBox::import_results);
}

void ImportBox::import_results() {
  const QString name = host_.ask_open_file_name(
      FilePurpose::import, TITLE,
      QStringLiteral("Planilhas e textos (*.xlsx *.csv *.txt);;Todos os arquivos (*)"));
  if (name.isEmpty()) return;

  // The preview is drawn against the base as it is on disk now.
  base_.with_fresh_base(TITLE, [&](const LoadedBase& base) {
    const ImportRows rows = read_import_file(to_path(name));
    const ImportPlan preview = classify_import(rows, base.stats->events);
    ImportPreview dialog(preview, QFileInfo(name).fileName(), rows.format, window());
    if (host_.run_dialog(dialog) != QDialog::Accepted) return;
    // The append reads the base again under its lock and adds what is still missing then,
    // which is what the report tells.
    _show_written(append_import(base.path, rows));
  });
}

void ImportBox::_show_written(const ImportPlan& written) {
  const QString added = added_line(written);
  status_->setText(added);
  // The reload reports its own failure; the draws are written either way.
  const std::shared_ptr<const Stats> reloaded = base_.load_base();
  if (!reloaded) {
    host_.set_status(added + QStringLiteral(" A base não foi recarregada."));
    return;
  }
  // The user learns at once when the base still skips draw numbers.
  const std::string gaps = gaps_text(event_gaps(reloaded->events));
  const QString report = gaps.empty() ? added : added + QLatin1Char('\n') + qs(gaps) + '.';
  status_->setText(report);
  host_.set_status(gaps.empty() ? added : added + QLatin1Char(' ') + qs(gaps) + '.');
}

}  // namespace dezamar::ui
