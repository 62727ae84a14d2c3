#include "analysis/stats_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <type_traits>

#include "analysis/stats.hpp"
#include "base/base_file.hpp"
#include "base/event.hpp"

namespace dezamar {
namespace {

using namespace std::chrono;

template <typename T>
::testing::AssertionResult same_bits(const char* name, const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  // The object representations are what is compared: the same bits, not equal values.
  if (std::memcmp(&a, &b, sizeof(T)) == 0) {  // NOLINT(bugprone-suspicious-memory-comparison)
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << name << " differs";
}

// Every field of the two records, doubles bit for bit. The structured bindings name every field:
// a field added to Stats stops this from compiling until it is compared here too.
void expect_same_stats(const Stats& built, const Stats& grown) {
  const auto& [events, signatures, repeat_counts, quadrant_counts, stay_probability,
               exit_probability, entry_probability, substitution_probability, absence_streak,
               presence_streak, maximum_absence, maximum_presence, global_force_counts,
               rule_11_22_counts, moon_phase_counts, moon_number_counts, moon_odd_counts,
               moon_repeat_counts, moon_quadrant_counts, moon_rule_counts, moon_stay_probability,
               moon_entry_probability, drawn_masks, drawn_index] = built;
  const Stats& g = grown;
  EXPECT_EQ(events, g.events);
  EXPECT_TRUE(
      std::equal(signatures.begin(), signatures.end(), g.signatures.begin(), g.signatures.end()))
      << "signatures differ";
  EXPECT_EQ(drawn_masks, g.drawn_masks);
  EXPECT_EQ(drawn_index.bits, g.drawn_index.bits);
#define DEZAMAR_SAME(field) EXPECT_TRUE(same_bits(#field, field, g.field))
  DEZAMAR_SAME(repeat_counts);
  DEZAMAR_SAME(quadrant_counts);
  DEZAMAR_SAME(stay_probability);
  DEZAMAR_SAME(exit_probability);
  DEZAMAR_SAME(entry_probability);
  DEZAMAR_SAME(substitution_probability);
  DEZAMAR_SAME(absence_streak);
  DEZAMAR_SAME(presence_streak);
  DEZAMAR_SAME(maximum_absence);
  DEZAMAR_SAME(maximum_presence);
  DEZAMAR_SAME(global_force_counts);
  DEZAMAR_SAME(rule_11_22_counts);
  DEZAMAR_SAME(moon_phase_counts);
  DEZAMAR_SAME(moon_number_counts);
  DEZAMAR_SAME(moon_odd_counts);
  DEZAMAR_SAME(moon_repeat_counts);
  DEZAMAR_SAME(moon_quadrant_counts);
  DEZAMAR_SAME(moon_rule_counts);
  DEZAMAR_SAME(moon_stay_probability);
  DEZAMAR_SAME(moon_entry_probability);
#undef DEZAMAR_SAME
}

// Grows the history draw by draw and compares prefixes with a whole build of them: every one of
// the first `dense` lengths, then every 37th, and the whole history.
void expect_prefixes_match(const std::vector<EventRecord>& history, std::size_t dense) {
  StatsBuilder builder;
  for (std::size_t length = 1; length <= history.size(); ++length) {
    builder.add(history[length - 1]);
    if (length > dense && length % 37 != 0 && length != history.size()) continue;
    SCOPED_TRACE("prefix of " + std::to_string(length) + " draws");
    const auto built =
        build_stats(std::vector<EventRecord>(history.begin(), history.begin() + length));
    expect_same_stats(*built, builder.stats());
    if (::testing::Test::HasFailure()) return;  // one prefix tells the story
  }
}

TEST(StatsBuilder, PrefixesOfTheSampleBaseAreTheWholeBuild) {
  expect_prefixes_match(load_events(DEZAMAR_SAMPLE_BASE), 300);
}

// A repeated draw (one signature, a transition of 15 with no pairs) and a gap in the event
// numbers, which neither the build nor the builder notices.
TEST(StatsBuilder, RepeatedDrawAndGapInEventNumbers) {
  const Combination a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const Combination b = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20};
  const Combination c = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25};
  expect_prefixes_match({{10, 2025y / March / 17, a},
                         {11, 2025y / March / 18, a},
                         {15, 2025y / March / 25, b},
                         {16, 2025y / April / 2, c},
                         {17, 2025y / April / 9, a}},
                        5);
}

TEST(StatsBuilder, StartsFromManyDrawsAtOnceAndKeepsSnapshots) {
  const std::vector<EventRecord> history = load_events(DEZAMAR_SAMPLE_BASE);
  const std::span<const EventRecord> all(history);
  StatsBuilder builder(all.first(3000), history.size());
  expect_same_stats(*build_stats({history.begin(), history.begin() + 3000}), builder.stats());
  for (std::size_t i = 3000; i < 3010; ++i) builder.add(history[i]);
  // A copy to keep, as a reload shares it.
  const auto kept = std::make_shared<const Stats>(builder.stats());
  builder.add(history[3010]);
  EXPECT_EQ(kept->events.size(), 3010u);
  expect_same_stats(*build_stats({history.begin(), history.begin() + 3010}), *kept);
  expect_same_stats(*build_stats({history.begin(), history.begin() + 3011}), builder.stats());
}

}  // namespace
}  // namespace dezamar
