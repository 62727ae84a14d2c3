/*
 * Checks the text side of a validation walk: the table cells of one draw's outcome, the reading of
 * a typed range, the progress text and the note shown when the request does not fit the base.
 * Outcomes are filled in by hand, so no walk runs here. The note is built from a WalkRange
 * together with the span walk_span picks for it. Expected strings are Portuguese, with a dot
 * between thousands and a comma before decimals.
 */
#include "validation/walk_table.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "support/files.hpp"

namespace dezamar {
namespace {

using namespace std::chrono;
using Cells = std::vector<std::string>;

TEST(WalkTable, OneRowPerDraw) {
  DrawOutcome passed;
  passed.event = {3815, 2025y / August / 30, {}};
  passed.passed = true;
  passed.rank = 1234;
  passed.approved = 209467;
  passed.percentile = 1234.0 / 209467.0 * 100;
  passed.kept = 50;
  passed.top_hits = {3, 1, 0, 0, 0};
  passed.best_hits = 12;
  EXPECT_EQ(walk_cells(passed), (Cells{"3815", "2025-08-30", "Sim", "—", "1.234", "209.467",
                                       "0,59%", "12", "3", "1", "0", "0", "0"}));

  // Rank and percentile are empty for an eliminated draw and show as dashes. With no kept games
  // the best-hits cell is a dash too, while the five tier cells still show 0.
  DrawOutcome dropped = passed;
  dropped.passed = false;
  dropped.eliminated_by = Elimination::rule;
  dropped.rank.reset();
  dropped.percentile.reset();
  dropped.approved = 0;
  dropped.kept = 0;
  dropped.top_hits = {};
  dropped.best_hits = 0;
  EXPECT_EQ(walk_cells(dropped), (Cells{"3815", "2025-08-30", "Não", "regra 11–22", "—", "0", "—",
                                        "—", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(walk_cells(dropped).size(), WALK_HEADINGS.size());
}

TEST(WalkTable, TheRangeAsTyped) {
  WalkRange last = read_walk_range({false, " 250 ", "x", "y"});  // the interval's texts unread
  EXPECT_EQ(last.last, 250);
  EXPECT_FALSE(last.from || last.to);

  WalkRange interval = read_walk_range({true, "x", "3700", ""});
  EXPECT_FALSE(interval.last);
  EXPECT_EQ(interval.from, 3700);
  EXPECT_FALSE(interval.to);  // up to the last draw
  EXPECT_FALSE(read_walk_range({true, "", "  ", ""}).from);

  struct Case {
    WalkRangeTexts texts;
    const char* field;
  };
  // A blank count is an error, unlike a blank interval end, which leaves that side open.
  const Case bad[] = {{{false, "", "", ""}, "Últimos concursos"},
                      {{false, "cem", "", ""}, "Últimos concursos"},
                      {{true, "", "a", ""}, "Concurso inicial"},
                      {{true, "", "1", "fim"}, "Concurso final"}};
  for (const Case& c : bad) {
    const std::string message = test::error_text([&] { read_walk_range(c.texts); });
    // With position 0, rfind matches only at the start, so the message must open with the field's
    // label.
    EXPECT_EQ(message.rfind(c.field, 0), 0u) << message;
  }
}

TEST(WalkTable, ProgressCountsItsNoun) {
  EXPECT_EQ(progress_text(0, 1), "Validando no histórico: 0 de 1 concurso");
  EXPECT_EQ(progress_text(37, 1200), "Validando no histórico: 37 de 1.200 concursos");
}

TEST(WalkTable, ARangeLargerThanTheBaseIsSaid) {
  std::vector<EventRecord> history;
  // Draws 10 to 19: the first two lack two predecessors, which leaves the eight draws 12 to 19 to
  // walk.
  for (int n = 10; n < 20; ++n) history.push_back({n, 2024y / January / n, {}});
  const auto note = [&](const WalkRange& range) {
    return walk_span_note(history, range, walk_span(history, range));
  };
  EXPECT_EQ(note({5, {}, {}}), "");
  EXPECT_EQ(note({8, {}, {}}), "");
  EXPECT_EQ(note({5000, {}, {}}),
            "Pedidos 5.000 concursos: a base tem 8 com dois concursos antes deles, e todos foram "
            "validados.");
  EXPECT_EQ(note({{}, 13, 15}), "");
  // With no start typed, beginning at 12 cuts nothing the user asked for, so there is no note.
  EXPECT_EQ(note({{}, {}, 15}), "");
  EXPECT_EQ(note({{}, 1, 15}),
            "Validados os concursos 12 a 15 (4 concursos): são os do intervalo que estão na base "
            "com dois concursos antes deles.");
  EXPECT_EQ(note({{}, 15, 99}),
            "Validados os concursos 15 a 19 (5 concursos): são os do intervalo que estão na base "
            "com dois concursos antes deles.");
}

}  // namespace
}  // namespace dezamar
