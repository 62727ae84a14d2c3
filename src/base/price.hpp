#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dezamar {

// Money is counted in whole centavos, so that a price times a count of games stays exact.

// The price of one 15-number game until the user sets another: R$ 3,50.
inline constexpr std::int64_t DEFAULT_GAME_PRICE = 350;
// The highest price a game may be given (R$ 1.000.000,00): the cost of every game there is at
// that price still fits in a count of centavos.
inline constexpr std::int64_t MAX_GAME_PRICE = 100'000'000;

// "R$ 2.856,00": reais in Brazilian form, always two decimals.
std::string reais_text(std::int64_t centavos);

// The price of one game as typed: "3,50", "3.50", "3", "R$ 3,50" or "1.234,50", with at most
// two decimals. Fails with a message that names the field when the text is no price, is zero or
// is above MAX_GAME_PRICE.
std::int64_t read_price(std::string_view text);

// The price of a game as the price field shows it: "3,50".
std::string price_text(std::int64_t centavos);

// The amount in reais as a number, for documents that give money as one (2856.0, 3.5).
double reais_value(std::int64_t centavos);

// `games` games at `price` centavos each.
std::int64_t games_cost(std::int64_t games, std::int64_t price);

}  // namespace dezamar
