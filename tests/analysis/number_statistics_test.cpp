/*
 * Checks the statistics of single numbers and groups over a history: cycles until the 25 numbers
 * have come, pairs and trios, delays, recent frequency and missing draws. Most tests share one
 * base of four draws, small enough to count by hand. Its event numbers skip 3, which separates
 * results that count draws from those that name event numbers.
 */
#include "analysis/number_statistics.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace dezamar {
namespace {

// Gives 15 consecutive numbers; `first` may be at most 11, or the game would pass 25.
Combination range_game(int first) {
  Combination c;
  std::iota(c.begin(), c.end(), first);
  return c;
}

// The date stays at its default, since these tests set only the number and the game.
EventRecord draw(std::int64_t number, Combination numbers) {
  EventRecord e;
  e.event_number = number;
  e.numbers = numbers;
  return e;
}

// `last` must not be below `first` - 1, or the size would wrap to a huge unsigned value.
std::vector<int> from_to(int first, int last) {
  std::vector<int> v(static_cast<std::size_t>(last - first + 1));
  std::iota(v.begin(), v.end(), first);
  return v;
}

// Four draws counted by hand: 01–15, 11–25 (all 25 have come: the first cycle closes after two
// draws), draw 3 missing, 01–15 again, then 01–10 with 16–20.
std::vector<EventRecord> small_base() {
  Combination fourth{};
  // Numbers 1 to 10 fill the first ten slots and 16 to 20 the last five, so the game stays sorted.
  for (int i = 0; i < 10; ++i) fourth[i] = i + 1;
  for (int i = 0; i < 5; ++i) fourth[10 + i] = 16 + i;
  return {draw(1, range_game(1)), draw(2, range_game(11)), draw(4, range_game(1)), draw(5, fourth)};
}

TEST(NumberStatistics, CycleClosesOnTheDrawThatCompletesAllNumbers) {
  const NumberCycles cycles = number_cycles(small_base());
  // A length counts the draws present: 01–15 and 11–25 together hold the 25 numbers after two.
  EXPECT_EQ(cycles.lengths, std::vector<int>{2});
  EXPECT_EQ(cycles.mean, 2.0);
  EXPECT_EQ(cycles.shortest, 2);
  EXPECT_EQ(cycles.longest, 2);
  // The open cycle is named by its event number, 4, not by its position in the base. Its two draws
  // cover 1 to 20, which leaves 21 to 25.
  EXPECT_EQ(cycles.current.first_event, 4);
  EXPECT_EQ(cycles.current.draws, 2);
  EXPECT_EQ(cycles.current.missing, from_to(21, 25));

  // When the last draw closes a cycle, the current one has no draw and misses all 25.
  const NumberCycles just_closed =
      number_cycles(std::vector<EventRecord>({draw(1, range_game(1)), draw(2, range_game(11))}));
  EXPECT_FALSE(just_closed.current.first_event.has_value());
  EXPECT_EQ(just_closed.current.draws, 0);
  EXPECT_EQ(just_closed.current.missing, from_to(1, 25));

  // No cycle closed yet: no length, and the mean and bounds are 0.
  const NumberCycles open = number_cycles(std::vector<EventRecord>{draw(7, range_game(1))});
  EXPECT_TRUE(open.lengths.empty());
  EXPECT_EQ(open.mean, 0.0);
  EXPECT_EQ(open.current.first_event, 7);
  EXPECT_EQ(open.current.missing, from_to(16, 25));
}

TEST(NumberStatistics, PairsAndTriosCountTheDrawsHoldingThemTogether) {
  const PairStatistics pairs = pair_statistics(small_base());
  // 1 and 2 are together in draws 1, 4 and 5. The table is filled both ways round, so the order of
  // the indexes doesn't matter, and its diagonal stays 0.
  EXPECT_EQ(pairs.counts[1][2], 3);
  EXPECT_EQ(pairs.counts[2][1], 3);
  EXPECT_EQ(pairs.counts[11][12], 3);
  EXPECT_EQ(pairs.counts[1][11], 2);
  EXPECT_EQ(pairs.counts[11][16], 1);
  EXPECT_EQ(pairs.counts[1][25], 0);
  EXPECT_EQ(pairs.counts[5][5], 0);
  // A draw holds 105 of the 300 possible pairs, so four draws give an average of 4 · 105 / 300 =
  // 1.4 for each pair.
  EXPECT_DOUBLE_EQ(pairs.expected, 1.4);
  ASSERT_EQ(pairs.top.size(), 10u);
  EXPECT_EQ(pairs.top[0].numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(pairs.top[0].count, 3);
  // Ties are in ascending order: 1 with 2 to 10 takes the first nine places at 3 draws, so 2 and 3
  // come tenth.
  EXPECT_EQ(pairs.top[9].numbers, (std::vector<int>{2, 3}));
  ASSERT_EQ(pairs.bottom.size(), 10u);
  EXPECT_EQ(pairs.bottom[0].numbers, (std::vector<int>{1, 21}));
  EXPECT_EQ(pairs.bottom[0].count, 0);
  // 1 with 21 to 25 fills the first five places at count 0, and the pairs of 2 follow.
  EXPECT_EQ(pairs.bottom[5].numbers, (std::vector<int>{2, 21}));

  const std::vector<NumberGroupCount> trios = top_trios(small_base());
  ASSERT_EQ(trios.size(), 10u);
  EXPECT_EQ(trios[0].numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(trios[0].count, 3);
}

TEST(NumberStatistics, DelaysCountTheDrawsWithoutEachNumber) {
  // The mean covers only waits between two appearances: number 1 has waits of 1 and 0, giving 0.5.
  // For 21 there is no such wait, so the mean is 0, although its current wait of 2 counts as the
  // longest.
  const NumberMap<NumberDelay> delays = number_delays(small_base());
  struct Case {
    int number, current, longest;
    double mean;
  };
  // 01: in, out, in, in. 11: in, in, in, out. 16: out, in, out, in. 21: out, in, out, out.
  for (const Case& c :
       {Case{1, 0, 1, 0.5}, Case{11, 1, 1, 0.0}, Case{16, 0, 1, 1.0}, Case{21, 2, 2, 0.0}}) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(delays[c.number].current, c.current);
    EXPECT_EQ(delays[c.number].longest, c.longest);
    EXPECT_EQ(delays[c.number].mean, c.mean);
  }
}

TEST(NumberStatistics, RecentFrequencyRanksTheLastDraws) {
  const RecentFrequency recent = recent_frequency(small_base(), 2);
  EXPECT_EQ(recent.draws, 2);
  EXPECT_EQ(recent.counts[1], 2);
  EXPECT_EQ(recent.counts[12], 1);
  EXPECT_EQ(recent.counts[17], 1);
  EXPECT_EQ(recent.counts[25], 0);
  ASSERT_EQ(recent.ranked.size(), 25u);
  EXPECT_EQ(recent.ranked.front(), 1);
  // Numbers 1 to 10 come twice and take the first ten places; 11 leads those that came once.
  EXPECT_EQ(recent.ranked[10], 11);  // ties keep the ascending order
  EXPECT_EQ(recent.ranked.back(), 25);
  // A window longer than the base is cut to the draws there are.
  EXPECT_EQ(recent_frequency(small_base(), 100).draws, 4);
}

TEST(NumberStatistics, GapsNameTheMissingDrawNumbers) {
  // A gap holds its first and last missing numbers, both included, so one missing draw has them
  // equal.
  EXPECT_EQ(event_gaps(small_base()), (std::vector<EventGap>{{3, 3}}));
  EXPECT_EQ(gaps_text(event_gaps(small_base())), "Falta na base o concurso 3");
  EXPECT_EQ(gaps_text({}), "");
  struct Case {
    std::vector<EventGap> gaps;
    const char* text;
  };
  // Two neighbouring numbers are joined by "e"; a longer run is written with "a". After five gaps
  // the rest is counted in draws, not gaps: 11, 13 and 14 make "mais 3".
  const Case cases[] = {
      {{{3075, 3076}}, "Faltam na base os concursos 3075 e 3076"},
      {{{5, 5}, {9, 20}, {31, 31}}, "Faltam na base os concursos 5, 9 a 20 e 31"},
      {{{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}, {11, 11}, {13, 14}},
       "Faltam na base os concursos 1, 3, 5, 7, 9 e mais 3 concursos"},
  };
  for (const Case& c : cases) EXPECT_EQ(gaps_text(c.gaps), c.text);
}

}  // namespace
}  // namespace dezamar
