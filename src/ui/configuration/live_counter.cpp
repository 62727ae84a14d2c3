/*
 * Hands a count to a detached thread and brings its text back through a mailbox shared by both
 * sides. The worker posts text and serial under the mailbox's mutex and queues _collect(), which
 * emits the text if the serial is still the current job's. The destructor takes the same mutex to
 * unhook itself, so a worker that outlives the counter finds null and leaves.
 */
#include "ui/configuration/live_counter.hpp"

#include <QMetaObject>
#include <exception>
#include <thread>

#include "generation/live_count.hpp"
#include "ui/widgets/text.hpp"

namespace dezamar::ui {

LiveCounter::LiveCounter(QObject* parent)
    : QObject(parent),
      // Every core, as the window's runs.
      engine_([](const Configuration& c, const Stats& s, const std::atomic<bool>& cancel) {
        return count_approved(c, s, &cancel);
      }),
      mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->counter = this;
}

LiveCounter::~LiveCounter() {
  cancel();
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->counter = nullptr;
}

void LiveCounter::cancel() {
  if (current_) current_->cancel = true;
  current_.reset();
}

void LiveCounter::start(Configuration configuration, std::shared_ptr<const Stats> stats) {
  cancel();
  current_ = std::make_shared<Job>();
  current_->serial = next_serial_++;
  try {
    std::thread(_count_worker, std::move(configuration), std::move(stats), engine_, current_,
                mailbox_)
        .detach();
  } catch (const std::exception& error) {
    // No thread took the job, so it is dropped and the failure is emitted from inside start()
    // itself.
    current_.reset();
    emit counted(qs(error));
  }
}

void LiveCounter::_count_worker(Configuration configuration, std::shared_ptr<const Stats> stats,
                                CountEngine engine, std::shared_ptr<Job> job,
                                std::shared_ptr<Mailbox> mailbox) {
  QString text;
  try {
    const std::optional<GenerationMetadata> metadata = engine(configuration, *stats, job->cancel);
    if (!metadata) return;  // cancelled: a newer count is under way, or none is wanted
    text = qs(live_count_text(*metadata));
  } catch (const std::exception& failure) {
    text = qs(failure);
  }
  // The statistics are let go before the lock, so a wait there keeps no replaced history alive.
  stats.reset();

  std::lock_guard lock(mailbox->mutex);
  if (!mailbox->counter || job->cancel) return;
  mailbox->serial = job->serial;
  mailbox->text = std::move(text);
  QMetaObject::invokeMethod(mailbox->counter, "_collect", Qt::QueuedConnection);
}

void LiveCounter::_collect() {
  std::uint64_t serial = 0;
  QString text;
  {
    std::lock_guard lock(mailbox_->mutex);
    serial = mailbox_->serial;
    text = std::move(mailbox_->text);
    // Serials start at 1, so 0 matches no job: if two posts queue two calls, the first takes the
    // newer text and the second finds 0 and returns.
    mailbox_->serial = 0;
    mailbox_->text.clear();
  }
  // Only the count under way is shown: one cancelled after it posted is not.
  if (!current_ || serial != current_->serial) return;
  current_.reset();
  emit counted(text);
}

}  // namespace dezamar::ui
