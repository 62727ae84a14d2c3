#include "importing/text_table.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/typed_values.hpp"
#include "base/unicode.hpp"
#include "importing/table.hpp"

namespace dezamar {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined become U+FFFD.
constexpr std::array<char32_t, 32> CP1252_HIGH = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The first lines that the separator is chosen on.
constexpr std::size_t SEPARATOR_SAMPLE_LINES = 50;
constexpr std::size_t SEPARATOR_SAMPLE_BYTES = 64 * 1024;

bool valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t lowest = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, lowest = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, lowest = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, lowest = 0x10000;
    } else {
      return false;
    }
    if (i + length > n) return false;
    char32_t value = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      value = (value << 6) | (p[i + k] & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string from_cp1252(std::string_view bytes) {
  // Every byte's UTF-8 (at most 3 bytes) and its length, computed once: the loop then copies
  // without a branch, which matters on text that is mostly high bytes.
  struct Code {
    std::array<char, 4> bytes{};
    std::size_t length = 0;
  };
  static const std::array<Code, 256> codes = [] {
    std::array<Code, 256> table;
    for (std::size_t b = 0; b < table.size(); ++b) {
      std::string utf8;
      append_utf8(utf8, b >= 0x80 && b < 0xA0 ? CP1252_HIGH[b - 0x80] : static_cast<char32_t>(b));
      std::copy(utf8.begin(), utf8.end(), table[b].bytes.begin());
      table[b].length = utf8.size();
    }
    return table;
  }();
  std::string out(bytes.size() * 3 + 4, '\0');
  char* at = out.data();
  for (char byte : bytes) {
    const Code& code = codes[static_cast<unsigned char>(byte)];
    std::memcpy(at, code.bytes.data(), 4);
    at += code.length;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

// Calls row(line, cells) for every record of the CSV text, quoted fields as in RFC 4180 (a
// quote doubled inside them, separators and line breaks kept); CR LF, LF and CR end a line.
// Stops when row gives false.
template <typename Row>
void for_each_record(std::string_view text, char separator, Row&& row) {
  std::array<bool, 256> stops{};
  for (char c : {separator, '\r', '\n'}) stops[static_cast<unsigned char>(c)] = true;
  std::vector<Cell> cells;
  std::size_t line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const std::size_t record_line = line;
    cells.clear();
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        ++i;
        for (;;) {
          const std::size_t quote = text.find('"', i);
          const std::size_t end = quote == std::string_view::npos ? n : quote;
          for (std::size_t k = i; k < end; ++k) {
            if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= n || text[k + 1] != '\n'))) {
              ++line;
            }
          }
          field.append(text.substr(i, end - i));
          i = end == n ? n : end + 1;
          if (i < n && text[i] == '"') {
            field.push_back('"');
            ++i;
            continue;
          }
          break;
        }
      }
      // Unquoted text, or what follows a closing quote before the separator.
      std::size_t end = i;
      while (end < n && !stops[static_cast<unsigned char>(text[end])]) ++end;
      field.append(text.substr(i, end - i));
      i = end;
      if (cells.size() < MAX_COLUMNS) cells.push_back({std::move(field), false});
      if (i < n && text[i] == separator) {
        ++i;
        continue;
      }
      break;
    }
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
    ++line;
    if (!row(record_line, cells)) return;
  }
}

}  // namespace

std::string decode_import_text(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (const std::optional<Utf16Order> order = utf16_order(bytes)) {
    return utf8_from_utf16(bytes, *order);
  }
  if (valid_utf8(bytes)) return std::string(bytes);
  return from_cp1252(bytes);
}

char detect_separator(std::string_view text) {
  std::string_view sample = text.substr(0, SEPARATOR_SAMPLE_BYTES);
  if (sample.size() < text.size()) {
    const std::size_t last_break = sample.find_last_of('\n');
    if (last_break != std::string_view::npos) sample = sample.substr(0, last_break + 1);
  }
  // The separator under which a row holds the most headings (in the first lines, else in the
  // whole text, since a header may stand anywhere); without headings, the one that splits the
  // most of the first lines into a draw's fields.
  constexpr char SEPARATORS[] = {';', '\t', ','};
  std::array<std::size_t, 3> headings{};
  std::array<std::size_t, 3> draw_rows{};
  for (std::size_t s = 0; s < 3; ++s) {
    std::size_t lines = 0;
    for_each_record(sample, SEPARATORS[s], [&](std::size_t, const std::vector<Cell>& cells) {
      if (cells.size() >= ROLE_COUNT) ++draw_rows[s];
      headings[s] = std::max(headings[s], heading_count(cells));
      return headings[s] < ROLE_COUNT && ++lines < SEPARATOR_SAMPLE_LINES;
    });
  }
  if (*std::max_element(headings.begin(), headings.end()) < 2 && sample.size() < text.size()) {
    for (std::size_t s = 0; s < 3; ++s) {
      for_each_record(text, SEPARATORS[s], [&](std::size_t, const std::vector<Cell>& cells) {
        headings[s] = std::max(headings[s], heading_count(cells));
        return headings[s] < ROLE_COUNT;
      });
    }
  }
  std::size_t best = 0;
  for (std::size_t s = 1; s < 3; ++s) {
    if (headings[s] > headings[best] ||
        (headings[s] == headings[best] && draw_rows[s] > draw_rows[best])) {
      best = s;
    }
  }
  return SEPARATORS[best];
}

std::size_t first_bare_draw_line(std::string_view text) {
  std::size_t found = 0;
  for_each_record(
      text, detect_separator(text), [&](std::size_t line, const std::vector<Cell>& cells) {
        const bool blank = std::all_of(cells.begin(), cells.end(),
                                       [](const Cell& c) { return trim(c.text).empty(); });
        if (!blank && draw_shape_fault(cells).empty()) found = line;
        return found == 0;
      });
  return found;
}

ImportRows read_text_table(std::string_view text) {
  const char separator = detect_separator(text);
  return read_table(ImportFormat::text_table, false, [&](const RowVisitor& visit) {
    for_each_record(text, separator, [&](std::size_t line, const std::vector<Cell>& cells) {
      visit(line, cells);
      return true;
    });
  });
}

}  // namespace dezamar
