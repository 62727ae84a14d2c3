#include "ui/session/base_controller.hpp"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "analysis/history_defaults.hpp"
#include "analysis/history_texts.hpp"
#include "ui/session/action_host.hpp"
#include "ui/widgets/holders.hpp"
#include "ui/widgets/text.hpp"

namespace dezamar::ui {

namespace {

// The folder the open-file dialog starts in: that of the first path whose folder exists, else
// the user's home (a folder that is not there would be offered as a file name).
QString existing_folder_of(const QStringList& paths) {
  for (const QString& path : paths) {
    if (path.trimmed().isEmpty()) continue;
    const QDir folder = QFileInfo(path.trimmed()).absoluteDir();
    if (folder.exists()) return folder.absolutePath();
  }
  return QDir::homePath();
}

}  // namespace

BaseController::BaseController(ActionHost& host, SettingsStore settings, QString default_base,
                               WatchIntervals intervals, QObject* parent)
    : QObject(parent),
      host_(host),
      session_(std::move(settings), std::move(default_base)),
      watcher_(new BaseWatcher(intervals, this)) {
  // The saved path replaces the default before the path entry shows it.
  session_.load_settings();
  path_var_ = new TextVar(session_.base_path(), this);
  connect(watcher_, &BaseWatcher::load_due, this, &BaseController::load_base);
  connect(watcher_, &BaseWatcher::watch_due, this, &BaseController::monitor_base_file);
}

BaseController::~BaseController() = default;

void BaseController::start_watch() {
  watcher_->start();
}

LoadedBase BaseController::_loaded(bool before_action) const {
  LoadedBase loaded;
  loaded.stats = session_.stats();
  loaded.path = to_path(session_.base_path());
  loaded.info = qs(base_info_text(*loaded.stats, session_.base_path().toStdString()));
  loaded.before_action = before_action;
  return loaded;
}

std::int64_t BaseController::reload_base_from_disk(bool before_action) {
  const Stats& stats = session_.reload(path_var_->get());
  host_.set_status(qs(reloaded_status_text(stats)) + session_.unsaved_choice_note());
  watch_error_shown_ = false;
  emit history_loaded(_loaded(before_action));
  return last_event(stats).event_number;
}

std::shared_ptr<const Stats> BaseController::load_base() {
  host_.set_status("Relendo a base real diretamente do arquivo TXT...");
  watch_error_shown_ = false;
  emit about_to_read();
  try {
    reload_base_from_disk(false);
    return session_.stats();
  } catch (const std::exception& error) {
    session_.forget_loaded();
    host_.set_status("A base não foi carregada.");
    emit load_failed(qs(error));
    host_.show_error("Base real de eventos", qs(error));
    return nullptr;
  }
}

bool BaseController::with_fresh_base(const QString& title,
                                     const std::function<void(const LoadedBase&)>& action) {
  try {
    reload_base_from_disk(true);
  } catch (const std::exception& error) {
    host_.show_error(QStringLiteral("Base TXT"), qs(reread_failure_text(error.what())));
    return false;
  }
  try {
    action(_loaded(true));
    return true;
  } catch (const std::exception& error) {
    host_.show_error(title, qs(error));
    return false;
  }
}

void BaseController::select_base_file() {
  const QString folder = existing_folder_of({path_var_->get(), session_.base_path()});
  const QString chosen = host_.ask_open_file_in(folder, "Selecione a base real em TXT",
                                                "Arquivo de texto (*.txt);;Todos os arquivos (*)");
  if (chosen.isEmpty()) return;
  path_var_->set(chosen);
  try {
    session_.choose(chosen);
  } catch (const std::exception&) {
    // Not a reason to stop: the reload writes the settings file again and says in the status
    // line why it could not.
  }
  load_base();
}

void BaseController::monitor_base_file() {
  try {
    if (session_.content_changed(path_var_->get())) {
      reload_base_from_disk(false);
    } else if (watch_error_shown_) {
      // A look that went well ends the report of the one that failed, unless the status line
      // has said something else since.
      watch_error_shown_ = false;
      if (host_.status() == watch_error_) host_.set_status(status_before_watch_error_);
    }
  } catch (const std::exception& error) {
    if (!watch_error_shown_ || host_.status() != watch_error_) {
      status_before_watch_error_ = host_.status();
    }
    watch_error_ = "Erro ao acompanhar o TXT: " + qs(error);
    host_.set_status(watch_error_);
    watch_error_shown_ = true;
  }
}

}  // namespace dezamar::ui
