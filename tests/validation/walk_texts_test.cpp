/*
 * Checks the sentences that report a walk: one line per draw, and four summary lines that set the
 * results beside chance. The outcomes and summaries are filled in by hand, so only wording,
 * rounding, grouping and singular forms are tested. The one computed input is the expected hits,
 * which come from expected_tiers.
 */
#include "validation/walk_texts.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "validation/chance.hpp"

namespace dezamar {
namespace {

using namespace std::chrono;

// Keeps the fields consistent: a passing draw has a rank and percentile, an eliminated one has a
// reason instead. The hits are the same in both, since they describe the kept games.
DrawOutcome outcome(bool passed) {
  DrawOutcome d;
  d.event = {3815, 2025y / August / 30, {}};
  d.passed = passed;
  d.approved = 209467;
  if (passed) {
    d.rank = 1234;
    d.percentile = 1234.0 / 209467.0 * 100;
  } else {
    d.eliminated_by = Elimination::history;
  }
  d.kept = 50;
  d.top_hits = {3, 1, 0, 0, 0};
  d.best_hits = 12;
  return d;
}

TEST(WalkTexts, OneLinePerDraw) {
  EXPECT_EQ(draw_line(outcome(true)),
            "3815 (2025-08-30): passou • posição 1.234 de 209.467 aprovados • percentil 0,59% • "
            "melhor acerto 12 • 11 a 15 acertos: 3 1 0 0 0");
  EXPECT_EQ(draw_line(outcome(false)),
            "3815 (2025-08-30): eliminado por já sorteado • 209.467 aprovados • melhor acerto 12 "
            "• 11 a 15 acertos: 3 1 0 0 0");
  DrawOutcome none = outcome(false);
  none.eliminated_by = Elimination::force;
  none.approved = 0;
  // Without kept games the line ends in a phrase saying so, and the hit figures still set in none
  // are not printed.
  none.kept = 0;
  EXPECT_EQ(draw_line(none),
            "3815 (2025-08-30): eliminado por força global • 0 aprovados • nenhum jogo mantido");
}

TEST(WalkTexts, SummaryBesideChance) {
  WalkSummary s;
  s.draws = 100;
  s.passed = 7;
  s.expected_passed = 6.4321;
  s.median_percentile = 41.5;
  // 47.125 is exact in binary and lies halfway between two decimals; the expected text is 47,12,
  // not 47,13.
  s.mean_percentile = 47.125;
  s.kept = 5000;
  s.top_hits = {500, 80, 9, 1, 0};
  // 5000 games give 5000 / 3268760 = 0.0015 expected games with 15 hits, which two decimals would
  // show as zero. The text turns it round to 1 in 654, while 0.23 for 14 hits stays a decimal.
  s.expected_top_hits = expected_tiers(5000);
  s.best_hits = 14;
  const std::vector<std::string> lines = summary_lines(s);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "Passaram nos filtros: 7 de 100 concursos (7,00%). Pelo acaso, um sorteio aleatório "
            "passaria 6,43 vezes (6,43%).");
  EXPECT_EQ(lines[1],
            "Percentil dos que passaram: mediana 41,50%, média 47,12%. Pelo acaso: 50,00% (50% = "
            "o mesmo que o acaso; abaixo disso, o índice pôs o resultado real mais perto do topo "
            "que o acaso).");
  EXPECT_EQ(lines[2],
            "Acertos dos 5.000 jogos mantidos: 11 acertos: 500 (acaso 438,47) • 12 acertos: 80 "
            "(acaso 83,52) • 13 acertos: 9 (acaso 7,23) • 14 acertos: 1 (acaso 0,23) • 15 "
            "acertos: 0 (acaso 1 em 654).");
  EXPECT_EQ(lines[3], "Melhor acerto de um jogo mantido: 14.");

  // Large counts are grouped like the expectations beside them; one draw and one game are
  // singular.
  s.draws = 1;
  s.passed = 1;
  // An expectation of exactly zero prints as a bare 0, without decimals.
  s.expected_passed = 0;
  s.kept = 1;
  s.top_hits = {13604, 0, 0, 0, 0};
  s.expected_top_hits = {13154.0703, 0, 0, 0, 0};
  const std::vector<std::string> one = summary_lines(s);
  EXPECT_EQ(one[0].rfind("Passaram nos filtros: 1 de 1 concurso (100,00%).", 0), 0u) << one[0];
  EXPECT_NE(one[0].find("passaria 0 vezes (0,00%)"), std::string::npos) << one[0];
  EXPECT_EQ(one[2].rfind("Acertos do 1 jogo mantido: 11 acertos: 13.604 (acaso 13.154,07) •", 0),
            0u)
      << one[2];

  s.passed = 0;
  // The summary of a walk without passing draws has no median or mean, so one sentence replaces
  // the percentile line and its chance comparison.
  s.median_percentile.reset();
  s.mean_percentile.reset();
  EXPECT_EQ(summary_lines(s)[1], "Percentil: nenhum concurso passou nos filtros.");
}

}  // namespace
}  // namespace dezamar
