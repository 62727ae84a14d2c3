/*
 * Keeps what the window knows of the loaded base and replaces it as a whole on each reload. A
 * reload reads the file into one snapshot, takes the path, statistics and fingerprint from it,
 * then writes the settings. The change watch later hashes the file at the entry's path and
 * compares the result with that stored fingerprint.
 */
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
    : settings_(std::move(settings)), base_path_(std::move(default_base)) {}

void BaseSession::set_game_price(std::int64_t price) {
  game_price_ = price;
  save_settings();
}

void BaseSession::choose(const QString& path) {
  base_path_ = path;
  save_settings();
}

void BaseSession::load_settings() {
  if (auto saved = settings_.load_settings()) {
    base_path_ = qs(saved->base_path);
    game_price_ = saved->game_price;
  }
}

void BaseSession::save_settings() const {
  settings_.save(base_path_, game_price_);
}

const Stats& BaseSession::reload(const QString& entry_text) {
  // Read into a local first: when this throws, no member has been touched yet.
  BaseSnapshot snapshot = read_base_snapshot(entry_text.toStdString());
  // From here on the state is replaced; the previous statistics are only let go.
  base_path_ = qs(snapshot.path_text);
  stats_ = std::move(snapshot.stats);
  // Hashes the very bytes the statistics came from; a second read could pick up a later write and
  // hide it from the watch.
  loaded_base_fingerprint_ = fingerprint_of(snapshot.bytes);
  // Failing to remember the path must not stop the user from working with the base just read.
  unsaved_choice_.clear();
  try {
    save_settings();
  } catch (const Error& error) {
    unsaved_choice_ = qs(error);
  }
  return *stats_;
}

QString BaseSession::unsaved_choice_note() const {
  if (unsaved_choice_.isEmpty()) {
    return {};
  }
  return QStringLiteral(" — Não foi possível lembrar a base escolhida: ") + unsaved_choice_;
}

void BaseSession::forget_loaded() {
  // Only this reference goes; anyone still holding the pointer keeps the statistics alive.
  stats_.reset();
}

bool BaseSession::content_changed(const QString& entry_text) const {
  const std::filesystem::path path = entry_path(entry_text.toStdString());
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return false;
  }
  // Before the first successful load the optional is empty and equals no string, so a readable
  // regular file then counts as changed.
  return base_file_fingerprint(path) != loaded_base_fingerprint_;
}

std::string fingerprint_of(std::string_view bytes) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                               QCryptographicHash::Sha256);
  return digest.toHex().toStdString();
}

std::string base_file_fingerprint(const std::filesystem::path& path) {
  return fingerprint_of(read_base_bytes(path));
}

const EventRecord& last_event(const Stats& stats) {
  // The list must not be empty: back() on an empty one is undefined.
  return stats.events.back();
}

}  // namespace dezamar::ui
