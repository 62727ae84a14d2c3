#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dezamar {

// The number texts that every layer shows, written the same whatever the locale.

// Decimal digits, "-" before a negative value, no grouping.
std::string integer_text(std::int64_t value);
// Fixed point, two digits after ".", whatever the locale.
std::string two_decimals(double value);
// Thousands grouped by "." (1051050 → "1.051.050").
std::string grouped(std::int64_t value);
// Two digits each, separated by one space ("01 02 … 15").
std::string numbers_text(std::span<const int> numbers);
// Shortest decimal form that reads back to the same double, with at least one digit after "."
// (13.0, 7.25, 21.458).
std::string shortest_decimal(double value);
// The same text appended to `out`.
void append_shortest_decimal(std::string& out, double value);
// Room enough for any double's shortest text ("-2.2250738585072014e-308" is 24 bytes).
inline constexpr std::size_t SHORTEST_DECIMAL_ROOM = 32;
// The same text written at `first`, which has SHORTEST_DECIMAL_ROOM bytes of room; its end.
char* write_shortest_decimal(char* first, double value);

// How a count's digits are written: plainly where a fixed text says so, grouped in prose.
enum class Digits { plain, grouped };
// The count and its noun, singular for exactly one ("1 concurso", "0 concursos", "2 concursos";
// "5.000 jogos" grouped). Every text that counts something says its noun through here.
std::string count_text(std::int64_t count, std::string_view singular, std::string_view plural,
                       Digits digits = Digits::plain);

// The texts of the window's figures as a Brazilian reader writes them: "," before the decimals,
// "." between thousands, always fixed point with the quantity's own precision, never an exponent
// ("2.293,20", "0,0306", "13.154,07"). A value that rounds to zero has no sign.
std::string decimal_text(double value, int decimals);
// A percentage (already times 100) the same way, followed by "%" ("12,34%").
std::string percentage_text(double percentage, int decimals = 2);
// A probability from 0 to 1 as a reader weighs it: a percentage with two decimals from 1% up,
// "1 em N" below it (N the nearest whole number to 1 ÷ p, grouped: "1 em 32.680"), "0%" for
// none at all.
std::string chance_text(double probability);

}  // namespace dezamar
