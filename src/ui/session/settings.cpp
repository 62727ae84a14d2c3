/*
 * Chooses the folder of the settings file, then reads or replaces the file there. Loading and
 * saving both start from the same path, but only loading may fall back to the program's folder.
 * Content that cannot be read or parsed gives no settings.
 */
#include "ui/session/settings.hpp"

#include <QDir>
#include <QFileInfo>

#include "base/file_io.hpp"
#include "base/platform.hpp"
#include "base/version.hpp"

namespace dezamar::ui {

SettingsStore::SettingsStore(QString app_dir, QString user_dir, bool installed)
    : app_dir_(std::move(app_dir)), user_dir_(std::move(user_dir)), installed_(installed) {}

bool is_installed_program_folder(const QString& app_dir) {
  const QString installed = QFileInfo(QString::fromUtf8(INSTALLED_BINDIR)).canonicalFilePath();
  // A folder that does not exist has an empty canonical path; without the first test, two missing
  // folders would compare as equal.
  return !installed.isEmpty() && QFileInfo(app_dir).canonicalFilePath() == installed;
}

bool SettingsStore::app_dir_writable() const {
  const QFileInfo folder(app_dir_);
  return folder.isDir() && folder.isWritable();
}

QString SettingsStore::file_path() const {
  const bool beside_program = !installed_ && app_dir_writable();
  // The condition groups as (beside_program or no user folder): a portable copy in a read-only
  // folder uses the user's folder, but with none given it stays with the program's.
  const QString& folder = beside_program || user_dir_.isEmpty() ? app_dir_ : user_dir_;
  return QDir(folder).filePath(SETTINGS_FILE);
}

std::optional<QString> SettingsStore::load() const {
  std::optional<Settings> settings = load_settings();
  if (!settings) return std::nullopt;
  return QString::fromStdString(settings->base_path);
}

std::optional<Settings> SettingsStore::load_settings() const {
  QString path = file_path();
  // Matters when file_path names the user's folder and nothing was saved there yet; after the
  // first save that file is the one read.
  if (!installed_ && !QFileInfo::exists(path)) {
    path = QDir(app_dir_).filePath(SETTINGS_FILE);
  }
  // A FIFO, a device or a huge file there is ignored as a corrupt file is.
  const auto bytes = read_small_file(platform::path_of(path.toStdString()), SETTINGS_MAX_SIZE);
  return bytes ? parse_settings(*bytes) : std::nullopt;
}

void SettingsStore::save(const QString& base_path, std::int64_t game_price) const {
  const QString path = file_path();
  QDir().mkpath(QFileInfo(path).absolutePath());
  // The settings file lives beside the program, never where a base is.
  replace_file(platform::path_of(path.toStdString()),
               settings_text(Settings{base_path.toStdString(), game_price}), {});
}

}  // namespace dezamar::ui
