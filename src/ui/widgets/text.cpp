#include "ui/widgets/text.hpp"

#include "base/platform.hpp"

namespace dezamar::ui {

std::filesystem::path to_path(const QString& text) {
  // The core's paths are UTF-8 on every system (the local 8-bit encoding of Windows would lose
  // characters).
  return platform::path_of(text.toStdString());
}

QString from_path(const std::filesystem::path& path) {
  return qs(platform::text_of(path));
}

}  // namespace dezamar::ui
