#pragma once

#include <cstdint>
#include <string_view>

namespace dezamar {

// Reading rules of the value holders. Both throw Error with a conversion message that names the
// text when it cannot be read.

// An optional sign and decimal digits, surrounding whitespace allowed, give that integer; a
// decimal number ("12.7", "-3.9", "1e3", "12.", ".5") gives its whole part, cut toward zero.
// Anything else, the empty text included, or a value outside the 64-bit range, fails.
std::int64_t read_integer(std::string_view text);

// A decimal number (optional sign, digits with an optional fraction, optional exponent),
// surrounding whitespace allowed. "inf", "nan", hexadecimal and the empty text fail.
double read_real(std::string_view text);

// Surrounding whitespace removed (ASCII and the Unicode White_Space characters).
std::string_view trim(std::string_view text);

}  // namespace dezamar
