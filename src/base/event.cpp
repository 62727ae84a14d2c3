/*
 * Reads freely typed numbers into sorted games and bets, and writes games back as signatures, bit
 * masks and base lines. The readers share digit_runs, which splits the text, and run_value, which
 * turns each run into an integer; they then check count, repetition and range. parse_bet hands a
 * text of exactly 15 runs to parse_numbers, while game_line_problem returns its finding as text
 * instead of throwing.
 */
#include "base/event.hpp"

#include <algorithm>
#include <string>

#include "base/error.hpp"

namespace dezamar {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Every maximal run of decimal digits, its leading zeros removed.
std::vector<std::string_view> digit_runs(std::string_view text) {
  // The runs are views into the text, which must outlive them. Anything but a digit separates, a
  // minus sign included: "07,-010" gives "7" and "10".
  std::vector<std::string_view> values;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && is_digit(text[j])) ++j;
    // The last digit is kept even when it is zero, so "00" gives "0" and is later refused as out
    // of range instead of vanishing.
    std::size_t first = i;
    while (first + 1 < j && text[first] == '0') ++first;
    values.push_back(text.substr(first, j - first));
    i = j;
  }
  return values;
}

// The value of a run of digits; a run too long for a machine integer reads above 25.
int run_value(std::string_view run) {
  // With leading zeros gone, three digits mean at least 100, so a fixed 100 fails the range checks
  // and std::stoi never meets a number it cannot hold.
  return run.size() > 2 ? 100 : std::stoi(std::string(run));
}

}  // namespace

std::string signature(std::span<const int> numbers) {
  // Small collections are sorted on the stack; a Combination is already ascending.
  int local[GAME_SIZE];
  // Both buffers are declared outside the branches because the span points into one of them until
  // the function returns. The caller's numbers are never reordered.
  std::vector<int> heap;
  std::span<int> sorted;
  if (numbers.size() <= GAME_SIZE) {
    std::copy(numbers.begin(), numbers.end(), local);
    sorted = std::span<int>(local, numbers.size());
  } else {
    heap.assign(numbers.begin(), numbers.end());
    sorted = heap;
  }
  if (!std::is_sorted(sorted.begin(), sorted.end())) std::sort(sorted.begin(), sorted.end());
  const bool two_digits =
      std::all_of(sorted.begin(), sorted.end(), [](int n) { return n >= 0 && n < 100; });
  // An empty collection must skip this path, since 0 * 3 - 1 would wrap to a huge length.
  if (two_digits && !sorted.empty()) {
    // The text starts as all dashes and only positions 3i and 3i+1 are overwritten, leaving the
    // separators at 3i+2. Fifteen numbers take 15 * 3 - 1 = 44 characters.
    std::string text(sorted.size() * 3 - 1, '-');
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      text[3 * i] = static_cast<char>('0' + sorted[i] / 10);
      text[3 * i + 1] = static_cast<char>('0' + sorted[i] % 10);
    }
    return text;
  }
  // Values of 100 or more and negatives have no fixed width: 5 and 100 give "05-100".
  std::string text;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i) text += '-';
    if (sorted[i] >= 0 && sorted[i] < 10) text += '0';
    text += std::to_string(sorted[i]);
  }
  return text;
}

std::uint32_t number_mask(std::span<const int> numbers) {
  std::uint32_t mask = 0;
  // Numbers must lie in 1 to 32 for the shift to be defined; 1 sets bit 0 and 25 sets bit 24.
  // Order and repetition do not change the mask.
  for (int n : numbers) mask |= 1u << (n - 1);
  return mask;
}

std::vector<std::uint32_t> drawn_number_masks(std::span<const EventRecord> events) {
  std::vector<std::uint32_t> masks;
  masks.reserve(events.size());
  for (const EventRecord& event : events) masks.push_back(number_mask(event.numbers));
  // Sorting must come first, as std::unique drops only adjacent repeats.
  std::sort(masks.begin(), masks.end());
  masks.erase(std::unique(masks.begin(), masks.end()), masks.end());
  return masks;
}

Combination Bet::game() const {
  Combination game{};
  // The size is not checked: a larger bet would give its 15 lowest numbers.
  std::copy(values.begin(), values.begin() + GAME_SIZE, game.begin());
  return game;
}

Bet bet_of(const Combination& game) {
  Bet bet;
  // The game is copied as it stands, so it must already be ascending. The places after it stay
  // zero, which the defaulted comparison of bets relies on.
  std::copy(game.begin(), game.end(), bet.values.begin());
  bet.size = GAME_SIZE;
  return bet;
}

Combination parse_numbers(std::string_view text) {
  const std::vector<std::string_view> values = digit_runs(text);
  if (values.size() != GAME_SIZE) throw Error("Informe exatamente 15 dezenas.");
  // Comparing text is enough because leading zeros are gone: "07" and "7" are the same run. A
  // repeated 99 is reported as a duplicate, before the range is looked at.
  std::vector<std::string_view> distinct = values;
  std::sort(distinct.begin(), distinct.end());
  if (std::unique(distinct.begin(), distinct.end()) != distinct.end()) {
    throw Error("Não são permitidas dezenas duplicadas.");
  }
  Combination numbers{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int value = run_value(values[i]);
    if (value < 1 || value > HIGHEST_NUMBER) throw Error("As dezenas devem estar entre 1 e 25.");
    numbers[i] = value;
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string game_line_problem(std::string_view text) {
  const std::vector<std::string_view> values = digit_runs(text);
  const auto two_digits = [](std::string_view run) {
    return run.size() < 2 ? "0" + std::string(run) : std::string(run);
  };
  if (values.empty()) return "não tem dezenas";
  if (values.size() < GAME_SIZE || values.size() > MAX_BET_SIZE) {
    return (values.size() == 1 ? std::string("tem 1 dezena")
                               : "tem " + std::to_string(values.size()) + " dezenas") +
           "; uma aposta tem de 15 a 20";
  }
  // Each run is looked up among those before it, so the message names the first number to reappear
  // in text order. At most 20 runs get here, which keeps this cheap.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (std::find(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), values[i]) !=
        values.begin() + static_cast<std::ptrdiff_t>(i)) {
      return "a dezena " + two_digits(values[i]) + " aparece mais de uma vez";
    }
  }
  for (std::string_view run : values) {
    const int value = run_value(run);
    if (value < 1 || value > HIGHEST_NUMBER) {
      return "a dezena " + two_digits(run) + " está fora de 01 a 25";
    }
  }
  return {};
}

Bet parse_bet(std::string_view text) {
  const std::vector<std::string_view> values = digit_runs(text);
  if (values.size() == GAME_SIZE) return bet_of(parse_numbers(text));
  const Error not_a_bet("Informe de 15 a 20 dezenas distintas de 1 a 25.");
  if (values.size() < GAME_SIZE || values.size() > MAX_BET_SIZE) throw not_a_bet;
  Bet bet;
  std::uint32_t seen = 0;
  for (std::string_view run : values) {
    const int value = run_value(run);
    // The range test must precede the shift, which is undefined for a value of 0.
    if (value < 1 || value > HIGHEST_NUMBER || ((seen >> (value - 1)) & 1u) != 0) throw not_a_bet;
    seen |= 1u << (value - 1);
    bet.values[static_cast<std::size_t>(bet.size++)] = value;
  }
  // Only the filled part is sorted; including the unused zeros would move them to the front.
  std::sort(bet.values.begin(), bet.values.begin() + bet.size);
  return bet;
}

std::string event_line(std::int64_t event_number, Date date, const Combination& numbers,
                       std::string_view line_break) {
  std::string line = std::to_string(event_number) + ": \"" + iso_text(date) + "\" (";
  // Sorting a copy lets the caller pass the numbers in any order. They are written without
  // padding, unlike in a signature.
  Combination sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i) line += ',';
    line += std::to_string(sorted[i]);
  }
  line += "),";
  line += line_break;
  return line;
}

std::string_view line_break_of(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos) return LINE_BREAK;
  if (bytes[end] == '\n') return "\n";
  // For a "\r" in the last byte, substr starts exactly at the end and gives an empty view, so the
  // result is a lone "\r".
  return bytes.substr(end + 1, 1) == "\n" ? std::string_view("\r\n") : std::string_view("\r");
}

}  // namespace dezamar
