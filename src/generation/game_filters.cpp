/*
 * Reads, words and measures the filters on a game's numbers, where a game is a bit mask with
 * number n at bit n - 1. Typed texts become GameFilters in read_game_filters, which checks each
 * filter alone and then the fixed list against the excluded one; game_filter_texts goes back.
 * GamePredicate's constructor turns the same filters into number masks and bit sets of allowed
 * counts. The history functions measure past draws with game_value or by odd and repeated numbers,
 * and word the shares. possible_range serves both sides, bounding what may be typed and laying out
 * the bins of the history.
 */
#include "generation/game_filters.hpp"

#include <algorithm>
#include <cctype>

#include "base/error.hpp"
#include "base/format.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace {

constexpr int LOWEST_SUM = 120;   // 1 + … + 15
constexpr int HIGHEST_SUM = 270;  // 11 + … + 25
constexpr std::size_t MOST_FIXED = GAME_SIZE;
// 25 - 15 = 10: one more excluded number would leave too few for a game.
constexpr std::size_t MOST_EXCLUDED = HIGHEST_NUMBER - GAME_SIZE;

// The bits of the counts a range lets through.
std::uint32_t allowed_counts(const CountRange& range) {
  std::uint32_t allowed = 0;
  // The ends are clamped to 0..31 because a shift by 32 or more is undefined. The range 4 to 6
  // sets bits 4, 5 and 6, giving 0x70.
  for (int c = std::max(0, range.low); c <= std::min(31, range.high); ++c) allowed |= 1u << c;
  return allowed;
}

// How many numbers of the game are in `numbers`, for a count filter.
std::uint32_t counted_numbers(GameFilter filter) {
  switch (filter) {
    case GameFilter::primes:
      return PRIME_MASK;
    case GameFilter::fibonacci:
      return FIBONACCI_MASK;
    case GameFilter::frame:
      return FRAME_MASK;
    case GameFilter::multiples_of_3:
      return MULTIPLES_OF_3_MASK;
    // The other filters do not count members of one set of numbers. The empty mask makes their
    // count 0.
    default:
      return 0;
  }
}

std::string two_digits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

bool is_free_text(std::string_view text) {
  if (text.size() != 5) return false;
  std::string lower;
  // tolower is undefined for a negative char, which bytes beyond ASCII can be, hence the cast. The
  // text must come already trimmed, as exactly five characters are expected.
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "livre";
}

// The digits at the start of `text`, as a number; nullopt when there are none (or too many).
std::optional<int> leading_number(std::string_view& text) {
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  // Six digits keep the value within an int. On failure the view is left unmoved; on success it
  // starts after the digits, so "12 a" leaves " a".
  if (digits == 0 || digits > 6) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[i] - '0');
  text.remove_prefix(digits);
  return value;
}

// A list of numbers typed freely: every run of digits is one number, from 1 to 25, each once.
std::vector<int> read_number_list(std::string_view text, std::string_view field) {
  std::vector<int> numbers;
  std::size_t i = 0;
  while (i < text.size()) {
    // Each character that is not a digit separates numbers, so "3, 7;12" reads as 3, 7 and 12.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    const std::string_view digits = text.substr(i, j - i);
    // Three digits or more become 0, which the range check refuses with the digits as typed. This
    // also keeps stoi from overflowing, and it means "007" is refused.
    const int n = digits.size() > 2 ? 0 : std::stoi(std::string(digits));
    if (n < 1 || n > HIGHEST_NUMBER)
      throw Error(std::string(field) + ": as dezenas devem estar entre 1 e 25 (\"" +
                  std::string(digits) + "\").");
    if (std::find(numbers.begin(), numbers.end(), n) != numbers.end())
      throw Error(std::string(field) + ": a dezena " + two_digits(n) + " aparece duas vezes.");
    numbers.push_back(n);
    i = j;
  }
  // read_game_filters searches the excluded list with binary_search, which needs this order.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// A count range that must lie within what a game can have.
std::optional<CountRange> read_filter_range(std::string_view text, GameFilter filter,
                                            std::string_view name) {
  const std::optional<CountRange> range = read_count_range(text, name);
  const CountRange possible = possible_range(filter);
  // A range partly outside is refused, not cut down: primes "4-10" fails, as at most 9 are
  // possible. Without a range the filter is off and there is nothing to check.
  if (range && (range->low < possible.low || range->high > possible.high))
    throw Error(std::string(name) + ": a faixa deve estar entre " + std::to_string(possible.low) +
                " e " + std::to_string(possible.high) + ".");
  return range;
}

std::string list_text(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) out += (out.empty() ? "" : " ") + two_digits(n);
  return out;
}

double percentage_of(std::int64_t count, std::size_t total) {
  // Without draws the share is 0, not the NaN of 0 / 0.
  return total == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(total) * 100;
}

// "5 primos", "1 primo", "Soma 190–199", …: one value of a filter as the tab lists it.
std::string value_text(GameFilter filter, const CountRange& v, int column) {
  // The low end stands for the whole value, since bins are one wide for all filters but the sum,
  // which prints its full range.
  const std::string n = std::to_string(v.low);
  const bool one = v.low == 1;
  switch (filter) {
    case GameFilter::primes:
      return n + (one ? " primo" : " primos");
    case GameFilter::fibonacci:
      return n + " de Fibonacci";
    case GameFilter::frame:
      return n + " na moldura";
    case GameFilter::multiples_of_3:
      return n + (one ? " múltiplo de 3" : " múltiplos de 3");
    case GameFilter::sum:
      return "Soma " + range_text(v);
    case GameFilter::max_run:
      return "Sequência de " + n;
    case GameFilter::columns:
      return n + " na coluna " + std::to_string(column);
    default:
      return n;
  }
}

}  // namespace

namespace {

// The share of the draws that had each value, in bins of `width` from possible.low; `name` words
// a bin ("5 primos").
template <typename Name>
std::vector<ValueShare> shares_of(const std::vector<int>& values, const CountRange& possible,
                                  int width, Name name) {
  // Sums run from 120 to 270 in tens: 150 / 10 + 1 = 16 bins. A sum of 195 falls in bin 7, 190 to
  // 199. The values must lie within `possible`, as the index is not checked.
  std::vector<int> counts(static_cast<std::size_t>((possible.high - possible.low) / width + 1), 0);
  for (int v : values) counts[static_cast<std::size_t>((v - possible.low) / width)] += 1;
  std::vector<ValueShare> shares;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // Bins that no draw hit are left out, so a share's place in the result does not tell its
    // value.
    if (counts[i] == 0) continue;
    ValueShare share;
    share.values.low = possible.low + static_cast<int>(i) * width;
    // The last bin may be cut short: for sums it would be 270 to 279 and becomes 270 alone.
    share.values.high = std::min(possible.high, share.values.low + width - 1);
    share.count = counts[i];
    share.percentage = percentage_of(counts[i], values.size());
    share.text = name(share.values) + ": " + two_decimals(share.percentage) + "% (" +
                 count_text(counts[i], "concurso", "concursos") + ")";
    shares.push_back(std::move(share));
  }
  return shares;
}

std::string inside_text(const std::vector<int>& values, const CountRange& range) {
  const auto inside =
      std::count_if(values.begin(), values.end(), [&](int v) { return range.contains(v); });
  return range_text(range) + ": " + two_decimals(percentage_of(inside, values.size())) +
         "% dos concursos (" + std::to_string(inside) + ")";
}

std::vector<int> values_of(std::span<const EventRecord> events, GameFilter filter, int column) {
  std::vector<int> values;
  values.reserve(events.size());
  for (const EventRecord& e : events)
    values.push_back(game_value(filter, number_mask(e.numbers), column));
  return values;
}

std::vector<int> values_of(std::span<const EventRecord> events, DrawCount count) {
  std::vector<int> values;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::uint32_t mask = number_mask(events[i].numbers);
    // Repeated numbers compare a draw with the one before it, so the events must be in draw order.
    // The first has no predecessor and gives no value: 100 events give 99 values, and the
    // percentages are taken over those 99.
    if (count == DrawCount::odd)
      values.push_back(std::popcount(mask & ODD_MASK));
    else if (i > 0)
      values.push_back(std::popcount(mask & number_mask(events[i - 1].numbers)));
  }
  return values;
}

}  // namespace

std::vector<ValueShare> history_shares(std::span<const EventRecord> events, GameFilter filter,
                                       int column) {
  // The captures by reference are fine because shares_of calls the function before it returns and
  // does not keep it.
  return shares_of(values_of(events, filter, column), possible_range(filter),
                   filter == GameFilter::sum ? 10 : 1,
                   [&](const CountRange& v) { return value_text(filter, v, column); });
}

std::string range_share_text(std::span<const EventRecord> events, GameFilter filter,
                             const CountRange& range, int column) {
  return inside_text(values_of(events, filter, column), range);
}

// "7 ímpares", "6–9 repetidas", "Livre".
std::string draw_count_name(DrawCount count, const CountRange& range) {
  // The full range lets every count through, so it is worded as no restriction. The filter file's
  // reader stores "Livre" as this same range.
  if (range == CountRange{0, GAME_SIZE}) return "Livre";
  return range_text(range) + (count == DrawCount::odd ? " ímpares" : " repetidas");
}

std::vector<ValueShare> history_shares(std::span<const EventRecord> events, DrawCount count) {
  return shares_of(values_of(events, count), {0, GAME_SIZE}, 1,
                   [&](const CountRange& v) { return draw_count_name(count, v); });
}

ValueShare range_share(std::span<const EventRecord> events, DrawCount count,
                       const CountRange& range) {
  // Counts directly, not from the bins of history_shares, so it can measure a range of any width.
  // The divisor is the number of values, one fewer than the draws for repeated numbers.
  const std::vector<int> values = values_of(events, count);
  ValueShare share;
  share.values = range;
  share.count = static_cast<int>(
      std::count_if(values.begin(), values.end(), [&](int v) { return range.contains(v); }));
  share.percentage = percentage_of(share.count, values.size());
  share.text = draw_count_name(count, range) + ": " + two_decimals(share.percentage) + "% (" +
               count_text(share.count, "concurso", "concursos") + ")";
  return share;
}

std::string brief_share_text(const ValueShare& share) {
  return two_decimals(share.percentage) + "%";
}

CountRange possible_range(GameFilter filter) {
  // The upper ends follow from the numbers 1 to 25: nine primes, seven Fibonacci numbers (1, 2, 3,
  // 5, 8, 13, 21) and eight multiples of 3. A run has at least one number in any game, so max_run
  // starts at 1.
  switch (filter) {
    case GameFilter::primes:
      return {0, 9};
    case GameFilter::fibonacci:
      return {0, 7};
    case GameFilter::frame:
      return {0, GAME_SIZE};
    case GameFilter::multiples_of_3:
      return {0, 8};
    case GameFilter::sum:
      return {LOWEST_SUM, HIGHEST_SUM};
    case GameFilter::max_run:
      return {1, GAME_SIZE};
    case GameFilter::columns:
      return {0, 5};
    default:
      return {0, GAME_SIZE};
  }
}

int longest_run(std::uint32_t mask) {
  int length = 0;
  // For 1, 2, 3, 5, 6 the mask 110111 becomes 100110, then 000100, then 0: three steps, so the
  // longest run is 3. An empty mask gives 0.
  for (; mask; mask &= mask << 1) ++length;  // each step shortens every run by one
  return length;
}

int game_value(GameFilter filter, std::uint32_t mask, int column) {
  switch (filter) {
    case GameFilter::sum: {
      int sum = 0;
      // `rest & (rest - 1)` drops the lowest set bit, so the loop runs once for each number of the
      // game. The + 1 turns bit 0 into number 1.
      for (std::uint32_t rest = mask; rest; rest &= rest - 1) sum += std::countr_zero(rest) + 1;
      return sum;
    }
    case GameFilter::max_run:
      return longest_run(mask);
    case GameFilter::columns:
      return std::popcount(mask & column_mask(column));
    default:
      return std::popcount(mask & counted_numbers(filter));
  }
}

bool GameFilters::is_on(GameFilter filter) const {
  // There is no default case, so a compiler's switch warning can point at a filter added without a
  // line here. The return after the switch covers values outside the enumeration.
  switch (filter) {
    case GameFilter::fixed:
      return !fixed.empty();
    case GameFilter::excluded:
      return !excluded.empty();
    case GameFilter::primes:
      return primes.has_value();
    case GameFilter::fibonacci:
      return fibonacci.has_value();
    case GameFilter::frame:
      return frame.has_value();
    case GameFilter::multiples_of_3:
      return multiples_of_3.has_value();
    case GameFilter::sum:
      return sum.has_value();
    case GameFilter::max_run:
      return max_run.has_value();
    case GameFilter::columns:
      // One column with a range is enough to turn the filter on as a whole.
      return std::any_of(columns.begin(), columns.end(),
                         [](const auto& c) { return c.has_value(); });
  }
  return false;
}

bool GameFilters::any_on() const {
  return filters_on(*this) != 0;
}

std::uint32_t filters_on(const GameFilters& filters) {
  std::uint32_t on = 0;
  // Bit f stands for the filter whose enumerator is f, so the enumerators must run from 0 without
  // gaps up to GAME_FILTER_COUNT - 1.
  for (int f = 0; f < GAME_FILTER_COUNT; ++f)
    if (filters.is_on(static_cast<GameFilter>(f))) on |= 1u << f;
  return on;
}

GamePredicate::GamePredicate(const GameFilters& filters) {
  active_ = filters.any_on();
  fixed_ = number_mask(filters.fixed);
  excluded_ = number_mask(filters.excluded);
  // Pairs each count filter with its range. The pointers reach into `filters` and are used only
  // while the constructor runs.
  const std::pair<GameFilter, const std::optional<CountRange>*> counts[] = {
      {GameFilter::primes, &filters.primes},
      {GameFilter::fibonacci, &filters.fibonacci},
      {GameFilter::frame, &filters.frame},
      {GameFilter::multiples_of_3, &filters.multiples_of_3}};
  // Only filters that are on get an entry, packed from the front, with `count_tests_` as their
  // number. Primes and frame alone would fill entries 0 and 1.
  for (const auto& [filter, range] : counts)
    if (*range)
      counts_[count_tests_++] = {counted_numbers(filter), allowed_counts(**range), filter};
  if (filters.sum) {
    sum_low_ = filters.sum->low;
    sum_high_ = filters.sum->high;
  }
  if (filters.max_run) run_allowed_ = allowed_counts(*filters.max_run);
  // The array counts columns from 0 and column_mask from 1. The tests are packed, so an entry's
  // index does not tell its column.
  for (int c = 0; c < 5; ++c)
    if (filters.columns[c])
      columns_[column_tests_++] = {column_mask(c + 1), allowed_counts(*filters.columns[c]),
                                   GameFilter::columns};

  masks_.fixed = fixed_;
  masks_.excluded = excluded_;
  // `masks_` holds the same filters by fixed place instead of packed, with primes at 0. This
  // relies on the four count filters following one another in the enumeration. Those that are off
  // keep the initial value of their entry.
  for (int i = 0; i < count_tests_; ++i)
    masks_.counted[static_cast<int>(counts_[i].filter) - static_cast<int>(GameFilter::primes)] =
        counts_[i].allowed;
  masks_.sum_low = sum_low_;
  masks_.sum_high = sum_high_;
  masks_.run = run_allowed_;
  for (int c = 0; c < 5; ++c)
    if (filters.columns[c]) masks_.columns[c] = allowed_counts(*filters.columns[c]);
}

std::optional<CountRange> read_count_range(std::string_view text, std::string_view field) {
  text = trim(text);
  // nullopt means no restriction; text that cannot be read throws instead, so the two are never
  // confused.
  if (text.empty() || is_free_text(text)) return std::nullopt;
  const auto unreadable = [&] {
    return Error(std::string(field) + ": informe uma faixa como 4-6 (ou um só número), ou Livre.");
  };
  std::string_view rest = text;
  const std::optional<int> low = leading_number(rest);
  if (!low) throw unreadable();
  rest = trim(rest);
  // A single number is a range of one value: "7" gives 7 to 7.
  if (rest.empty()) return CountRange{*low, *low};
  // "-" and the "a" of "4 a 6" are one byte; the dash "–" is three.
  if (rest.starts_with("-") || rest.starts_with("a ") || rest.starts_with("a\t"))
    rest.remove_prefix(1);
  else if (rest.starts_with("–"))
    rest.remove_prefix(std::string_view("–").size());
  else
    throw unreadable();
  rest = trim(rest);
  const std::optional<int> high = leading_number(rest);
  // Text left after the second number, as in "4-6x", makes the whole input unreadable.
  if (!high || !trim(rest).empty()) throw unreadable();
  if (*low > *high)
    throw Error(std::string(field) + ": o início da faixa (" + std::to_string(*low) +
                ") é maior que o fim (" + std::to_string(*high) + ").");
  return CountRange{*low, *high};
}

std::string range_text(const CountRange& range) {
  if (range.low == range.high) return std::to_string(range.low);
  // Joined with the long dash, which read_count_range accepts, so the text can be read back as the
  // same range.
  return std::to_string(range.low) + "–" + std::to_string(range.high);
}

GameFilters read_game_filters(const GameFilterTexts& texts) {
  GameFilters f;
  const auto name = [](GameFilter filter) { return info_of(filter).name; };
  // An error stops at the first field that fails, so the order here is the order in which problems
  // show: ranges, columns, fixed numbers, excluded numbers, then the overlap.
  f.primes = read_filter_range(texts.primes, GameFilter::primes, name(GameFilter::primes));
  f.fibonacci =
      read_filter_range(texts.fibonacci, GameFilter::fibonacci, name(GameFilter::fibonacci));
  f.frame = read_filter_range(texts.frame, GameFilter::frame, name(GameFilter::frame));
  f.multiples_of_3 = read_filter_range(texts.multiples_of_3, GameFilter::multiples_of_3,
                                       name(GameFilter::multiples_of_3));
  f.sum = read_filter_range(texts.sum, GameFilter::sum, name(GameFilter::sum));
  f.max_run = read_filter_range(texts.max_run, GameFilter::max_run, name(GameFilter::max_run));
  for (int c = 0; c < 5; ++c)
    f.columns[c] = read_filter_range(texts.columns[c], GameFilter::columns,
                                     "Coluna " + std::to_string(c + 1) + " do volante");

  const std::string_view fixed_name = name(GameFilter::fixed);
  const std::string_view excluded_name = name(GameFilter::excluded);
  f.fixed = read_number_list(texts.fixed, fixed_name);
  if (f.fixed.size() > MOST_FIXED)
    throw Error(std::string(fixed_name) + ": no máximo 15 dezenas (foram informadas " +
                std::to_string(f.fixed.size()) + ").");
  f.excluded = read_number_list(texts.excluded, excluded_name);
  if (f.excluded.size() > MOST_EXCLUDED)
    throw Error(std::string(excluded_name) +
                ": no máximo 10 dezenas, para que sobrem 15 (foram informadas " +
                std::to_string(f.excluded.size()) + ").");
  // A number cannot be both required and barred. With separate lists and at most 10 excluded, at
  // least 15 numbers remain, the fixed ones among them.
  for (int n : f.fixed)
    if (std::binary_search(f.excluded.begin(), f.excluded.end(), n))
      throw Error("A dezena " + two_digits(n) + " está em " + std::string(fixed_name) + " e em " +
                  std::string(excluded_name) + ".");
  return f;
}

GameFilterTexts game_filter_texts(const GameFilters& filters) {
  GameFilterTexts t;
  // A filter that is off becomes an empty text, which read_game_filters reads as off again.
  const auto text = [](const std::optional<CountRange>& r) { return r ? range_text(*r) : ""; };
  t.fixed = list_text(filters.fixed);
  t.excluded = list_text(filters.excluded);
  t.primes = text(filters.primes);
  t.fibonacci = text(filters.fibonacci);
  t.frame = text(filters.frame);
  t.multiples_of_3 = text(filters.multiples_of_3);
  t.sum = text(filters.sum);
  t.max_run = text(filters.max_run);
  for (int c = 0; c < 5; ++c) t.columns[c] = text(filters.columns[c]);
  return t;
}

}  // namespace dezamar
