#pragma once

#include <QString>
#include <exception>
#include <filesystem>
#include <string_view>

namespace dezamar::ui {

// The core's UTF-8 texts as the toolkit's strings.
inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The message of a failure, as the user reads it.
inline QString qs(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

// The path of a text as the file system names it.
std::filesystem::path to_path(const QString& text);
// A path as the toolkit names it.
QString from_path(const std::filesystem::path& path);

}  // namespace dezamar::ui
