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

// The remembered path of the base. A program installed under a system prefix keeps config.json
// in the user's configuration folder, whoever runs it (root too: nothing is written beside the
// installed programs). A build tree or a folder the user unpacked is portable: the file lives
// beside the program; when that folder cannot be written, in the user's folder, and it is read
// from there too (the program's folder still serves when the user's has none).
class SettingsStore {
 public:
  SettingsStore(QString app_dir, QString user_dir, bool installed = false);

  // The path saved in the settings file, if a readable one gives it; never fails.
  std::optional<QString> load() const;
  // The whole settings (the path and the price of a game), if a readable file gives them.
  std::optional<Settings> load_settings() const;
  // Replaces the whole file atomically; throws Error with the system's description.
  void save(const QString& base_path, std::int64_t game_price = DEFAULT_GAME_PRICE) const;

  // Where save writes.
  QString file_path() const;

 private:
  bool app_dir_writable() const;

  QString app_dir_;
  QString user_dir_;
  bool installed_ = false;
};

// Whether the program's folder is the one the programs are installed into.
bool is_installed_program_folder(const QString& app_dir);

}  // namespace dezamar::ui
