#include "ui/session/action_host.hpp"

#include "base/platform.hpp"

#include "analysis/history_defaults.hpp"
#include "ui/widgets/text.hpp"

namespace dezamar::ui {

void show_reread_failure(ActionHost& host, const std::exception& error) {
  host.show_error(QStringLiteral("Base TXT"), qs(reread_failure_text(error.what())));
}

std::filesystem::path to_path(const QString& text) {
  // The core's paths are UTF-8 on every system (the local 8-bit encoding of Windows would lose
  // characters).
  return platform::path_of(text.toStdString());
}

QString from_path(const std::filesystem::path& path) {
  return qs(platform::text_of(path));
}

}  // namespace dezamar::ui
