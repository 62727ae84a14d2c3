/*
 * Reports a failed re-read through the host's error box and turns Qt text into paths.
 */
#include "ui/action_host.hpp"

#include <QFile>

#include "analysis/history_defaults.hpp"
#include "ui/text.hpp"

namespace dezamar::ui {

void show_reread_failure(ActionHost& host, const std::exception& error) {
  host.show_error(QStringLiteral("Base TXT"), qs(reread_failure_text(error.what())));
}

std::filesystem::path to_path(const QString& text) {
  // An empty text, such as a cancelled dialog's answer, gives an empty path.
  return std::filesystem::path(QFile::encodeName(text).toStdString());
}

}  // namespace dezamar::ui
