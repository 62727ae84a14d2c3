#include "ui/session/settings.hpp"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "base/file_io.hpp"
#include "base/platform.hpp"

namespace dezamar::ui {

SettingsStore::SettingsStore(QString app_dir, QString user_dir)
    : app_dir_(std::move(app_dir)), user_dir_(std::move(user_dir)) {}

bool SettingsStore::app_dir_writable() const {
  const QFileInfo folder(app_dir_);
  return folder.isDir() && folder.isWritable();
}

QString SettingsStore::file_path() const {
  const QString& folder = app_dir_writable() || user_dir_.isEmpty() ? app_dir_ : user_dir_;
  return QDir(folder).filePath(SETTINGS_FILE);
}

std::optional<QString> SettingsStore::load() const {
  QString path = file_path();
  if (!QFileInfo::exists(path)) {
    path = QDir(app_dir_).filePath(SETTINGS_FILE);
  }
  // A FIFO, a device or a huge file there is ignored as a corrupt file is.
  const auto bytes = read_small_file(platform::path_of(path.toStdString()), SETTINGS_MAX_SIZE);
  const auto value = bytes ? parse_settings(*bytes) : std::nullopt;
  if (!value) {
    return std::nullopt;
  }
  return QString::fromStdString(*value);
}

void SettingsStore::save(const QString& base_path) const {
  const QString path = file_path();
  QDir().mkpath(QFileInfo(path).absolutePath());
  replace_file(platform::path_of(path.toStdString()), settings_text(base_path.toStdString()));
}

std::string settings_text(std::string_view base_path) {
  const nlohmann::json value = std::string(base_path);
  const std::string quoted = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "{\n  \"base_path\": " + quoted + "\n}";
}

std::optional<std::string> parse_settings(std::string_view bytes) {
  // The JSON reader would skip a byte-order mark; the settings file must not have one.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return std::nullopt;
  }
  const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    return std::nullopt;
  }
  const auto member = document.find("base_path");
  if (member == document.end() || !member->is_string()) {
    return std::nullopt;
  }
  return member->get<std::string>();
}

}  // namespace dezamar::ui
