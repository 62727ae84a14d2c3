/*
 * Pins the exact strings that the number, price and settings functions write, and what the price
 * and settings readers accept. Most tests walk a table of inputs and expected texts, with
 * SCOPED_TRACE naming the row that failed. decimal_text and the money texts group thousands with a
 * dot and mark decimals with a comma, while two_decimals and shortest_decimal keep the point.
 * Prices are whole centavos, so 350 stands for 3,50.
 */
#include "base/format.hpp"
#include "base/price.hpp"
#include "base/settings.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/error.hpp"

namespace dezamar {
namespace {

// The stored double decides the rounding, and only an exact halfway value goes to the even digit:
// 0.125 is exact in binary and gives 0.12, 0.375 gives 0.38. 1.005 is stored slightly below its
// decimal form, so it is no tie and gives 1.00.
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
  // The sum is a different double from 0.3, so a text that reads back to it needs all seventeen
  // digits.
  EXPECT_EQ(shortest_decimal(0.1 + 0.2), "0.30000000000000004");
}

TEST(NumberTexts, NumbersTextWritesTwoDigitsEach) {
  const std::vector<int> numbers = {1, 9, 10, 25};
  EXPECT_EQ(numbers_text(numbers), "01 09 10 25");
  EXPECT_EQ(numbers_text(std::vector<int>{}), "");
}

// Only 1 takes the singular, so 0 and -1 are plural. Thousands stay ungrouped unless the caller
// passes Digits::grouped.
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

// Sign and groups follow the rounded value: 999.999 carries to 1.000,00 and gains a separator, and
// -3.06e-05 at two places loses its minus. 1e20 lies beyond int64, so the digits cannot come
// through a 64-bit integer.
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

// From 1% up the text is a percentage, below it the rounded reciprocal: 1 / 3.06e-05 is about
// 32679.7 and gives 1 em 32.680. Zero has no reciprocal and gets its own text.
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

TEST(Price, MoneyIsWrittenInReaisWithTwoDecimals) {
  EXPECT_EQ(reais_text(285600), "R$ 2.856,00");
  EXPECT_EQ(reais_text(5), "R$ 0,05");
  EXPECT_EQ(reais_text(123456789), "R$ 1.234.567,89");
  // Every game there is at the highest price.
  EXPECT_EQ(reais_text(MAX_GAME_PRICE * 3'268'760 + 1), "R$ 3.268.760.000.000,01");
  EXPECT_EQ(price_text(DEFAULT_GAME_PRICE), "3,50");
}

// A point before three digits groups thousands, a point before two marks decimals: 1.234 is 123400
// centavos but 3.50 is 350.
TEST(Price, ReadsTheFormsAPriceIsTypedIn) {
  struct Case {
    const char* text;
    std::int64_t centavos;
  } cases[] = {
      {"3,50", 350},     {"3.50", 350},   {" R$ 3,5 ", 350},
      {"R$3", 300},      {"0,01", 1},     {"1.234,56", 123456},
      {"1.234", 123400}, {"007,00", 700}, {"1.000.000", 100'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_price(c.text), c.centavos);
  }
  // Nothing is rounded or cut to fit: a third decimal, a trailing word or a badly sized group is
  // an error. 1.000.000,01 is one centavo above the highest price.
  for (const char* text : {"", "0", "0,00", "-3,50", "3,505", "3,", "abc", "3,50 reais", "1,2,3",
                           "12.34.56", "1.0000", "1.000.000,01", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(read_price(text), Error);
  }
}

TEST(Settings, ThePriceIsWrittenOnlyWhenItIsNotTheDefault) {
  EXPECT_EQ(settings_text({"C:/base.txt"}), "{\n  \"base_path\": \"C:/base.txt\"\n}");
  const Settings dear{"C:/base.txt", 400};
  EXPECT_EQ(settings_text(dear),
            "{\n  \"base_path\": \"C:/base.txt\",\n  \"game_price_centavos\": 400\n}");
  EXPECT_EQ(parse_settings(settings_text(dear)), dear);
  EXPECT_EQ(parse_settings(R"({"base_path": "b.txt"})"), Settings{"b.txt"});
  // A price that cannot be one leaves the default, and the path stays.
  for (const char* price : {"0", "-5", "3.5", "\"3,50\"", "100000001", "null"}) {
    SCOPED_TRACE(price);
    const std::string text =
        std::string(R"({"base_path": "b.txt", "game_price_centavos": )") + price + "}";
    EXPECT_EQ(parse_settings(text), Settings{"b.txt"});
  }
  // The path is the required entry: without it there are no settings at all, even beside a valid
  // price.
  EXPECT_EQ(parse_settings(R"({"game_price_centavos": 400})"), std::nullopt);
}

}  // namespace
}  // namespace dezamar
