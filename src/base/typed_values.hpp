#pragma once

#include <cstdint>
#include <string_view>

namespace dezamar {

// Reading rules of the value holders. Each throws Error with a conversion message that names the
// text when it cannot be read ("Não foi possível ler \"abc\" como número inteiro."), preceded by
// the field when one is given ("Quantidade final apresentada: não foi possível ler …").

// An optional sign and decimal digits, surrounding whitespace allowed, give that integer; a
// decimal number ("12.7", "-3.9", "1e3", "12.", ".5") gives its whole part, cut toward zero.
// Anything else, the empty text included, or a value outside the 64-bit range, fails.
std::int64_t read_integer(std::string_view text, std::string_view field = {});

// As read_integer, but a value beyond the 64-bit range ("99999999999999999999", "1e30") reads as
// the nearest end of the range: for a count that is capped anyway, more is just more.
std::int64_t read_count(std::string_view text, std::string_view field = {});

// A decimal number (optional sign, digits with an optional fraction, optional exponent),
// surrounding whitespace allowed. A value too small for a double ("1e-400") reads as zero; one too
// large ("1e400"), "inf", "nan", hexadecimal and the empty text fail.
double read_real(std::string_view text, std::string_view field = {});

// Surrounding whitespace removed (ASCII and the Unicode White_Space characters).
std::string_view trim(std::string_view text);

}  // namespace dezamar
