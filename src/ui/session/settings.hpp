#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
  // Replaces the whole file atomically; throws Error with the system's description.
  void save(const QString& base_path) const;

  // Where save writes.
  QString file_path() const;
  const QString& app_dir() const { return app_dir_; }
  const QString& user_dir() const { return user_dir_; }

 private:
  bool app_dir_writable() const;

  QString app_dir_;
  QString user_dir_;
};

// {"base_path": …} in the file's exact layout: brace, two spaces, key, ": ", value, brace, no
// final line break; characters outside ASCII as themselves.
std::string settings_text(std::string_view base_path);
// The base_path string of a settings file; nullopt for anything else (a byte-order mark, text
// that is no JSON, a value that is no object, a member that is missing or not a string).
std::optional<std::string> parse_settings(std::string_view bytes);

}  // namespace dezamar::ui
