#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dezamar {

// Length in bytes of the whitespace character that starts at `at` in UTF-8 text (0 when none).
// Whitespace is the Unicode White_Space property: tab to carriage return, space, U+0085,
// U+00A0, U+1680, U+2000–U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
std::size_t whitespace_length_at(std::string_view text, std::size_t at);

// The same, with the common ASCII case decided inline.
inline std::size_t space_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  return whitespace_length_at(text, at);
}

// Length in bytes of the whitespace character that ends just before `end` (0 when none).
std::size_t whitespace_length_before(std::string_view text, std::size_t end);

// Bytes of a base file → text: a leading byte-order mark skipped, invalid UTF-8 dropped,
// CR LF and lone CR turned into LF.
std::string decode_base_text(std::string_view bytes);

// The byte order of UTF-16 text, as a spreadsheet or an editor saves "Unicode text".
enum class Utf16Order { little_endian, big_endian };

// Whether the bytes are UTF-16, and in which order: by the byte-order mark, or, without one, by
// their first bytes (every other byte NUL, as Latin text in UTF-16 is, and the bytes between
// seldom). nullopt for anything else.
std::optional<Utf16Order> utf16_order(std::string_view bytes);

// UTF-16 bytes (a byte-order mark first, or none) → UTF-8; an unpaired surrogate becomes U+FFFD,
// and an odd last byte is dropped.
std::string utf8_from_utf16(std::string_view bytes, Utf16Order order);

// UTF-8 of one code point, appended to `out`.
void append_utf8(std::string& out, char32_t c);

// Bytes of a text file the user chose to read (games, filters) → text: UTF-16 converted, then
// as decode_base_text.
std::string decode_text_file(std::string_view bytes);

}  // namespace dezamar
