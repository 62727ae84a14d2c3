/*
 * Rebuilds by plain loops the figures that a run takes from its prepared tables and compares the
 * two, doubles by their bits. A Case becomes a CaseSetup, whose ScoreContext feeds
 * make_run_tables() and AbsentChoices, and ChoiceGroups is built from what those two give. Numbers
 * of the last draw are looked up in groups of five, the absent ones as whole choices, and the
 * summaries cover ranges of those choices. Sums of doubles depend on the order of their terms, so
 * the loops here have to add them in the tables' order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "base/dates.hpp"
#include "generation/choice_groups.hpp"
#include "generation/configuration.hpp"
#include "generation/configuration_form.hpp"
#include "generation/exact_mean.hpp"
#include "generation/game_filters.hpp"
#include "generation/run_tables.hpp"
#include "generation/score.hpp"
#include "sample_data.hpp"

// The tables of a run, its choices of absent numbers and their summaries, each against the
// same figures worked out the plain way for every choice: on the sample base, and with terms
// the fixed point cannot hold and ties, so that the means take their general path and the
// highest terms have equals.

namespace {

using namespace dezamar;
using dezamar::test_data::sample;

// Stricter than == on doubles: 0.0 and -0.0 differ, and two NaNs with the same bits are equal.
std::uint64_t bits_of(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

Configuration sample_configuration(int repeated, const char* odd) {
  const Stats& stats = sample();
  ConfigurationForm t;
  t.future_number = std::to_string(stats.events.back().event_number + 1);
  t.future_date = iso_text(*next_day(stats.events.back().event_date));
  t.exact_repeat = std::to_string(repeated);
  t.exact_odd = odd;
  t.ticked_forces = {8, 9, 10};
  return t.read();
}

// The sample's context, or the same with terms finer than the fixed point holds, equal terms
// and zeros sprinkled over every table the pieces read.
ScoreContext context_of(const Configuration& configuration, bool awkward) {
  ScoreContext c = make_score_context(configuration, sample());
  if (!awkward) return c;
  const double fine = 1e-30;
  // Makes sure the term really is beyond the fixed point. It is EXPECT and not ASSERT, because
  // ASSERT returns without a value and this function has one to return.
  EXPECT_FALSE(fixed_of(fine).exact);
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    if (n % 3 == 0) c.entry_term[n] = fine;
    if (n % 4 == 0) c.delay_term[n] = c.delay_term[1];
    if (n % 5 == 0) c.moon_number_term[n] = fine;
    if (n % 7 == 0) c.moon_entry_term[n] = 0.0;
    if (n % 6 == 0) c.permanence_term[n] = fine;
    if (n % 8 == 0) c.moon_stay_term[n] = fine;
    for (int e = 1; e <= HIGHEST_NUMBER; ++e)
      if ((n + e) % 4 == 0) c.substitution_term[n][e] = c.substitution_term[n][1];
  }
  c.quadrant_occurrence[2][3] = fine;
  c.moon_quadrant_term[4][2] = fine;
  return c;
}

FixedSum fixed_sum(const std::vector<double>& terms) {
  FixedSum sum;
  for (double term : terms) sum += fixed_of(term);
  return sum;
}

// Adds from left to right, rounding at each step; the result can differ in its last bits if the
// terms come in another order.
double plain_sum(const std::vector<double>& terms) {
  double sum = 0;
  for (double term : terms) sum += term;
  return sum;
}

// Once a sum is not exact its units are not compared, just the fact that both sides say so.
void expect_same(const FixedSum& a, const FixedSum& b) {
  EXPECT_EQ(a.exact, b.exact);
  if (a.exact && b.exact) {
    EXPECT_TRUE(a.units == b.units);
  }
}

struct Case {
  int repeated;
  const char* odd;
  bool awkward;
};
// A case's configuration and the context that points to it.
struct CaseSetup {
  // The context points to configuration, so configuration is declared first and a CaseSetup must
  // not be copied: the copy's context would still point to the first one's configuration.
  explicit CaseSetup(const Case& k)
      : configuration(sample_configuration(k.repeated, k.odd)),
        context(context_of(configuration, k.awkward)) {}
  Configuration configuration;
  ScoreContext context;
};

// The absent numbers taken are 15 - repeated: 6, 6, 10, 3, 0 and 5 here. With 5 repeated all ten
// absent numbers are taken, and with 15 none is, so either gives a single choice; 9 repeated gives
// 210.
const Case CASES[] = {{9, "7", false},  {9, "Livre", true},  {5, "Livre", true},
                      {12, "6", false}, {15, "Livre", true}, {10, "8", true}};

TEST(RunTables, EveryTableIsItsFiguresWorkedOutOneByOne) {
  for (const Case& k : CASES) {
    SCOPED_TRACE(testing::Message() << k.repeated << " " << k.odd << " " << k.awkward);
    const CaseSetup setup(k);
    const ScoreContext& c = setup.context;
    const RunTables t = make_run_tables(c, k.repeated);
    for (int code = 0; code < QUADRANT_CODES; ++code) {
      std::array<int, 5> counts{};
      int total = 0;
      // The code is read in base 6, one digit per quadrant with the first as the lowest: 5-0-5-0-5
      // is 5 + 5 × 36 + 5 × 1296 = 6665. Codes whose counts do not add up to 15 belong to no game
      // and must hold 0.0.
      for (int q = 0, rest = code; q < 5; ++q, rest /= 6) total += counts[q] = rest % 6;
      std::vector<double> occurrences, moon;
      for (int q = 0; q < 5; ++q) {
        occurrences.push_back(c.quadrant_occurrence[q][counts[q]]);
        moon.push_back(c.moon_quadrant_term[q][counts[q]]);
      }
      ASSERT_EQ(bits_of(t.quadrant_score[code]),
                bits_of(total == GAME_SIZE ? exact_mean(occurrences) : 0.0))
          << code;
      ASSERT_EQ(bits_of(t.moon_quadrant[code]),
                bits_of(total == GAME_SIZE ? exact_mean(moon) : 0.0))
          << code;
    }
    for (int sum = 120; sum <= 270; ++sum) {
      EXPECT_EQ(t.by_sum[sum].force, sum_scores(c, sum).force);
      EXPECT_EQ(bits_of(t.second_step[sum]), bits_of(sum_scores(c, sum).second_step));
    }
    const DrawParts parts = split_at_last_draw(c.last_mask);
    for (int group = 0; group < KEPT_GROUPS; ++group)
      for (std::uint32_t bits = 0; bits < 32; ++bits) {
        // A group covers five consecutive places of parts.last, and bit i of bits keeps the one at
        // place i: bits 5 keeps the first and the third. Kept numbers bring the permanence and
        // moon terms, the others the exit terms, so with bits 0 or 31 one side has no terms and
        // has to sum to zero.
        const KeptGroup& g = t.kept_groups[group][bits];
        std::uint32_t mask = 0;
        int sum = 0;
        std::vector<double> permanence, exit, moon_number, moon_stay;
        for (int i = 0; i < 5; ++i) {
          const int n = parts.last[group * 5 + i];
          if ((bits >> i) & 1u) {
            mask |= 1u << (n - 1);
            sum += n;
            permanence.push_back(c.permanence_term[n]);
            moon_number.push_back(c.moon_number_term[n]);
            moon_stay.push_back(c.moon_stay_term[n]);
          } else {
            exit.push_back(c.exit_term[n]);
          }
        }
        EXPECT_EQ(g.mask, mask);
        EXPECT_EQ(g.sum, sum);
        EXPECT_EQ(g.odd, std::popcount(mask & ODD_MASK));
        EXPECT_EQ(g.code, quadrant_code(mask));
        EXPECT_EQ(g.counts, count_words(mask));
        expect_same(g.permanence, fixed_sum(permanence));
        expect_same(g.exit, fixed_sum(exit));
        expect_same(g.moon_number_exact, fixed_sum(moon_number));
        expect_same(g.moon_stay_exact, fixed_sum(moon_stay));
        EXPECT_EQ(bits_of(g.moon_number), bits_of(plain_sum(moon_number)));
        EXPECT_EQ(bits_of(g.moon_stay), bits_of(plain_sum(moon_stay)));
      }
  }
}

TEST(AbsentChoices, EveryChoiceOnceWithItsOwnFigures) {
  for (const Case& k : CASES) {
    SCOPED_TRACE(testing::Message() << k.repeated << " " << k.odd << " " << k.awkward);
    const CaseSetup setup(k);
    const ScoreContext& c = setup.context;
    const DrawParts parts = split_at_last_draw(c.last_mask);
    const int size = GAME_SIZE - k.repeated;
    const AbsentChoices choices(c, parts, size);
    const AbsentColumns& columns = choices.columns();
    // The masks met so far. No repeats among them, and a count at the end equal to the number of
    // ways, together prove that no choice is missing.
    std::set<std::uint32_t> seen;
    int previous_odd = -1;
    for (int at = 0; at < choices.count(); ++at) {
      SCOPED_TRACE(at);
      const AbsentChoice& e = choices[at];
      const AbsentExact& x = choices.exact(at);
      ASSERT_EQ(std::popcount(e.mask), size);
      ASSERT_EQ(e.mask & c.last_mask, 0u);
      EXPECT_TRUE(seen.insert(e.mask).second);
      std::vector<double> entry, delay, moon_number, moon_entry;
      // taken marks places in parts.absent and not numbers, which is what taken_rank() works from:
      // if parts.absent started 4, 6, 7, taking 4 and 7 would set bits 0 and 2.
      std::uint32_t taken = 0;
      int sum = 0;
      for (int j = 0; j < ABSENT_SIZE; ++j) {
        const int n = parts.absent[j];
        if (((e.mask >> (n - 1)) & 1u) == 0) continue;
        taken |= 1u << j;
        sum += n;
        entry.push_back(c.entry_term[n]);
        delay.push_back(c.delay_term[n]);
        moon_number.push_back(c.moon_number_term[n]);
        moon_entry.push_back(c.moon_entry_term[n]);
      }
      EXPECT_EQ(e.sum, sum);
      EXPECT_EQ(e.code, quadrant_code(e.mask));
      EXPECT_EQ(e.drawn_rank, taken_rank(taken));
      EXPECT_EQ(bits_of(e.entry_strength), bits_of(exact_mean(entry)));
      EXPECT_EQ(bits_of(e.entry_delay), bits_of(exact_mean(delay)));
      EXPECT_EQ(bits_of(e.moon_number), bits_of(plain_sum(moon_number)));
      EXPECT_EQ(bits_of(e.moon_entry), bits_of(plain_sum(moon_entry)));
      expect_same(x.moon_number, fixed_sum(moon_number));
      expect_same(x.moon_entry, fixed_sum(moon_entry));
      for (int i = 0; i < size; ++i) {
        EXPECT_EQ(bits_of(x.moon_number_terms[i]), bits_of(moon_number[i]));
        EXPECT_EQ(bits_of(x.moon_entry_terms[i]), bits_of(moon_entry[i]));
      }
      for (int i = 0; i < LAST_DRAW_SIZE; ++i) {
        // The first number taken sets best whatever its sign, and max applies from the second on;
        // with no number taken best stays 0.
        double best = 0;
        for (int n = 1, first = 1; n <= HIGHEST_NUMBER; ++n)
          if ((e.mask >> (n - 1)) & 1u) {
            const double term = c.substitution_term[parts.last[i]][n];
            best = first ? term : std::max(best, term);
            first = 0;
          }
        EXPECT_EQ(bits_of(e.best_substitution[i]), bits_of(best));
        expect_same(x.best_substitution[i], fixed_of(best));
        EXPECT_EQ(bits_of(columns.best_substitution[i][at]), bits_of(best));
      }
      EXPECT_EQ(columns.mask[at], e.mask);
      EXPECT_EQ(columns.sum[at], e.sum);
      EXPECT_EQ(columns.code[at], e.code);
      EXPECT_EQ(columns.drawn_rank[at], e.drawn_rank);
      const CountWords counts = count_words(e.mask);
      for (int w = 0; w < COUNT_WORDS; ++w) EXPECT_EQ(columns.counts[w][at], counts[w]);
      EXPECT_EQ(bits_of(columns.entry_strength[at]), bits_of(e.entry_strength));
      EXPECT_EQ(bits_of(columns.entry_delay[at]), bits_of(e.entry_delay));
      EXPECT_EQ(bits_of(columns.moon_number[at]), bits_of(e.moon_number));
      EXPECT_EQ(bits_of(columns.moon_entry[at]), bits_of(e.moon_entry));
      // The groups of odd counts, in order, where group_begin says.
      const int odd = std::popcount(e.mask & ODD_MASK);
      // The choices must be ordered by their odd count, since a group is given by nothing but its
      // begin and the next group's.
      EXPECT_GE(odd, previous_odd);
      previous_odd = odd;
      EXPECT_GE(at, choices.group_begin(odd));
      EXPECT_LT(at, choices.group_begin(odd + 1));
    }
    int ways = 1;
    // C(10, size) built up step by step: for size 6 it goes 10, 45, 120, 210, 252, 210. The
    // divisions are exact, because every partial result is itself a binomial coefficient.
    for (int i = 0; i < size; ++i) ways = ways * (ABSENT_SIZE - i) / (i + 1);
    EXPECT_EQ(choices.count(), ways);
    // The column runs CANDIDATE_BLOCK entries past the last choice, so a full block read from any
    // choice stays inside it.
    EXPECT_EQ(columns.mask.size(), static_cast<std::size_t>(ways + CANDIDATE_BLOCK));
  }
}

// The summary of the choices [begin, end), one choice after another.
void expect_summary_of(const ChoiceSummary& g, const AbsentChoices& choices, int begin, int end,
                       const std::array<char, 271>& accepted) {
  SCOPED_TRACE(testing::Message() << "[" << begin << ", " << end << ")");
  ASSERT_EQ(g.begin, begin);
  ASSERT_EQ(g.end, end);
  ChoiceSummary want;
  std::set<int> codes;
  std::map<int, int> sums;
  for (int at = begin; at < end; ++at) {
    const AbsentChoice& e = choices[at];
    const bool first = at == begin;
    // The first choice sets the value and later ones can raise it, so an empty range keeps
    // ChoiceSummary's initial figures.
    auto highest = [&](double& to, double value) { to = first ? value : std::max(to, value); };
    highest(want.entry_strength, e.entry_strength);
    highest(want.entry_delay, e.entry_delay);
    highest(want.moon_number, e.moon_number);
    highest(want.moon_entry, e.moon_entry);
    for (int i = 0; i < LAST_DRAW_SIZE; ++i)
      highest(want.best_substitution[i], e.best_substitution[i]);
    codes.insert(e.code);
    for (int q = 0, rest = e.code; q < 5; ++q, rest /= 6)
      want.quadrant_counts[q] |= 1u << (rest % 6);
    // Bit 10 of the mask is number 11 and bit 21 is number 22, so the index is 0 for neither, 1
    // for 11 alone, 2 for 22 alone and 3 for both; a choice with 22 alone sets the value 4.
    want.rule_bits |= 1u << (((e.mask >> 10) & 1u) | ((e.mask >> 20) & 2u));
    ++sums[e.sum];
    // For each sum the kept numbers could have, counts the choices that lead to a rejected total:
    // a choice of 60 with 150 kept looks at accepted[210]. The bound keeps the index within the
    // 271 entries.
    for (int kept = 0; kept + e.sum < 271; ++kept)
      if (!accepted[kept + e.sum]) ++want.rejected_by_kept_sum[kept];
  }
  EXPECT_EQ(bits_of(g.entry_strength), bits_of(want.entry_strength));
  EXPECT_EQ(bits_of(g.entry_delay), bits_of(want.entry_delay));
  EXPECT_EQ(bits_of(g.moon_number), bits_of(want.moon_number));
  EXPECT_EQ(bits_of(g.moon_entry), bits_of(want.moon_entry));
  for (int i = 0; i < LAST_DRAW_SIZE; ++i)
    EXPECT_EQ(bits_of(g.best_substitution[i]), bits_of(want.best_substitution[i]));
  EXPECT_EQ(g.quadrant_counts, want.quadrant_counts);
  EXPECT_EQ(g.codes, std::vector<int>(codes.begin(), codes.end()));
  EXPECT_EQ(g.rule_bits, want.rule_bits);
  std::vector<int> sum_values, sum_counts;
  for (const auto& [sum, count] : sums) {
    sum_values.push_back(sum);
    sum_counts.push_back(count);
  }
  EXPECT_EQ(g.sums, sum_values);
  EXPECT_EQ(g.sum_counts, sum_counts);
  for (int kept = 0; kept < 271; ++kept)
    ASSERT_EQ(g.rejected_by_kept_sum[kept], want.rejected_by_kept_sum[kept]) << kept;
}

TEST(ChoiceGroups, EverySummaryHoldsWhatItsChoicesHold) {
  for (const Case& k : CASES) {
    SCOPED_TRACE(testing::Message() << k.repeated << " " << k.odd << " " << k.awkward);
    const CaseSetup setup(k);
    const Configuration& configuration = setup.configuration;
    const ScoreContext& c = setup.context;
    const RunTables t = make_run_tables(c, k.repeated);
    const AbsentChoices choices(c, split_at_last_draw(c.last_mask), GAME_SIZE - k.repeated);
    const CountRange odd = odd_counts(configuration);
    const ChoiceGroups groups(choices, t.force_accepted, odd, k.repeated);
    // Also covers odd counts that no choice has: begin equals end there and the group has no
    // blocks.
    for (int o = 0; o <= GAME_SIZE; ++o) {
      const ChoiceGroup& g = groups[o];
      const int begin = choices.group_begin(o);
      const int end = choices.group_begin(o + 1);
      expect_summary_of(g, choices, begin, end, t.force_accepted);
      ASSERT_EQ(g.blocks.size(),
                static_cast<std::size_t>((end - begin + ChoiceGroup::BLOCK_CHOICES - 1) /
                                         ChoiceGroup::BLOCK_CHOICES));
      for (std::size_t b = 0; b < g.blocks.size(); ++b) {
        const int at = begin + static_cast<int>(b) * ChoiceGroup::BLOCK_CHOICES;
        expect_summary_of(g.blocks[b], choices, at, std::min(end, at + ChoiceGroup::BLOCK_CHOICES),
                          t.force_accepted);
      }
    }
    for (int kept_odd = 0; kept_odd <= k.repeated; ++kept_odd) {
      // The odd numbers still needed from the absent ones. With 9 repeated and 7 odd, 4 kept odd
      // give 3 to 3; 0 kept odd give 7 to 6, which no choice can meet, so the case is skipped.
      // Choices are in odd order, so the range is one unbroken stretch of them.
      const int lowest = std::max(0, odd.low - kept_odd);
      const int highest = std::min(GAME_SIZE - k.repeated, odd.high - kept_odd);
      if (lowest > highest) continue;
      expect_summary_of(groups.for_kept_odd(kept_odd), choices, choices.group_begin(lowest),
                        choices.group_begin(highest + 1), t.force_accepted);
    }
    // choice_of_rank() must be the way back from drawn_rank to the place in the list.
    for (int at = 0; at < choices.count(); ++at)
      EXPECT_EQ(groups.choice_of_rank(choices[at].drawn_rank), at);
  }
}

}  // namespace
