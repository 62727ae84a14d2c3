#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/settings.hpp"

namespace dezamar::ui {

inline constexpr const char* SETTINGS_FILE = "config.json";
// A settings file holds one path: anything larger is no settings file.
inline constexpr std::size_t SETTINGS_MAX_SIZE = 16 * 1024;

// The remembered path of the base: config.json in the program's folder. An installed program
// cannot write there, so it keeps the file in the user's configuration folder instead, and reads
// it from there too (the program's folder still serves when the user's has none).
class SettingsStore {
 public:
  SettingsStore(QString app_dir, QString user_dir);

  // The path saved in the settings file, if a readable one gives it; never fails.
  std::optional<QString> load() const;
  // The whole settings (the path and the price of a game), if a readable file gives them.
  std::optional<Settings> load_settings() const;
  // Replaces the whole file atomically; throws Error with the system's description.
  void save(const QString& base_path, std::int64_t game_price = DEFAULT_GAME_PRICE) const;

  // Where save writes.
  QString file_path() const;
  const QString& app_dir() const { return app_dir_; }
  const QString& user_dir() const { return user_dir_; }

 private:
  bool app_dir_writable() const;

  QString app_dir_;
  QString user_dir_;
};

}  // namespace dezamar::ui
