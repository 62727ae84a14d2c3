#include "base/base_format.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "base/error.hpp"
#include "base/unicode.hpp"

namespace dezamar {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string escaped_controls(std::string_view text) {
  constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 0xF];
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      const auto next = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += HEX[next >> 4];
      out += HEX[next & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A long offending text is cut in the message; the user still sees where it starts.
std::string shown_text(std::string_view text) {
  constexpr std::size_t LIMIT = 60;
  if (text.size() <= LIMIT) return escaped_controls(text);
  std::size_t cut = LIMIT;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return escaped_controls(text.substr(0, cut)) + "…";
}

namespace {

std::string_view trim_space(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (std::size_t n = space_at(text, begin)) begin += n;
  while (end > begin) {
    const auto last = static_cast<unsigned char>(text[end - 1]);
    const std::size_t n =
        last < 0x80 ? space_at(text, end - 1) : whitespace_length_before(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

// One scan of the base text. Every attempt starts at a line start; the scanner keeps the
// position of the next ")" so that unclosed lists cost one pass over the text in all.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::vector<EventRecord> run() {
    std::vector<EventRecord> stored;
    std::size_t line_start = 0;
    while (line_start <= text_.size()) {
      std::size_t resume = 0;
      if (match(line_start, resume, stored)) {
        // `resume` is the record's end, just before an LF or at the end of the text.
        if (resume >= text_.size()) break;
        line_start = resume + 1;
      } else {
        // Every line start up to `resume` leads to the same failed attempt.
        const std::size_t lf = text_.find('\n', resume);
        if (lf == std::string_view::npos) break;
        line_start = lf + 1;
      }
    }
    // A later record with the same number replaces the earlier one. A base written in order
    // needs no sort.
    const bool ascending =
        std::adjacent_find(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
          return a.event_number >= b.event_number;
        }) == stored.end();
    if (ascending) return stored;
    std::stable_sort(stored.begin(), stored.end(), [](const EventRecord& a, const EventRecord& b) {
      return a.event_number < b.event_number;
    });
    std::vector<EventRecord> records;
    records.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      if (i + 1 < stored.size() && stored[i + 1].event_number == stored[i].event_number) continue;
      records.push_back(stored[i]);
    }
    return records;
  }

 private:
  std::size_t skip_space(std::size_t at) const {
    while (std::size_t n = space_at(text_, at)) at += n;
    return at;
  }

  std::size_t next_close(std::size_t from) {
    if (close_ == std::string_view::npos || close_ < from) {
      if (close_ != std::string_view::npos || !close_exhausted_) {
        close_ = text_.find(')', from);
        if (close_ == std::string_view::npos) close_exhausted_ = true;
      }
    }
    return close_;
  }

  // Tries one record at a line start. On success stores it (when it counts) and sets `end`
  // to the record's end; on failure sets `end` to the first non-whitespace position after the
  // line start, from which no later line start can do better.
  bool match(std::size_t line_start, std::size_t& end, std::vector<EventRecord>& stored) {
    std::size_t i = skip_space(line_start);
    end = i;
    const std::size_t number_begin = i;
    while (i < text_.size() && is_digit(text_[i])) ++i;
    if (i == number_begin) return false;
    const std::string_view number_text = text_.substr(number_begin, i - number_begin);
    i = skip_space(i);
    if (i >= text_.size() || text_[i] != ':') return false;
    i = skip_space(i + 1);
    if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return false;
    ++i;
    if (i + 10 > text_.size()) return false;
    const std::string_view date_text = text_.substr(i, 10);
    for (std::size_t k = 0; k < 10; ++k) {
      const bool dash = k == 4 || k == 7;
      if (dash ? date_text[k] != '-' : !is_digit(date_text[k])) return false;
    }
    i += 10;
    if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return false;
    i = skip_space(i + 1);
    if (i >= text_.size() || text_[i] != '(') return false;
    const std::size_t close = next_close(i + 1);
    if (close == std::string_view::npos) return false;
    const std::string_view list_text = text_.substr(i + 1, close - i - 1);
    // Many failed attempts can share one ")"; its line-end test is done once.
    if (close != checked_close_) {
      checked_close_ = close;
      checked_close_ok_ = line_end_after_list(close + 1, checked_close_end_);
    }
    if (!checked_close_ok_) return false;
    const std::size_t record_end = checked_close_end_;

    // The record matched; its fields are read in the order of the text.
    end = record_end;
    const auto date = parse_calendar_date(date_text);
    if (!date) throw Error("Data inválida na base: \"" + std::string(date_text) + "\".");
    Combination numbers{};
    const bool counts = read_list(list_text, numbers);
    const std::int64_t number = event_number(number_text);
    if (counts) stored.push_back(EventRecord{number, *date, numbers});
    return true;
  }

  // After ")": whitespace, at most one ",", whitespace, then the end of a line. The record
  // ends at the last line end that this allows.
  bool line_end_after_list(std::size_t at, std::size_t& record_end) const {
    std::size_t last_end = std::string_view::npos;
    std::size_t i = at;
    const auto note_line_ends = [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) {
        if (text_[k] == '\n') last_end = k;
      }
      if (to == text_.size()) last_end = to;
    };
    const std::size_t after_first = skip_space(i);
    note_line_ends(i, after_first);
    if (after_first < text_.size() && text_[after_first] == ',') {
      const std::size_t after_second = skip_space(after_first + 1);
      note_line_ends(after_first + 1, after_second);
    }
    if (last_end == std::string_view::npos) return false;
    record_end = last_end;
    return true;
  }

  static std::int64_t event_number(std::string_view digits) {
    std::size_t first = 0;
    while (first + 1 < digits.size() && digits[first] == '0') ++first;
    const std::string_view significant = digits.substr(first);
    std::int64_t value = 0;
    const auto [ptr, ec] =
        std::from_chars(significant.data(), significant.data() + significant.size(), value);
    if (ec != std::errc{} || value > MAX_EVENT_NUMBER) {
      throw Error("Número de concurso grande demais na base: \"" + shown_text(digits) + "\".");
    }
    return value;
  }

  // Reads the pieces of a list; fails the read on a piece that is no whole number. Returns
  // whether the record counts (15 distinct numbers from 1 to 25).
  static bool read_list(std::string_view list, Combination& numbers) {
    int count = 0;
    bool counts = true;
    std::size_t start = 0;
    while (start <= list.size()) {
      // The common piece: plain digits between commas, read in place.
      std::size_t k = start;
      int quick = 0;
      while (k < list.size() && k - start < 3 && is_digit(list[k]))
        quick = quick * 10 + (list[k++] - '0');
      if (k > start && (k == list.size() || list[k] == ',')) {
        if (quick < 1 || quick > HIGHEST_NUMBER || count >= GAME_SIZE) {
          counts = false;
        } else {
          numbers[count] = quick;
        }
        ++count;
        start = k + 1;
        continue;
      }
      std::size_t comma = list.find(',', start);
      if (comma == std::string_view::npos) comma = list.size();
      const std::string_view piece = trim_space(list.substr(start, comma - start));
      start = comma + 1;
      if (piece.empty()) continue;
      std::size_t at = (piece[0] == '+' || piece[0] == '-') ? 1 : 0;
      const bool negative = piece[0] == '-';
      if (at == piece.size())
        throw Error("Dezena inválida na base: \"" + shown_text(piece) + "\".");
      for (std::size_t d = at; d < piece.size(); ++d) {
        if (!is_digit(piece[d]))
          throw Error("Dezena inválida na base: \"" + shown_text(piece) + "\".");
      }
      while (at + 1 < piece.size() && piece[at] == '0') ++at;
      const std::string_view digits = piece.substr(at);
      int value = 0;
      if (digits.size() <= 2) {
        for (char c : digits) value = value * 10 + (c - '0');
      } else {
        value = 100;  // out of range whatever its digits
      }
      if (negative && value != 0) value = -1;
      if (value < 1 || value > HIGHEST_NUMBER || count >= GAME_SIZE) {
        counts = false;
      } else {
        numbers[count] = value;
      }
      ++count;
    }
    if (!counts || count != GAME_SIZE) return false;
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
  }

  std::string_view text_;
  std::size_t close_ = std::string_view::npos;
  bool close_exhausted_ = false;
  std::size_t checked_close_ = std::string_view::npos;
  bool checked_close_ok_ = false;
  std::size_t checked_close_end_ = 0;
};

}  // namespace

std::vector<EventRecord> parse_event_text(std::string_view text) {
  return Scanner(text).run();
}

}  // namespace dezamar
