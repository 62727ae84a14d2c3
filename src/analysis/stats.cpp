#include "analysis/stats.hpp"

#include "analysis/history_counts.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace dezamar {

namespace {

bool holds(std::uint32_t mask, int n) {
  return (mask >> (n - 1)) & 1u;
}

// The 25 number bits in reverse order (number 1 becomes the highest bit).
std::uint32_t reverse_bits(std::uint32_t mask) {
  std::uint32_t reversed = 0;
  for (int bit = 0; bit < HIGHEST_NUMBER; ++bit) reversed |= ((mask >> bit) & 1u) << (24 - bit);
  return reversed;
}

}  // namespace

bool SignatureSet::contains(std::string_view text) const {
  if (text.size() != WIDTH) return false;
  const auto found = std::lower_bound(begin(), end(), text);
  return found != end() && *found == text;
}

void SignatureSet::insert(std::string_view text) {
  if (text.size() != WIDTH) return;
  const auto found = std::lower_bound(begin(), end(), text);
  if (found != end() && *found == text) return;
  texts_.insert(static_cast<std::size_t>(found - begin()) * WIDTH, text);
}

bool Stats::was_drawn(std::uint32_t mask) const {
  return std::binary_search(drawn_masks.begin(), drawn_masks.end(), mask);
}

int taken_rank(std::uint32_t taken) {
  // The combinatorial number system: the i-th smallest position p (counted from 1) adds C(p, i).
  static const std::array<std::uint8_t, 1u << (HIGHEST_NUMBER - GAME_SIZE)> ranks = [] {
    std::array<std::uint8_t, 1u << (HIGHEST_NUMBER - GAME_SIZE)> table{};
    for (std::uint32_t set = 0; set < table.size(); ++set) {
      int rank = 0;
      int i = 1;
      for (std::uint32_t rest = set; rest; rest &= rest - 1, ++i) {
        const int p = std::countr_zero(rest);
        int ways = 1;  // C(p, j + 1) after step j
        for (int j = 0; j < i; ++j) ways = ways * (p - j) / (j + 1);
        rank += ways;
      }
      table[set] = static_cast<std::uint8_t>(rank);
    }
    return table;
  }();
  return ranks[taken];
}

void build_drawn_index(std::span<const std::uint32_t> masks, std::uint32_t last,
                       DrawnIndex& index) {
  // Each number's bit among the positions of its side: the last draw or the absent numbers.
  NumberMap<std::uint32_t> position_bit{};
  for (int n = 1, in_last = 0, in_absent = 0; n <= HIGHEST_NUMBER; ++n)
    position_bit[n] = 1u << (holds(last, n) ? in_last++ : in_absent++);
  auto positions = [&](std::uint32_t numbers) {
    std::uint32_t bits = 0;
    for (; numbers; numbers &= numbers - 1) bits |= position_bit[std::countr_zero(numbers) + 1];
    return bits;
  };
  if (index.bits.size() != DrawnIndex::KEPT_SETS * DrawnIndex::WORDS)
    index.bits.assign(DrawnIndex::KEPT_SETS * DrawnIndex::WORDS, 0);
  else
    for (std::uint32_t word : index.set_words) index.bits[word] = 0;
  index.set_words.clear();
  for (std::uint32_t mask : masks) {
    const int rank = taken_rank(positions(mask & ~last));
    const std::uint32_t word = positions(mask & last) * DrawnIndex::WORDS + (rank >> 6);
    if (index.bits[word] == 0) index.set_words.push_back(word);
    index.bits[word] |= std::uint64_t{1} << (rank & 63);
  }
}

std::shared_ptr<const Stats> build_stats(std::vector<EventRecord> events) {
  auto stats = std::make_shared<Stats>();
  Stats& s = *stats;

  const std::size_t count = events.size();
  std::vector<std::uint32_t> masks(count);
  std::vector<Phase> phases(count);
  HistoryCounts counts;

  // Each draw on its own: its phase, odd count, force, 11–22 category, quadrant counts, and the
  // presence and absence runs of every number.
  for (std::size_t i = 0; i < count; ++i) {
    phases[i] = moon_phase_4(events[i].event_date);
    masks[i] = number_mask(events[i].numbers);
    counts.count_draw(s, events[i], phases[i], masks[i]);
  }

  // Each draw after its predecessor: repeats, stays, exits, entries and exit → entry pairs,
  // each filed under the phase of the later draw.
  for (std::size_t i = 1; i < count; ++i)
    counts.count_transition(s, masks[i - 1], masks[i], phases[i]);

  // The runs still open at the end of the history, and the probabilities.
  counts.finish(s);

  // The drawn combinations, for the check that a candidate was never drawn.
  // Signatures are inserted in the set's own order, each at its end. Two ascending lists
  // compare at the smallest number that only one of them holds, so the lexicographic order of
  // the combinations is the descending order of their bit-reversed masks.
  std::vector<std::uint32_t> reversed(masks.size());
  std::transform(masks.begin(), masks.end(), reversed.begin(),
                 [](std::uint32_t m) { return reverse_bits(m); });
  std::sort(reversed.begin(), reversed.end(), std::greater<>());
  reversed.erase(std::unique(reversed.begin(), reversed.end()), reversed.end());
  std::string texts;
  texts.reserve(reversed.size() * SignatureSet::WIDTH);
  for (std::uint32_t r : reversed) {
    Combination numbers{};
    int k = 0;
    for (std::uint32_t m = reverse_bits(r); m; m &= m - 1) numbers[k++] = std::countr_zero(m) + 1;
    texts += signature(numbers);
  }
  s.signatures.assign_sorted(std::move(texts));
  s.drawn_masks = masks;
  std::sort(s.drawn_masks.begin(), s.drawn_masks.end());
  s.drawn_masks.erase(std::unique(s.drawn_masks.begin(), s.drawn_masks.end()), s.drawn_masks.end());
  build_drawn_index(s.drawn_masks, masks.empty() ? 0 : masks.back(), s.drawn_index);

  s.events = std::move(events);
  return stats;
}

}  // namespace dezamar
