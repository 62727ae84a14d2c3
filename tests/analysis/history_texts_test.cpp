/*
 * Checks, character by character, the Portuguese texts that describe a history: the lunar summary,
 * the force and rule lists, and the line about the loaded base. The statistics are filled by hand
 * rather than computed from draws, so the counters needn't agree with the dates or numbers of the
 * events. The number of events serves as the total for the shares, while the lunar details are
 * divided by the draws of the chosen phase.
 */
#include "analysis/history_texts.hpp"

#include <gtest/gtest.h>

namespace dezamar {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// The phase counters are arrays indexed by the enumerator's value, hence the conversions to an
// index.
constexpr auto NOVA = static_cast<std::size_t>(Phase::nova);
constexpr auto CRESCENTE = static_cast<std::size_t>(Phase::crescente);
constexpr auto CHEIA = static_cast<std::size_t>(Phase::cheia);
constexpr auto MINGUANTE = static_cast<std::size_t>(Phase::minguante);

// Only the counts that the texts read; `events` gives the total.
Stats stats_of_size(std::size_t draws) {
  // Events are numbered from 1 without a gap and share one date; the counters stay at their
  // defaults for the tests to fill.
  Stats stats;
  stats.events.resize(draws);
  for (std::size_t i = 0; i < draws; ++i) {
    stats.events[i].event_number = static_cast<std::int64_t>(i + 1);
    stats.events[i].event_date = Date{year{2024}, month{1}, day{1}};
  }
  return stats;
}

// The history of ten draws of the tab's worked example.
Stats worked_example() {
  // The full moon has 4 draws: 2 with 7 odd numbers give 50%, and 1 under the rule gives 25%. The
  // repeated share divides by one draw less, so 1 of 3 gives 33.33%. The new moon likewise gives 3
  // of 3 and 1 of 2.
  Stats stats = stats_of_size(10);
  stats.moon_phase_counts[NOVA] = 3;
  stats.moon_phase_counts[CRESCENTE] = 2;
  stats.moon_phase_counts[CHEIA] = 4;
  stats.moon_phase_counts[MINGUANTE] = 1;
  stats.moon_odd_counts[CHEIA][7] = 2;
  stats.moon_repeat_counts[CHEIA][9] = 1;
  stats.moon_rule_counts[CHEIA][static_cast<int>(Category::only_11)] = 1;
  stats.moon_odd_counts[NOVA][7] = 3;
  stats.moon_repeat_counts[NOVA][9] = 1;
  return stats;
}

// Each summary of the worked example starts with this part, whatever is selected. A count of one
// takes the singular "concurso".
constexpr const char* PHASE_PARTS =
    "Lua Nova: 30.00% (3 concursos) | Lua Crescente: 20.00% (2 concursos) | Lua Cheia: 40.00% "
    "(4 concursos) | Lua Minguante: 10.00% (1 concurso)";

TEST(LunarSummary, TheWorkedExampleToTheCharacter) {
  // The last arguments are the selected phase, the future date, the odd count, the repeated count
  // and the rule. The date is empty because a phase named directly doesn't need it.
  EXPECT_EQ(lunar_summary(worked_example(), "Lua Cheia", "", 7, 9, "Somente 11"),
            std::string(PHASE_PARTS) +
                " | Selecionada: Lua Cheia • 7 ímpares: 50.00% • 9 repetidas: 33.33% • "
                "Somente 11: 25.00%");
}

// "Desativada" drops the details even when a date and rule are given. "Livre" and "Pelo menos um"
// add no rule share, while "Nenhum dos dois" is shown even at 0%. With the automatic choice the
// phase comes from the typed date, spaces around it being accepted.
TEST(LunarSummary, SelectionsAndRules) {
  const Stats stats = worked_example();
  const std::string cheia = std::string(PHASE_PARTS) +
                            " | Selecionada: Lua Cheia • 7 ímpares: 50.00% • 9 repetidas: 33.33%";
  const std::string nova = std::string(PHASE_PARTS) +
                           " | Selecionada: Lua Nova • 7 ímpares: 100.00% • 9 repetidas: 50.00%";
  struct Case {
    const char* selection;
    const char* date;
    const char* rule;
    std::string expected;
  } cases[] = {
      {"Desativada", "2000-01-21", "Somente 11", PHASE_PARTS},
      // A phase without a draw in the history adds nothing.
      {"Lua Cheia", "", "Livre", cheia},
      {"Lua Cheia", "", "Pelo menos um", cheia},
      {"Lua Cheia", "", "Nenhum dos dois", cheia + " • Nenhum dos dois: 0.00%"},
      // The full moon of 21 January 2000, typed in two ISO forms.
      {"Automática pela data futura", " 2000-01-21 ", "Livre", cheia},
      {"Automática pela data futura", "2000-W03-5", "Livre", cheia},
      {"Automática pela data futura", "2000-01-06", "Livre", nova},
      // An unreadable future date stands for the first phase.
      {"Automática pela data futura", "2024-13-01", "Livre", nova},
      {"Automática pela data futura", "", "Livre", nova},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selection) + " / " + c.date + " / " + c.rule);
    // The odd and repeated counts stay at 7 and 9, so differences between rows come from the
    // phase, date or rule.
    EXPECT_EQ(lunar_summary(stats, c.selection, c.date, 7, 9, c.rule), c.expected);
  }
}

TEST(LunarSummary, APhaseWithoutDrawsAndASingleDraw) {
  Stats stats = worked_example();
  stats.moon_phase_counts[MINGUANTE] = 0;
  // Without draws in the phase there is no total to divide by, so the selected part is left out
  // altogether.
  EXPECT_EQ(lunar_summary(stats, "Lua Minguante", "", 7, 9, "Somente 11").find("Selecionada"),
            std::string::npos);
  // One draw in the phase: its repeated share divides by 1, not by 0.
  stats.moon_phase_counts[MINGUANTE] = 1;
  // For a single draw, one less than its count would be 0; the divisor is held at 1 and the share
  // reads 100%.
  stats.moon_repeat_counts[MINGUANTE][8] = 1;
  stats.moon_odd_counts[MINGUANTE][6] = 1;
  const std::string text = lunar_summary(stats, "Lua Minguante", "", 6, 8, "Livre");
  EXPECT_NE(text.find(" | Selecionada: Lua Minguante • 6 ímpares: 100.00% • 8 repetidas: "
                      "100.00%"),
            std::string::npos)
      << text;
  // Values that no radio button offers read as counts of 0.
  EXPECT_NE(lunar_summary(stats, "Lua Minguante", "", 99, -1, "Livre")
                .find("99 ímpares: 0.00% • -1 repetidas: 0.00%"),
            std::string::npos);
}

TEST(ForceList, DefaultTicksAtNinePercent) {
  Stats stats = stats_of_size(150);
  stats.global_force_counts[1] = 13;    // 8.67%
  stats.global_force_counts[5] = 17;    // 11.33%
  stats.global_force_counts[22] = 120;  // 80.00%
  const auto list = force_list(stats);
  // Only forces that occurred are listed, in ascending order; those with a count of 0 get no line.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].force, 1);
  EXPECT_EQ(list[0].text, "Força 1: 8.67% (13 eventos)");
  // 13 of 150 is 8.67%, below the 9% limit, so this force is listed but not ticked.
  EXPECT_FALSE(list[0].ticked);
  EXPECT_EQ(list[1].text, "Força 5: 11.33% (17 eventos)");
  EXPECT_TRUE(list[1].ticked);
  EXPECT_EQ(list[2].force, 22);
  EXPECT_EQ(list[2].count, 120);
  EXPECT_TRUE(list[2].ticked);

  // Exactly 9% starts ticked, for every total where 9% is a whole count.
  for (int total = 100; total <= 10000; total += 100) {
    Stats s = stats_of_size(static_cast<std::size_t>(total));
    // The totals are multiples of 100, so the integer division loses nothing: 9 of 100, 18 of 200.
    // A limit compared with rounding error could miss such a case.
    s.global_force_counts[3] = total * 9 / 100;
    // The other draws go to force 4, which keeps the counts adding up to the total.
    s.global_force_counts[4] = total - total * 9 / 100;
    // Force 3 is the lowest one present and therefore comes first in the list.
    ASSERT_TRUE(force_list(s)[0].ticked) << total;
  }
}

TEST(ForceList, OneForceAndSingleCounts) {
  Stats stats = stats_of_size(1);
  stats.global_force_counts[11] = 1;
  const auto list = force_list(stats);
  ASSERT_EQ(list.size(), 1u);
  // A count of one takes the singular "evento", here with the only force at 100%.
  EXPECT_EQ(list[0].text, "Força 11: 100.00% (1 evento)");
}

TEST(RuleList, SixOptionsWithTheirShares) {
  Stats stats = stats_of_size(8);
  // The options overlap, so their shares don't add up to 100%: "Livre" takes the 8 draws, and
  // "Pelo menos um" adds the first three counts, 3 + 2 + 1 = 6.
  stats.rule_11_22_counts = {3, 2, 1, 2};  // both, only 11, only 22, neither
  const auto list = rule_list(stats);
  ASSERT_EQ(list.size(), 6u);
  const char* texts[] = {
      "Livre: 100.00% (8 eventos)",        "11 e 22 juntos: 37.50% (3 eventos)",
      "Somente 11: 25.00% (2 eventos)",    "Somente 22: 12.50% (1 evento)",
      "Pelo menos um: 75.00% (6 eventos)", "Nenhum dos dois: 25.00% (2 eventos)"};
  for (std::size_t i = 0; i < 6; ++i) {
    // The lines keep the order of RULE_OPTIONS, so an index means the same option in both.
    EXPECT_EQ(list[i].option, RULE_OPTIONS[i]);
    EXPECT_EQ(list[i].text, texts[i]);
  }
  EXPECT_EQ(list[4].count, 6);
}

TEST(BaseTexts, InfoLineAndStatusNameTheHighestNumberAndTheMissingOnes) {
  Stats stats = stats_of_size(3);
  // Numbers 1, 2 and 3001 leave one gap, from 3 to 3000, which the info line reports at its end.
  stats.events[2].event_number = 3001;
  stats.events[2].event_date = Date{year{2023}, month{12}, day{31}};
  // This event has a later date than the one with the highest number. The text must still show
  // 2023-12-31, so the last draw is chosen by number and not by date.
  stats.events[1].event_date = Date{year{2025}, month{1}, day{1}};
  EXPECT_EQ(base_info_text(stats, "/tmp/base.txt"),
            "FONTE ÚNICA: TXT • 3 eventos • último concurso 3001 em 2023-12-31 • arquivo: "
            "/tmp/base.txt • Faltam na base os concursos 3 a 3000");
  EXPECT_EQ(reloaded_status_text(stats), "TXT relido agora. Último concurso utilizado: 3001.");
}

TEST(BaseTexts, InfoLineOfAOneDrawBaseIsSingular) {
  const Stats stats = stats_of_size(1);
  // The word after the count is part of the search, so a plural "eventos" wouldn't match.
  EXPECT_NE(base_info_text(stats, "b.txt").find("TXT • 1 evento • último"), std::string::npos);
}

}  // namespace
}  // namespace dezamar
