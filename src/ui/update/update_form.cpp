#include "ui/update/update_form.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "base/append.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "ui/session/action_host.hpp"
#include "ui/session/base_controller.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/keyboard.hpp"
#include "ui/widgets/text.hpp"
#include "ui/widgets/theme.hpp"

namespace dezamar::ui {

namespace {

void add_space(QGridLayout* grid, int row, int height) {
  grid->addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed), row, 0);
}

}  // namespace

UpdateForm::UpdateForm(ActionHost& host, BaseController& base, QWidget* parent)
    : LabelledFrame(QStringLiteral("Incluir o evento real e atualizar a base"), 12, parent),
      host_(host),
      base_(base),
      vars_{new TextVar(QStringLiteral("0"), this), new TextVar(qs(iso_text(today_local())), this),
            new TextVar({}, this), new TextVar({}, this)},
      number_(new QLineEdit),
      date_(new QLineEdit),
      numbers_(new QLineEdit),
      button_(new QPushButton(QStringLiteral("&VALIDAR E INCLUIR NA BASE"))),
      status_(new QLabel) {
  setObjectName("update_form");

  auto* grid = new QGridLayout(body());
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(0);
  grid->setHorizontalSpacing(8);

  // Spacer rows between the form's rows give each row its own space above and below.
  add_space(grid, 0, 4);
  grid->addWidget(field_label(QStringLiteral("Número do concurso"), number_, 'N'), 1, 0,
                  Qt::AlignLeft);
  number_->setObjectName("update_number");
  bind(number_, vars_.number);
  grid->addWidget(number_, 1, 1);
  add_space(grid, 2, 4 + 4);
  grid->addWidget(field_label(QStringLiteral("Data (AAAA-MM-DD)"), date_, 'D'), 3, 0,
                  Qt::AlignLeft);
  date_->setObjectName("update_date");
  bind(date_, vars_.date);
  grid->addWidget(date_, 3, 1);
  add_space(grid, 4, 4 + 4);
  grid->addWidget(field_label(QStringLiteral("15 dezenas"), numbers_, 'e'), 5, 0,
                  Qt::AlignLeft | Qt::AlignTop);
  numbers_->setObjectName("update_numbers");
  bind(numbers_, vars_.numbers);
  grid->addWidget(numbers_, 5, 1);
  add_space(grid, 6, 4 + 2);
  auto* example =
      new QLabel(QStringLiteral("Exemplo: 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15"));
  example->setObjectName("update_example");
  set_muted(example);
  // Wrapped at 380 px; narrower than that it takes the width of its one line.
  example->setWordWrap(true);
  example->ensurePolished();
  example->setMinimumWidth(
      std::min(380, example->fontMetrics().horizontalAdvance(example->text()) + 2));
  example->setMaximumWidth(380);
  grid->addWidget(example, 7, 0, 1, 2, Qt::AlignLeft);
  add_space(grid, 8, 8 + 8);
  button_->setObjectName("update_button");
  set_accent(button_);
  grid->addWidget(button_, 9, 0, 1, 2);
  add_space(grid, 10, 8);
  status_->setObjectName("update_status");
  set_muted(status_);
  status_->setWordWrap(true);
  bind(status_, vars_.status);
  grid->addWidget(status_, 11, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(12, 1);

  connect(button_, &QPushButton::clicked, this, &UpdateForm::add_real_event);
  connect(&base_, &BaseController::history_loaded, this, &UpdateForm::_show_next_event);
  for (QLineEdit* entry : {number_, date_, numbers_}) press_on_enter(entry, button_);
}

void UpdateForm::add_real_event() {
  // The base as it is on disk now; the typed texts stay as they are. The typed draw is checked
  // against the base as read under the writers' lock (number, date, numbers, not already
  // drawn), then appended as one line; any failure ends there and writes nothing.
  RealEvent event;
  const bool added =
      base_.with_fresh_base(QStringLiteral("Atualizar base"), [&](const LoadedBase& base) {
        event = dezamar::add_real_event(base.path, vars_.number->get().toStdString(),
                                        vars_.date->get().toStdString(),
                                        vars_.numbers->get().toStdString());
      });
  if (!added) return;

  vars_.status->set(qs(added_status_text(event.event_number)));
  status_->repaint();
  // The reload reports its own failure; the line is written either way.
  const bool reloaded = base_.load_base() != nullptr;
  vars_.status->set(qs(reloaded_after_adding_text(event.event_number, reloaded)));
  vars_.numbers->set({});
  host_.show_information(QStringLiteral("Base atualizada"),
                         qs(added_message_text(event.event_number)));
}

void UpdateForm::_show_next_event(const LoadedBase& base) {
  if (base.before_action) return;
  const NextEvent next = next_event_suggestion(*base.stats);
  vars_.number->set(QString::number(next.number));
  vars_.date->set(qs(next.date));
}

}  // namespace dezamar::ui
