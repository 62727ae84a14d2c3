#include "checking/check.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace dezamar {
namespace {

using Row = std::array<std::string, 5>;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

const Combination GAME = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// A draw holding `hits` of 1..15 and the rest from 16..25.
EventRecord draw(std::int64_t number, int hits, int day_of_month = 1) {
  EventRecord e;
  e.event_number = number;
  e.event_date = Date{year{2024}, month{3}, day{static_cast<unsigned>(day_of_month)}};
  for (int i = 0; i < 15; ++i) e.numbers[i] = i < hits ? i + 1 : 16 + (i - hits);
  std::sort(e.numbers.begin(), e.numbers.end());
  return e;
}

TEST(CheckGame, NoDrawWithElevenHitsGivesFiveZeroRows) {
  const std::vector<EventRecord> events = {draw(1, 10), draw(2, 5), draw(3, 7)};
  const CheckResult result = check_game(GAME, events, 3);
  const std::vector<Row> expected = {{"11", "0", "", "", ""},
                                     {"12", "0", "", "", ""},
                                     {"13", "0", "", "", ""},
                                     {"14", "0", "", "", ""},
                                     {"15", "0", "", "", ""}};
  EXPECT_EQ(result.rows, expected);
  EXPECT_EQ(result.summary,
            "TXT conferido até o concurso 3 • Total de contemplações com 11 a 15 acertos: 0 • "
            "11 acertos: 0 • 12: 0 • 13: 0 • 14: 0 • 15: 0");
}

TEST(CheckGame, AGameEqualToOneDrawWithoutFourteens) {
  const std::vector<EventRecord> events = {draw(10, 11), draw(11, 12), draw(12, 15, 9),
                                           draw(13, 11)};
  const CheckResult result = check_game(GAME, events, 13);
  const std::vector<Row> expected = {
      {"11", "2", "", "", ""},
      {"12", "1", "", "", ""},
      {"13", "0", "", "", ""},
      {"15", "1", "12", "2024-03-09", "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15"}};
  EXPECT_EQ(result.rows, expected);
  EXPECT_EQ((std::array<int, 5>{2, 1, 0, 0, 1}), result.counts);
  EXPECT_EQ(result.summary,
            "TXT conferido até o concurso 13 • Total de contemplações com 11 a 15 acertos: 4 • "
            "11 acertos: 2 • 12: 1 • 13: 0 • 14: 0 • 15: 1");
}

TEST(CheckGame, FifteensBeforeFourteensAndTiesByEventNumber) {
  // Out of order on purpose: the rows sort by hits, then by event number.
  const std::vector<EventRecord> events = {draw(900, 14, 2), draw(120, 14, 3), draw(800, 15, 4),
                                           draw(150, 14, 5), draw(5, 13)};
  const CheckResult result = check_game(GAME, events, 900);
  ASSERT_EQ(result.rows.size(), 7u);
  EXPECT_EQ(result.rows[2], (Row{"13", "1", "", "", ""}));
  EXPECT_EQ(result.rows[3][0], "15");
  EXPECT_EQ(result.rows[3][2], "800");
  const char* fourteens[] = {"120", "150", "900"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(result.rows[4 + i][0], "14");
    EXPECT_EQ(result.rows[4 + i][1], "3");
    EXPECT_EQ(result.rows[4 + i][2], fourteens[i]);
  }
  EXPECT_EQ(result.rows[4][4], "01 02 03 04 05 06 07 08 09 10 11 12 13 14 16");
}

TEST(CheckGame, FourteensWithoutFifteenShowNoFifteenRow) {
  const std::vector<EventRecord> events = {draw(150, 14), draw(900, 14)};
  const CheckResult result = check_game(GAME, events, 900);
  ASSERT_EQ(result.rows.size(), 5u);
  EXPECT_EQ(result.rows[3][2], "150");
  EXPECT_EQ(result.rows[4][2], "900");
  EXPECT_EQ(result.rows[4][1], "2");
}

}  // namespace
}  // namespace dezamar
