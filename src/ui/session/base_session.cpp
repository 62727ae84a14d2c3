#include "ui/session/base_session.hpp"

#include <QByteArray>
#include <QCryptographicHash>
#include <system_error>

#include "analysis/base_snapshot.hpp"
#include "base/base_file.hpp"
#include "base/error.hpp"
#include "base/file_io.hpp"
#include "ui/widgets/text.hpp"

namespace dezamar::ui {

BaseSession::BaseSession(SettingsStore settings, QString default_base)
    : base_path(std::move(default_base)), settings_(std::move(settings)) {}

const std::vector<EventRecord>& BaseSession::events() const {
  static const std::vector<EventRecord> none;
  return stats ? stats->events : none;
}

void BaseSession::load_settings() {
  if (auto saved = settings_.load_settings()) {
    base_path = qs(saved->base_path);
    game_price = saved->game_price;
  }
}

void BaseSession::save_settings() const {
  settings_.save(base_path, game_price);
}

const Stats& BaseSession::reload(const QString& entry_text) {
  BaseSnapshot snapshot = read_base_snapshot(entry_text.toStdString());
  // From here on the state is replaced; the previous statistics are only let go.
  base_path = qs(snapshot.path_text);
  stats = std::move(snapshot.stats);
  loaded_base_fingerprint = fingerprint_of(snapshot.bytes);
  // Failing to remember the path must not stop the user from working with the base just read.
  unsaved_choice.clear();
  try {
    save_settings();
  } catch (const Error& error) {
    unsaved_choice = qs(error);
  }
  return *stats;
}

QString BaseSession::unsaved_choice_note() const {
  if (unsaved_choice.isEmpty()) {
    return {};
  }
  return QStringLiteral(" — Não foi possível lembrar a base escolhida: ") + unsaved_choice;
}

void BaseSession::forget_loaded() {
  stats.reset();
}

bool BaseSession::content_changed(const QString& entry_text) const {
  const std::filesystem::path path = entry_path(entry_text.toStdString());
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return false;
  }
  return base_file_fingerprint(path) != loaded_base_fingerprint;
}

std::string fingerprint_of(std::string_view bytes) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                               QCryptographicHash::Sha256);
  return digest.toHex().toStdString();
}

std::string base_file_fingerprint(const std::filesystem::path& path) {
  return fingerprint_of(read_file_bytes(path));
}

const EventRecord& last_event(const Stats& stats) {
  return stats.events.back();
}

}  // namespace dezamar::ui
