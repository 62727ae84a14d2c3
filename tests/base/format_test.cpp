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
  EXPECT_EQ(count_text(5000, "jogo", "jogos"), "5000 jogos");
  EXPECT_EQ(count_text(5000, "jogo", "jogos", Digits::grouped), "5.000 jogos");
  EXPECT_EQ(count_text(1, "jogo", "jogos", Digits::grouped), "1 jogo");
}

TEST(NumberTexts, DecimalTextIsBrazilianFixedPointWithoutExponent) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2293.2, 2, "2.293,20"},
      {13154.0703, 2, "13.154,07"},
      {438.5, 1, "438,5"},
      {7.228, 2, "7,23"},
      {3.06e-05, 6, "0,000031"},
      {3.06e-05, 2, "0,00"},
      {-3.06e-05, 2, "0,00"},
      {-1234.5, 1, "-1.234,5"},
      {1051050, 0, "1.051.050"},
      {999.999, 2, "1.000,00"},
      {0.0, 0, "0"},
      {1e20, 0, "100.000.000.000.000.000.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decimal_text(c.value, c.decimals), c.text);
  }
  EXPECT_EQ(percentage_text(59.72), "59,72%");
  EXPECT_EQ(percentage_text(100, 0), "100%");
}

TEST(NumberTexts, ChanceTextIsAPercentageOrOneInN) {
  struct Case {
    double probability;
    const char* text;
  } cases[] = {
      {0.5, "50,00%"},
      {0.01, "1,00%"},
      {0.00999, "1 em 100"},
      {3.06e-05, "1 em 32.680"},
      {1.0 / 3268760, "1 em 3.268.760"},
      {0.0, "0%"},
      {1.0, "100,00%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probability);
    EXPECT_EQ(chance_text(c.probability), c.text);
  }
}

}  // namespace
}  // namespace dezamar
