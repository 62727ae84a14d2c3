#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/stats.hpp"
#include "base/price.hpp"
#include "ui/session/settings.hpp"

namespace dezamar::ui {

// What the window holds of the base between two actions, and the part of a reload that needs no
// widget: the path checks, the one read of the file, the statistics, the fingerprint and the
// settings file. The window shows the outcome.
class BaseSession {
 public:
  BaseSession(SettingsStore settings, QString default_base);

  // The path last chosen or loaded (what the settings file stores).
  const QString& base_path() const { return base_path_; }
  // The price of one 15-number game, in centavos (the settings file stores it too).
  std::int64_t game_price() const { return game_price_; }
  // A new price, kept for the session and written to the settings file; throws Error with the
  // system's description when the file cannot be written (the price holds all the same).
  void set_game_price(std::int64_t price);
  // A path chosen in the file dialog: remembered at once, before it is loaded.
  void choose(const QString& path);
  // The statistics of the loaded base (their `events` is the history); none when not loaded.
  const std::shared_ptr<const Stats>& stats() const { return stats_; }
  // What the status line adds when the last reload could not remember the chosen path:
  // " — Não foi possível lembrar a base escolhida: {why}"; empty when it could.
  QString unsaved_choice_note() const;
  bool loaded() const { return stats_ != nullptr; }

  // Once at start: the saved path and price replace the defaults; every failure is ignored.
  void load_settings();
  // Throws Error with the system's description.
  void save_settings() const;

  // Reads the base named by the path entry's text and replaces the state with it, then writes
  // the settings file. Throws Error when the base cannot be read, and then changes nothing. A
  // settings file that cannot be written does not stop the reload: `unsaved_choice` says why.
  // Gives the new statistics.
  const Stats& reload(const QString& entry_text);
  // A load that failed: no base is loaded. The fingerprint and the path stay.
  void forget_loaded();

  // The change watch: true when a regular file at the entry's path holds content other than
  // the last load's. Nothing there, or no regular file, is no change. Throws Error when the
  // file cannot be read.
  bool content_changed(const QString& entry_text) const;

 private:
  SettingsStore settings_;
  QString base_path_;
  std::int64_t game_price_ = DEFAULT_GAME_PRICE;
  std::shared_ptr<const Stats> stats_;
  QString unsaved_choice_;
  // The fingerprint of the content of the last successful load; set by nothing else.
  std::optional<std::string> loaded_base_fingerprint_;
};

// SHA-256 of the bytes, 64 lowercase hexadecimal digits: what the change watch compares.
std::string fingerprint_of(std::string_view bytes);
// The fingerprint of the file's bytes; throws Error with the system's description.
std::string base_file_fingerprint(const std::filesystem::path& path);

// The last event (highest number) of a loaded base.
const EventRecord& last_event(const Stats& stats);

}  // namespace dezamar::ui
