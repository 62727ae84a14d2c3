/*
 * Checks what build_stats derives from a list of draws, first on histories small enough to count
 * by hand, then through rules that must hold on the whole sample base. The count maps are reduced
 * to their nonzero entries, so an unexpected count fails a comparison as surely as a missing one.
 * The last two tests cover the drawn-game index: first that its ranks fill their range without
 * gaps, then that a lookup built from those ranks agrees with was_drawn on a generated history.
 */
#include "analysis/stats.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <numeric>
#include <random>

#include "base/base_file.hpp"
#include "base/event.hpp"

namespace dezamar {
namespace {

using namespace std::chrono;

constexpr int MINGUANTE = static_cast<int>(Phase::minguante);
constexpr int CHEIA = static_cast<int>(Phase::cheia);

// Three draws: 1 to 15 ("Lua Cheia"), then 1–10 and 16–20, then 1–5 and 11–20 (both
// "Lua Minguante").
std::shared_ptr<const Stats> three_draws() {
  return build_stats({
      {1, 2025y / March / 17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {2, 2025y / March / 18, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20}},
      {3, 2025y / March / 19, {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  });
}

// Pairs come out in ascending key order, so an expected list must be written that way too: the
// moon phase check relies on CHEIA being below MINGUANTE.
template <typename Map>
std::vector<std::pair<int, int>> present(const Map& map) {
  std::vector<std::pair<int, int>> entries;
  for (std::size_t key = 0; key < map.size(); ++key) {
    if (map[key] > 0) entries.emplace_back(static_cast<int>(key), map[key]);
  }
  return entries;
}

using Entries = std::vector<std::pair<int, int>>;

TEST(BuildStats, ThreeDrawWorkedExampleCounts) {
  const auto stats = three_draws();
  const Stats& s = *stats;
  EXPECT_EQ(present(s.repeat_counts), (Entries{{10, 2}}));
  // A transition is filed under the phase of its later draw. Both arrive at a MINGUANTE draw, so
  // CHEIA, the phase of the first draw, has none.
  EXPECT_EQ(present(s.moon_repeat_counts[MINGUANTE]), (Entries{{10, 2}}));
  for (int p : {0, 1, 2}) EXPECT_TRUE(present(s.moon_repeat_counts[p]).empty());
  EXPECT_EQ(present(s.moon_phase_counts), (Entries{{CHEIA, 1}, {MINGUANTE, 2}}));
  EXPECT_EQ(present(s.global_force_counts), (Entries{{1, 1}, {8, 1}, {9, 1}}));
  EXPECT_EQ(present(s.rule_11_22_counts), (Entries{{static_cast<int>(Category::only_11), 2},
                                                   {static_cast<int>(Category::neither), 1}}));
  // The second draw has seven odd numbers (1, 3, 5, 7, 9, 17, 19) and the third has eight.
  EXPECT_EQ(present(s.moon_odd_counts[MINGUANTE]), (Entries{{7, 1}, {8, 1}}));
  EXPECT_EQ(present(s.quadrant_counts[1]), (Entries{{0, 1}, {5, 2}}));
  EXPECT_EQ(present(s.quadrant_counts[4]), (Entries{{0, 3}}));
  EXPECT_EQ(s.signatures.size(), 3u);
}

TEST(BuildStats, ThreeDrawWorkedExampleNumbers) {
  const auto stats = three_draws();
  const Stats& s = *stats;
  struct Row {
    int n;
    double stay, exit, entry;
    int presence, absence, max_presence, max_absence;
  };
  // Stay and exit divide by the transitions that start with the number present, entry by those
  // that start with it absent. 6 is in draws one and two only, so it stays once and leaves once:
  // 0.5 each. 21 is never present, and its empty denominator gives 0.0 for both stay and exit.
  const Row rows[] = {
      {1, 1.0, 0.0, 0.0, 3, 0, 3, 0},  {6, 0.5, 0.5, 0.0, 0, 1, 2, 1},
      {11, 0.0, 1.0, 1.0, 1, 0, 1, 1}, {16, 1.0, 0.0, 1.0, 2, 0, 2, 1},
      {21, 0.0, 0.0, 0.0, 0, 3, 0, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(s.stay_probability[r.n], r.stay);
    EXPECT_EQ(s.exit_probability[r.n], r.exit);
    EXPECT_EQ(s.entry_probability[r.n], r.entry);
    EXPECT_EQ(s.presence_streak[r.n], r.presence);
    EXPECT_EQ(s.absence_streak[r.n], r.absence);
    EXPECT_EQ(s.maximum_presence[r.n], r.max_presence);
    EXPECT_EQ(s.maximum_absence[r.n], r.max_absence);
  }
  // Between draws one and two, 11 to 15 leave and 16 to 20 enter, and 11 leaves only that once, so
  // 16 replaces it in 1 of 1 exits. Number 1 never leaves, so its whole row stays zero.
  EXPECT_EQ(s.substitution_probability[11][16], 1.0);
  EXPECT_EQ(s.substitution_probability[6][11], 1.0);
  EXPECT_EQ(s.substitution_probability[11][21], 0.0);
  for (int e = 2; e <= 25; ++e) EXPECT_EQ(s.substitution_probability[1][e], 0.0);
  EXPECT_EQ(s.moon_stay_probability[MINGUANTE][6], 0.5);
  EXPECT_EQ(s.moon_entry_probability[MINGUANTE][11], 1.0);
  for (int n = 1; n <= 25; ++n) EXPECT_EQ(s.moon_stay_probability[CHEIA][n], 0.0);
}

TEST(BuildStats, SingleDrawAndRepeatedDraws) {
  const Combination numbers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const auto single = build_stats({{5, 2025y / March / 17, numbers}});
  EXPECT_TRUE(present(single->repeat_counts).empty());
  for (int n = 1; n <= 25; ++n) {
    const bool drawn = n <= 15;
    EXPECT_EQ(single->presence_streak[n], drawn ? 1 : 0);
    EXPECT_EQ(single->maximum_presence[n], drawn ? 1 : 0);
    EXPECT_EQ(single->absence_streak[n], drawn ? 0 : 1);
    EXPECT_EQ(single->maximum_absence[n], drawn ? 0 : 1);
    // With no transition both probabilities are zero; as neither can be negative, one sum checks
    // the two.
    EXPECT_EQ(single->stay_probability[n] + single->entry_probability[n], 0.0);
  }
  const auto twice =
      build_stats({{1, 2025y / March / 17, numbers}, {2, 2025y / March / 18, numbers}});
  // Equal draws share one signature but still count as a transition, here with all 15 numbers
  // repeated.
  EXPECT_EQ(twice->signatures.size(), 1u);
  EXPECT_EQ(present(twice->repeat_counts), (Entries{{15, 1}}));
  EXPECT_TRUE(twice->was_drawn(number_mask(numbers)));
}

TEST(BuildStats, SampleBaseInvariants) {
  const auto stats = build_stats(load_events(DEZAMAR_SAMPLE_BASE));
  const Stats& s = *stats;
  const int n = static_cast<int>(s.events.size());
  const auto total = [](const auto& map) { return std::accumulate(map.begin(), map.end(), 0); };
  EXPECT_EQ(total(s.repeat_counts), n - 1);
  // Two sets of 15 out of 25 numbers share at least 15 + 15 - 25 = 5.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s.repeat_counts[k], 0);
  EXPECT_EQ(total(s.moon_phase_counts), n);
  EXPECT_EQ(total(s.global_force_counts), n);
  EXPECT_EQ(total(s.rule_11_22_counts), n);
  for (const auto& q : s.quadrant_counts) EXPECT_EQ(total(q), n);
  const int first_phase = static_cast<int>(moon_phase_4(s.events.front().event_date));
  for (int p = 0; p < 4; ++p) {
    // The first draw has no predecessor, so its phase has one transition fewer than it has draws.
    EXPECT_EQ(total(s.moon_repeat_counts[p]), s.moon_phase_counts[p] - (p == first_phase ? 1 : 0));
  }
  for (int k = 1; k <= 25; ++k) {
    // Exactly one of the two current streaks is nonzero: the last draw either has the number or
    // lacks it.
    EXPECT_NE(s.presence_streak[k] == 0, s.absence_streak[k] == 0);
    EXPECT_LE(s.presence_streak[k], s.maximum_presence[k]);
    EXPECT_LE(s.absence_streak[k], s.maximum_absence[k]);
    // This needs each number to have been present before some transition; otherwise both terms
    // would be 0.0, as for 21 in the three-draw example.
    EXPECT_EQ(s.stay_probability[k] + s.exit_probability[k], 1.0);
  }
  // Tied to the sample base: the number of distinct combinations in it, which must change if that
  // data does.
  EXPECT_EQ(s.signatures.size(), 3822u);
  EXPECT_TRUE(std::is_sorted(s.signatures.begin(), s.signatures.end()));
  EXPECT_EQ(std::adjacent_find(s.signatures.begin(), s.signatures.end()), s.signatures.end());
  for (const EventRecord& event : s.events) {
    ASSERT_TRUE(s.signatures.contains(signature(event.numbers)));
  }
  EXPECT_FALSE(s.signatures.contains("01-02-03-04-05-06-07-08-09-10-11-12-13-14-15"));
  EXPECT_FALSE(s.signatures.contains("01-02"));
  EXPECT_EQ(s.drawn_masks.size(), 3822u);
}

}  // namespace
// A game takes at most 10 numbers from outside the last draw, hence the 1024 masks. Ranks restart
// at 0 for each size, so size 2 must give exactly 0 to 44, and size 5, the largest group, 0 to
// 251.
TEST(DrawnIndex, RanksEachSizeOfTakenSetOntoItsWholeRange) {
  for (int size = 0; size <= 10; ++size) {
    std::vector<int> ranks;
    for (std::uint32_t taken = 0; taken < 1024; ++taken)
      if (std::popcount(taken) == size) ranks.push_back(taken_rank(taken));
    std::sort(ranks.begin(), ranks.end());
    std::vector<int> expected(ranks.size());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ranks, expected) << size;
    EXPECT_LE(ranks.size(), DrawnIndex::WORDS * 64);
  }
}

// The index against the plain list of drawn masks: every past draw and its neighbours (one
// number swapped for another), split at the last draw, whatever the part of it they keep.
TEST(DrawnIndex, AnswersAsTheDrawnMasksOnALongHistory) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 random(7);
  std::vector<EventRecord> events;
  std::array<int, HIGHEST_NUMBER> pool{};
  std::iota(pool.begin(), pool.end(), 1);
  for (int i = 0; i < 3000; ++i) {
    std::shuffle(pool.begin(), pool.end(), random);
    EventRecord e{i + 1, Date(sys_days(2000y / January / 1) + days(i)), {}};
    std::copy_n(pool.begin(), GAME_SIZE, e.numbers.begin());
    std::sort(e.numbers.begin(), e.numbers.end());
    events.push_back(e);
  }
  const auto stats = build_stats(events);
  const std::uint32_t last = number_mask(events.back().numbers);
  NumberMap<std::uint32_t> position_bit{};
  // Numbers in the last draw take bits 0 to 14 and the others bits 0 to 9, each group in ascending
  // order. The groups reuse the same bits: if the last draw were 1 to 15, both 1 and 16 would get
  // bit 0. A mask must therefore be split by group before it is converted.
  for (int n = 1, in_last = 0, in_absent = 0; n <= HIGHEST_NUMBER; ++n)
    position_bit[n] = 1u << (((last >> (n - 1)) & 1u) ? in_last++ : in_absent++);
  auto positions = [&](std::uint32_t numbers) {
    std::uint32_t bits = 0;
    // Clearing the lowest set bit each time visits every number once; bit 0 stands for number 1.
    for (; numbers; numbers &= numbers - 1) bits |= position_bit[std::countr_zero(numbers) + 1];
    return bits;
  };
  int drawn = 0;
  for (const EventRecord& e : events) {
    const std::uint32_t mask = number_mask(e.numbers);
    for (int out = 0; out < HIGHEST_NUMBER; ++out)
      for (int in = 0; in < HIGHEST_NUMBER; ++in) {
        const std::uint32_t game = out == in ? mask : (mask & ~(1u << out)) | (1u << in);
        // Drops the swaps that change the size: removing one number and adding one already there
        // leaves 14, and adding without removing gives 16. Where out is absent and in is present,
        // the mask is unchanged and the draw itself is tested again.
        if (std::popcount(game) != GAME_SIZE) continue;
        const std::uint64_t* kept = stats->drawn_index.kept(positions(game & last));
        const int rank = taken_rank(positions(game & ~last));
        // The rank picks a 64-bit word and a bit within it: rank 70 is bit 6 of word 1. Ranks of
        // different sizes cannot clash, because the kept part already fixes how many numbers are
        // taken.
        const bool indexed = (kept[rank >> 6] >> (rank & 63)) & 1u;
        ASSERT_EQ(indexed, stats->was_drawn(game)) << e.event_number << " " << out << " " << in;
        drawn += indexed;
      }
  }
  // Guards against an empty agreement, where the index and was_drawn would both answer no to
  // everything.
  EXPECT_GT(drawn, 3000);
}

}  // namespace dezamar
