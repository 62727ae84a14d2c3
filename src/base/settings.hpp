#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/price.hpp"

namespace dezamar {

// What the settings file remembers between runs: the path of the base, and the price of one
// 15-number game (in centavos) that costs of bets are worked out with.
struct Settings {
  std::string base_path;
  std::int64_t game_price = DEFAULT_GAME_PRICE;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings file's exact text: brace, one member a line indented by two spaces, brace, no
// final line break; characters outside ASCII as themselves. The price is written only when it
// is not the default, so a file that never had one keeps its former bytes.
std::string settings_text(const Settings& settings);

// The settings of a settings file; nullopt for anything that is not one (a byte-order mark,
// text that is no JSON, a value that is no object, a base_path that is missing or not a
// string). A price that is missing, no whole number of centavos or out of range leaves the
// default.
std::optional<Settings> parse_settings(std::string_view bytes);

}  // namespace dezamar
