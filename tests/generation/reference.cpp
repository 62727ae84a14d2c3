#include "reference.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

namespace reference {

namespace {

using namespace dezamar;

// Non-negative big integers, base 2^32, least significant first, no leading zero words. The
// words live in the object (every sum of doubles fits in 2200 bits), so the reference scorer
// allocates nothing per mean.
class Big {
 public:
  static constexpr std::size_t CAPACITY = 96;
  Big() = default;
  Big(std::size_t count, std::uint32_t value) : size_(count) {
    if (count > CAPACITY) throw std::length_error("reference big integer too long");
    std::fill_n(words_.begin(), count, value);
  }
  Big(std::initializer_list<std::uint32_t> words) : size_(words.size()) {
    std::copy(words.begin(), words.end(), words_.begin());
  }
  // Copies move only the words in use.
  Big(const Big& other) : size_(other.size_) {
    std::copy_n(other.words_.begin(), size_, words_.begin());
  }
  Big& operator=(const Big& other) {
    size_ = other.size_;
    std::copy_n(other.words_.begin(), size_, words_.begin());
    return *this;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint32_t back() const { return words_[size_ - 1]; }
  void pop_back() { --size_; }
  void push_back(std::uint32_t word) {
    if (size_ == CAPACITY) throw std::length_error("reference big integer too long");
    words_[size_++] = word;
  }
  std::uint32_t& operator[](std::size_t i) { return words_[i]; }
  std::uint32_t operator[](std::size_t i) const { return words_[i]; }
  const std::uint32_t* begin() const { return words_.data(); }
  const std::uint32_t* end() const { return words_.data() + size_; }

 private:
  std::array<std::uint32_t, CAPACITY> words_;
  std::size_t size_ = 0;
};

void trim(Big& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

int compare(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

Big add(const Big& a, const Big& b) {
  Big out(std::max(a.size(), b.size()) + 1, 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint64_t total = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    out[i] = static_cast<std::uint32_t>(total);
    carry = total >> 32;
  }
  trim(out);
  return out;
}

// a - b for a >= b.
Big subtract(const Big& a, const Big& b) {
  Big out(a.size(), 0);
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t value = static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0);
    borrow = value < 0 ? 1 : 0;
    if (value < 0) value += std::int64_t{1} << 32;
    out[i] = static_cast<std::uint32_t>(value);
  }
  trim(out);
  return out;
}

Big times(const Big& a, std::uint64_t factor) {
  Big out;
  unsigned __int128 carry = 0;
  for (std::uint32_t word : a) {
    const unsigned __int128 total = static_cast<unsigned __int128>(word) * factor + carry;
    out.push_back(static_cast<std::uint32_t>(total));
    carry = total >> 32;
  }
  while (carry != 0) {
    out.push_back(static_cast<std::uint32_t>(carry));
    carry >>= 32;
  }
  trim(out);
  return out;
}

Big shifted(const Big& a, int bits) {
  if (a.empty()) return a;
  Big out(a.size() + static_cast<std::size_t>(bits / 32) + 1, 0);
  const int words = bits / 32;
  const int rest = bits % 32;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t wide = static_cast<std::uint64_t>(a[i]) << rest;
    out[i + words] |= static_cast<std::uint32_t>(wide);
    out[i + words + 1] |= static_cast<std::uint32_t>(wide >> 32);
  }
  trim(out);
  return out;
}

// A non-negative value as integer × 2^exponent.
struct Scaled {
  Big integer;
  int exponent = 0;
};

Scaled decompose(double value) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1) × 2^exponent
  if (fraction == 0.0) return {};
  // fraction × 2^53 is a whole number for every finite double, subnormals included.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  Big integer = {static_cast<std::uint32_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 32)};
  trim(integer);
  return {integer, exponent - 53};
}

// The two values brought to the finer of their two units.
std::pair<Big, Big> aligned(const Scaled& a, const Scaled& b) {
  const int base = std::min(a.exponent, b.exponent);
  Big x = shifted(a.integer, a.exponent - base);
  Big y = shifted(b.integer, b.exponent - base);
  trim(x);
  trim(y);
  return {x, y};
}

Scaled times(Scaled a, std::uint64_t factor) {
  a.integer = times(a.integer, factor);
  return a;
}

// Whether the double with these bits, times count, stays at or below the target sum.
bool fits(std::uint64_t bits, const Scaled& target, std::uint64_t count) {
  const auto [left, right] = aligned(times(decompose(std::bit_cast<double>(bits)), count), target);
  return compare(left, right) <= 0;
}

// The largest non-negative double c with c × count <= target, by bisection over the ordered bit
// patterns of the non-negative doubles; `guess` only narrows the first bracket, which is checked
// before it is used.
double floor_quotient(const Scaled& target, std::uint64_t count, double guess) {
  const std::uint64_t top = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max()) + 1;
  std::uint64_t low = 0;  // 0.0 always fits
  std::uint64_t high = top;
  if (std::isfinite(guess)) {
    const std::uint64_t g = std::bit_cast<std::uint64_t>(std::fabs(guess));
    const std::uint64_t near_low = g > 4 ? g - 4 : 0;
    const std::uint64_t near_high = std::min(g + 4, top);
    if (fits(near_low, target, count) && (near_high == top || !fits(near_high, target, count))) {
      low = near_low;
      high = near_high;
    }
  }
  while (high - low > 1) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (fits(middle, target, count))
      low = middle;
    else
      high = middle;
  }
  return std::bit_cast<double>(low);
}

}  // namespace

double exact_mean(std::span<const double> values) {
  if (values.empty()) return 0.0;
  // The exact sum, in units of the finest last bit among the values.
  int unit = std::numeric_limits<int>::max();
  std::vector<Scaled> parts;
  for (double v : values) {
    if (!std::isfinite(v)) throw std::invalid_argument("finite values only");
    parts.push_back(decompose(v));
    if (!parts.back().integer.empty()) unit = std::min(unit, parts.back().exponent);
  }
  if (unit == std::numeric_limits<int>::max()) return 0.0;
  Big positive, negative;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (parts[i].integer.empty()) continue;
    Big& side = std::signbit(values[i]) ? negative : positive;
    side = add(side, shifted(parts[i].integer, parts[i].exponent - unit));
  }
  const bool is_negative = compare(negative, positive) > 0;
  const Scaled sum{is_negative ? subtract(negative, positive) : subtract(positive, negative), unit};
  const std::uint64_t count = values.size();
  long double rough = 0;
  for (double v : values) rough += v;
  const double below = floor_quotient(sum, count, static_cast<double>(rough / count));
  const double above = std::nextafter(below, std::numeric_limits<double>::infinity());
  // Compare the distances of the two neighbours to the exact mean, times count.
  const auto [below_times, sum_for_below] = aligned(times(decompose(below), count), sum);
  double nearest = below;
  if (compare(below_times, sum_for_below) != 0) {
    const auto [above_times, sum_for_above] = aligned(times(decompose(above), count), sum);
    const Scaled under{subtract(sum_for_below, below_times),
                       std::min(decompose(below).exponent, unit)};
    const Scaled over{subtract(above_times, sum_for_above),
                      std::min(decompose(above).exponent, unit)};
    const auto [u, o] = aligned(under, over);
    const int order = compare(u, o);
    const bool below_even = (std::bit_cast<std::uint64_t>(below) & 1) == 0;
    nearest = order < 0 || (order == 0 && below_even) ? below : above;
  }
  return is_negative ? -nearest : nearest;
}

namespace {

double clamp100(double value) {
  return std::max(0.0, std::min(100.0, value));
}

double occurrence(double rate, double floor, double ceiling) {
  if (rate < floor) return 0.0;
  return clamp100((rate - floor) / std::max(1e-06, ceiling - floor) * 100);
}

double streak(int current, int maximum) {
  return clamp100(static_cast<double>(current) / static_cast<double>(std::max(1, maximum)) * 100);
}

double share(int count, int divisor) {
  return static_cast<double>(count) / static_cast<double>(divisor);
}

bool contains(const std::vector<int>& list, int n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

int quadrant_count(const std::vector<int>& game, const Quadrant& q) {
  int count = 0;
  for (int n : game)
    if (n >= q.lowest && n <= q.highest) ++count;
  return count;
}

}  // namespace

ScoreRecord score(const Combination& game_numbers, const Configuration& configuration,
                  const Stats& stats) {
  const std::vector<int> game(game_numbers.begin(), game_numbers.end());
  const Combination& last_numbers = stats.events.back().numbers;
  const std::vector<int> last(last_numbers.begin(), last_numbers.end());
  const int draws = static_cast<int>(stats.events.size());

  // The last draw's numbers the game keeps, those it drops and those it brings in.
  std::vector<int> stayed, exited, entered;
  for (int n : last) (contains(game, n) ? stayed : exited).push_back(n);
  for (int n : game)
    if (!contains(last, n)) entered.push_back(n);

  // Entry strength: how the numbers brought in tend to enter and how long they have been out.
  std::vector<double> values;
  for (int n : entered)
    values.push_back(0.6 * stats.entry_probability[n] * 100 +
                     0.4 * streak(stats.absence_streak[n], stats.maximum_absence[n]));
  const double entry_strength = entered.empty() ? 0 : exact_mean(values);
  // Permanence strength: how the numbers kept tend to stay.
  values.clear();
  for (int n : stayed) values.push_back(stats.stay_probability[n] * 100);
  const double permanence_strength = stayed.empty() ? 0 : exact_mean(values);
  // Substitution strength: for each number dropped, the likeliest of those brought in.
  values.clear();
  for (int x : exited) {
    double largest = 0;
    for (std::size_t i = 0; i < entered.size(); ++i) {
      const double v = occurrence(stats.substitution_probability[x][entered[i]], 0.09, 0.4);
      if (i == 0 || v > largest) largest = v;
    }
    values.push_back(largest);
  }
  const double substitution_strength = exited.empty() ? 0 : exact_mean(values);
  // The first step: entry, permanence and substitution.
  double first_step =
      clamp100(0.4 * entry_strength + 0.3 * permanence_strength + 0.3 * substitution_strength);
  // The force of the future draw with this game, scored only when it is accepted.
  const int force =
      global_force(configuration.event_number, configuration.event_date, game_numbers);
  const double f = share(stats.global_force_counts[force], draws);
  const bool accepted = configuration.accepted_forces.count(force) == 1;
  const double force_score = accepted ? occurrence(f, 0.09, 0.15) : 0;
  // The sum of the numbers, against the centre of the sums.
  int group_sum = 0;
  for (int n : game) group_sum += n;
  const double sum_score = clamp100(100 - std::abs(group_sum - 195) * 3.5);
  // The second step: force and sum.
  double second_step = clamp100(0.6 * force_score + 0.4 * sum_score);
  // Exit pressure: how the numbers dropped tend to leave and how long they have been in.
  values.clear();
  for (int n : exited)
    values.push_back(0.55 * stats.exit_probability[n] * 100 +
                     0.45 * streak(stats.presence_streak[n], stats.maximum_presence[n]));
  const double exit_pressure = exited.empty() ? 0 : exact_mean(values);
  // Entry delay: how long the numbers brought in have waited.
  values.clear();
  for (int n : entered)
    values.push_back(0.55 * stats.entry_probability[n] * 100 +
                     0.45 * streak(stats.absence_streak[n], stats.maximum_absence[n]));
  const double entry_delay = entered.empty() ? 0 : exact_mean(values);
  // How often the history kept as many of the last draw's numbers.
  const double repeat_rate = share(stats.repeat_counts[stayed.size()], std::max(1, draws - 1));
  const double repeat_score = occurrence(repeat_rate, 0.09, 0.35);
  // How often the history had each quadrant's count.
  values.clear();
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q)
    values.push_back(occurrence(
        share(stats.quadrant_counts[q][quadrant_count(game, QUADRANTS[q])], draws), 0.09, 0.5));
  const double quadrant_score = exact_mean(values);
  // The third step: exit pressure, entry delay, repetition and quadrants.
  double third_step =
      clamp100(0.3 * exit_pressure + 0.3 * entry_delay + 0.2 * repeat_score + 0.2 * quadrant_score);
  // The steps switched off count 0.
  if (!configuration.active_steps.first) first_step = 0;
  if (!configuration.active_steps.second) second_step = 0;
  if (!configuration.active_steps.third) third_step = 0;
  // The lunar phase: the one chosen, or the future date's.
  const std::string phase = configuration.lunar_enabled
                                ? configuration.lunar_phase
                                : std::string(phase_name(moon_phase_4(configuration.event_date)));
  // The lunar score and occurrence, from the phase's own counts.
  int odd = 0;
  for (int n : game) odd += n % 2;
  const Category category = rule_11_22_category(game);
  double lunar_score = 0.0;
  double lunar_occurrence = 0.0;
  int phase_index = -1;
  for (int p = 0; p < 4; ++p)
    if (PHASE_NAMES[p] == phase) phase_index = p;
  const int c = phase_index < 0 ? 0 : stats.moon_phase_counts[phase_index];
  if (configuration.lunar_enabled && c > 0) {
    const int p = phase_index;
    values.clear();
    for (int n : game) values.push_back(share(stats.moon_number_counts[p][n], c) * 100);
    const double number_component = exact_mean(values);
    values.clear();
    for (int n : stayed) values.push_back(stats.moon_stay_probability[p][n] * 100);
    for (int n : entered) values.push_back(stats.moon_entry_probability[p][n] * 100);
    const double transition_component = values.empty() ? 0 : exact_mean(values);
    const double repeat_component =
        share(stats.moon_repeat_counts[p][stayed.size()], std::max(1, c - 1)) * 100;
    const double odd_component = share(stats.moon_odd_counts[p][odd], c) * 100;
    values.clear();
    for (std::size_t q = 0; q < QUADRANTS.size(); ++q)
      values.push_back(
          share(stats.moon_quadrant_counts[p][q][quadrant_count(game, QUADRANTS[q])], c) * 100);
    const double quadrant_component = exact_mean(values);
    const double rule_component =
        share(stats.moon_rule_counts[p][static_cast<int>(category)], c) * 100;
    lunar_score =
        clamp100(0.35 * number_component + 0.25 * transition_component + 0.15 * repeat_component +
                 0.1 * odd_component + 0.1 * quadrant_component + 0.05 * rule_component);
    const std::vector<double> four = {repeat_component, odd_component, quadrant_component,
                                      rule_component};
    lunar_occurrence = clamp100(exact_mean(four));
  }
  // The final index, with or without the lunar score.
  const double final_index =
      configuration.lunar_enabled
          ? clamp100(0.45 * first_step + 0.25 * second_step + 0.15 * third_step +
                     0.15 * lunar_score)
          : clamp100(0.55 * first_step + 0.3 * second_step + 0.15 * third_step);
  // The sidereal sector of the future date.
  const SiderealSector sidereal = sidereal_sector(configuration.event_date);

  // The record.
  ScoreRecord r;
  r.numbers = game_numbers;
  r.final_index = final_index;
  r.lunar_score = lunar_score;
  r.lunar_occurrence = lunar_occurrence;
  r.first_step = first_step;
  r.second_step = second_step;
  r.third_step = third_step;
  r.odd_quantity = odd;
  r.repeated_quantity = static_cast<int>(stayed.size());
  r.rule_11_22 = std::string(category_name(category));
  r.force = force;
  r.force_percentage = f * 100;
  r.group_sum = group_sum;
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q)
    r.quadrants[q] = quadrant_count(game, QUADRANTS[q]);
  r.stayed = NumberList(stayed);
  r.exited = NumberList(exited);
  r.entered = NumberList(entered);
  r.phase = phase;
  r.sidereal_name = sidereal.name;
  r.sidereal_hour = sidereal.hour;
  r.details = {entry_strength, permanence_strength, substitution_strength, exit_pressure,
               entry_delay,    repeat_score,        quadrant_score,        lunar_score};
  return r;
}

bool ranks_above(const ScoreRecord& a, const ScoreRecord& b) {
  const double ka[4] = {a.final_index, a.lunar_score, a.lunar_occurrence, a.first_step};
  const double kb[4] = {b.final_index, b.lunar_score, b.lunar_occurrence, b.first_step};
  for (int i = 0; i < 4; ++i)
    if (ka[i] != kb[i]) return ka[i] > kb[i];
  for (int i = 0; i < GAME_SIZE; ++i)
    if (a.numbers[i] != b.numbers[i]) return -a.numbers[i] > -b.numbers[i];
  return false;
}

bool same_bits(const ScoreRecord& a, const ScoreRecord& b) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const double da[] = {a.final_index, a.lunar_score, a.lunar_occurrence, a.first_step,
                       a.second_step, a.third_step,  a.force_percentage, a.sidereal_hour};
  const double db[] = {b.final_index, b.lunar_score, b.lunar_occurrence, b.first_step,
                       b.second_step, b.third_step,  b.force_percentage, b.sidereal_hour};
  for (int i = 0; i < 8; ++i)
    if (bits(da[i]) != bits(db[i])) return false;
  for (int i = 0; i < 8; ++i)
    if (bits(a.details[i]) != bits(b.details[i])) return false;
  return a == b;
}

}  // namespace reference
