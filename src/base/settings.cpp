/*
 * Turns Settings into the settings file's JSON text and back. Writing lays out the members by hand
 * around a path quoted by the JSON library. Parsing asks the library for a discarded value instead
 * of an exception, and ignores members it does not know.
 */
#include "base/settings.hpp"

#include <nlohmann/json.hpp>

namespace dezamar {

namespace {

constexpr const char* PRICE_KEY = "game_price_centavos";

}  // namespace

std::string settings_text(const Settings& settings) {
  const nlohmann::json value = settings.base_path;
  // Escapes quotes and backslashes; bytes that are not UTF-8 become U+FFFD, where the strict
  // handler would throw.
  const std::string quoted = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string text = "{\n  \"base_path\": " + quoted;
  if (settings.game_price != DEFAULT_GAME_PRICE) {
    text += ",\n  \"" + std::string(PRICE_KEY) + "\": " + std::to_string(settings.game_price);
  }
  return text + "\n}";
}

std::optional<Settings> parse_settings(std::string_view bytes) {
  // The JSON reader would skip a byte-order mark; the settings file must not have one.
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  const auto path = document.find("base_path");
  if (path == document.end() || !path->is_string()) return std::nullopt;
  Settings settings;
  settings.base_path = path->get<std::string>();
  const auto price = document.find(PRICE_KEY);
  if (price != document.end() && price->is_number_integer()) {
    const std::int64_t value = price->get<std::int64_t>();
    if (value > 0 && value <= MAX_GAME_PRICE) settings.game_price = value;
  }
  return settings;
}

}  // namespace dezamar
