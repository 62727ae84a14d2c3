#pragma once

#include <string>

namespace dezamar {

// Bytes as lowercase hexadecimal digits, two a byte.
inline std::string hex_text(const unsigned char* bytes, unsigned int length) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    text[2 * i] = HEX[bytes[i] >> 4];
    text[2 * i + 1] = HEX[bytes[i] & 0xF];
  }
  return text;
}

}  // namespace dezamar
