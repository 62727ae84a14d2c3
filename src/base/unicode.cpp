#include "base/unicode.hpp"

namespace dezamar {

namespace {

bool is_space_code(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

unsigned char byte(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

}  // namespace

std::size_t whitespace_length_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const unsigned char lead = byte(text, at);
  if (lead < 0x80) return is_space_code(lead) ? 1 : 0;
  // Every non-ASCII whitespace character is two or three bytes long.
  if ((lead & 0xE0) == 0xC0 && at + 1 < text.size()) {
    const char32_t c = ((lead & 0x1F) << 6) | (byte(text, at + 1) & 0x3F);
    return is_space_code(c) ? 2 : 0;
  }
  if ((lead & 0xF0) == 0xE0 && at + 2 < text.size()) {
    const char32_t c =
        ((lead & 0x0F) << 12) | ((byte(text, at + 1) & 0x3F) << 6) | (byte(text, at + 2) & 0x3F);
    return is_space_code(c) ? 3 : 0;
  }
  return 0;
}

std::size_t whitespace_length_before(std::string_view text, std::size_t end) {
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    if (whitespace_length_at(text, end - length) == length) return length;
  }
  return 0;
}

}  // namespace dezamar
