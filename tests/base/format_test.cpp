#include "base/format.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dezamar {
namespace {

TEST(NumberTexts, TwoDecimalsRoundsTheBinaryValueTiesToEven) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.00"},   {100.0, "100.00"}, {2.0625, "2.06"}, {0.125, "0.12"},   {0.375, "0.38"},
      {1.005, "1.00"}, {33.335, "33.34"}, {9.999, "10.00"}, {12.345, "12.35"}, {71.234567, "71.23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(two_decimals(c.value), c.text);
  }
}

TEST(NumberTexts, GroupedSeparatesThousandsWithADot) {
  struct Case {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1.000"},
      {289575, "289.575"},
      {1051050, "1.051.050"},
      {-1234567, "-1.234.567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(grouped(c.value), c.text);
  }
}

TEST(NumberTexts, ShortestDecimalKeepsOneDigitAfterThePoint) {
  EXPECT_EQ(shortest_decimal(13.0), "13.0");
  EXPECT_EQ(shortest_decimal(0.0), "0.0");
  EXPECT_EQ(shortest_decimal(7.25), "7.25");
  EXPECT_EQ(shortest_decimal(21.458), "21.458");
  EXPECT_EQ(shortest_decimal(0.1 + 0.2), "0.30000000000000004");
}

TEST(NumberTexts, NumbersTextWritesTwoDigitsEach) {
  const std::vector<int> numbers = {1, 9, 10, 25};
  EXPECT_EQ(numbers_text(numbers), "01 09 10 25");
  EXPECT_EQ(numbers_text(std::vector<int>{}), "");
}

TEST(NumberTexts, CountTextIsSingularForExactlyOne) {
  struct Case {
    std::int64_t count;
    const char* text;
  } cases[] = {{0, "0 concursos"}, {1, "1 concurso"}, {2, "2 concursos"}, {-1, "-1 concursos"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(count_text(c.count, "concurso", "concursos"), c.text);
  }
}

}  // namespace
}  // namespace dezamar
