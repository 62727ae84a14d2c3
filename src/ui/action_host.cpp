#include "ui/action_host.hpp"

#include <QFile>

namespace dezamar::ui {

void show_reread_failure(ActionHost& host, const QString& error) {
  host.show_error(QStringLiteral("Base TXT"),
                  QStringLiteral("Não foi possível ler o arquivo TXT atualizado:\n") + error);
}

std::filesystem::path to_path(const QString& text) {
  return std::filesystem::path(QFile::encodeName(text).toStdString());
}

}  // namespace dezamar::ui
