/*
 * Turns raw bytes into clean UTF-8 text and finds Unicode whitespace in it. A user's text file
 * passes through decode_text_file: utf16_order looks for UTF-16, utf8_from_utf16 converts it if
 * found, and decode_base_text then drops undecodable bytes and makes the line ends uniform. Line
 * ends come last because CR and LF can be matched as single bytes once the text is UTF-8. The
 * functions keep no state between calls.
 */
#include "base/unicode.hpp"

#include <algorithm>
#include <string>

namespace dezamar {

namespace {

// Takes a decoded code point, not a byte: 0x85 and 0xA0 are whitespace as characters, while as
// bytes of UTF-8 they are parts of longer sequences.
bool is_space_code(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

unsigned char byte(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// The length of the valid UTF-8 sequence that starts at `i`; 0 for an undecodable byte.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t i) {
  // Bytes are compared as unsigned: where char is signed, a byte such as 0xE2 would be negative
  // and pass for ASCII.
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  const auto continuation = [&](std::size_t k, unsigned char low = 0x80,
                                unsigned char high = 0xBF) {
    // The bounds test comes first, so a sequence cut off by the end of the input is undecodable
    // instead of being read past the end.
    return k < bytes.size() && at(k) >= low && at(k) <= high;
  };
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(i + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // The second byte has a narrower range after four leads. After 0xE0 a lower one would be an
    // overlong form; after 0xED a higher one would encode a surrogate, U+D800 to U+DFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // For the same reason 0xF0 needs at least 0x90, and 0xF4 at most 0x8F, which ends the range at
    // U+10FFFF.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::size_t whitespace_length_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const unsigned char lead = byte(text, at);
  if (lead < 0x80) return is_space_code(lead) ? 1 : 0;
  // Every non-ASCII whitespace character is two or three bytes long.
  if ((lead & 0xE0) == 0xC0 && at + 1 < text.size()) {
    // The payload bits are joined without the marker bits: C2 A0 gives (2 << 6) | 0x20 = 0xA0, the
    // no-break space, so the length is 2.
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
  // Tries starts one, two and three bytes back and accepts one whose character ends exactly at
  // `end`. For E3 80 80 (U+3000) the first two tries land on continuation bytes and give 0; the
  // third gives 3.
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    if (whitespace_length_at(text, end - length) == length) return length;
  }
  return 0;
}

std::string decode_base_text(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // Runs of ASCII go across whole.
    std::size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    if (run > i) {
      text.append(bytes.substr(i, run - i));
      i = run;
      continue;
    }
    const std::size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) {
      // One byte is skipped, not the whole presumed sequence, so valid text right after it
      // survives: E2 82 41 loses E2, then 82, and keeps "A".
      ++i;  // an undecodable byte is dropped
      continue;
    }
    text.append(bytes.substr(i, length));
    i += length;
  }
  // CR LF and lone CR become LF, as a text-mode read does.
  if (text.find('\r') == std::string::npos) return text;
  std::string normalized;
  normalized.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      normalized += '\n';
      // The LF of a CR LF pair is skipped so the pair counts as one line end: "a\r\n\rb" becomes
      // "a\n\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      normalized += text[i];
    }
  }
  return normalized;
}

}  // namespace dezamar

namespace dezamar {

namespace {

// The bytes that the order of a text without a byte-order mark is told from.
constexpr std::size_t UTF16_SAMPLE_BYTES = 4096;

}  // namespace

std::optional<Utf16Order> utf16_order(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16Order::little_endian;
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16Order::big_endian;
  // Clearing the lowest bit makes the sample length even, so sample[i + 1] below stays inside it.
  const std::string_view sample =
      bytes.substr(0, std::min(bytes.size(), UTF16_SAMPLE_BYTES) & ~std::size_t{1});
  if (sample.size() < 2) return std::nullopt;
  std::size_t nul_even = 0;
  std::size_t nul_odd = 0;
  for (std::size_t i = 0; i < sample.size(); i += 2) {
    nul_even += sample[i] == '\0' ? 1 : 0;
    nul_odd += sample[i + 1] == '\0' ? 1 : 0;
  }
  // Nine in ten of one side, and at most one in ten of the other.
  const std::size_t units = sample.size() / 2;
  // Integer products stand in for fractions. With 100 units, little endian needs at least 90 NULs
  // in the second bytes and at most 10 in the first, since Latin text has its zero high byte
  // second there.
  if (nul_odd * 10 >= units * 9 && nul_even * 10 <= units) return Utf16Order::little_endian;
  if (nul_even * 10 >= units * 9 && nul_odd * 10 <= units) return Utf16Order::big_endian;
  return std::nullopt;
}

// Writes the shortest form for the value, without checking it: U+20AC becomes E2 82 AC. The caller
// has to pass a valid code point, which is why utf8_from_utf16 replaces lone surrogates first.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf8_from_utf16(std::string_view bytes, Utf16Order order) {
  const bool little_endian = order == Utf16Order::little_endian;
  if (bytes.substr(0, 2) == (little_endian ? "\xFF\xFE" : "\xFE\xFF")) bytes.remove_prefix(2);
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return little_endian ? (b << 8 | a) : (a << 8 | b);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A pair needs a second whole unit, hence i + 3. D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600; the extra step of 2 then passes the low half.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u);
  }
  return out;
}

std::string decode_text_file(std::string_view bytes) {
  if (const std::optional<Utf16Order> order = utf16_order(bytes)) {
    return decode_base_text(utf8_from_utf16(bytes, *order));
  }
  return decode_base_text(bytes);
}

}  // namespace dezamar
