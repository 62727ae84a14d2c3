/*
 * Checks the values derived from a draw and its date: digit reduction, the global force built on
 * it, the 11/22 category, the Julian date, and the moon phase and sidereal sector. Expected values
 * are fixed worked examples, with the extremes of the 64-bit range and dates around the lunar
 * epoch as edge cases.
 */
#include "analysis/features.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace dezamar {
namespace {

using namespace std::chrono;

// Digits are summed until one digit, 11 or 22 remains. 33 isn't a stopping value and becomes 6,
// 2036 stops at 11, and 1999 goes through 28 and 10 to 1. The sign is ignored, so -29 reduces like
// 29.
TEST(ReduceNum, StopsAtMasterNumbers) {
  const std::pair<std::int64_t, int> cases[] = {{0, 0},   {9, 9},     {10, 1},   {22, 22},
                                                {33, 6},  {2036, 11}, {-29, 11}, {29, 11},
                                                {38, 11}, {2047, 4},  {1999, 1}};
  for (const auto& [value, reduced] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(reduce_num(value), reduced);
  }
  // The smallest 64-bit value has no positive counterpart in its type, so a plain negation would
  // overflow.
  EXPECT_GE(reduce_num(std::numeric_limits<std::int64_t>::min()), 1);
}

TEST(GlobalForce, SumsTheEventTheDateAndTheNumbers) {
  const Combination numbers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(weekday_value(2024y / January / 20), 7);                 // a Saturday
  EXPECT_EQ(weekday_value(2024y / January / 21), 1);                 // a Sunday
  // The date and numbers add 2172 to the event number: 2024 + 1 + 20, weekday 7, and 120 for the
  // sum of 1 to 15.
  EXPECT_EQ(global_force(3000, 2024y / January / 20, numbers), 6);   // 5172 → 15 → 6
  EXPECT_EQ(global_force(2951, 2024y / January / 20, numbers), 11);  // 5123 → 11
  // No overflow at the ends of the 64-bit range.
  EXPECT_EQ(global_force(std::numeric_limits<std::int64_t>::max(), 2024y / January / 20, numbers),
            1);  // 9223372036854775807 + 2172 = 9223372036854777979 → 100 → 1
  EXPECT_GE(global_force(std::numeric_limits<std::int64_t>::min(), 2024y / January / 20, numbers),
            1);
}

TEST(Rule1122, CategoriesInOrder) {
  // Only the presence of 11 and 22 counts; other values in the list, such as the 1 here, change
  // nothing.
  EXPECT_EQ(rule_11_22_category(std::vector<int>{1, 11, 22}), Category::both);
  EXPECT_EQ(rule_11_22_category(std::vector<int>{11}), Category::only_11);
  EXPECT_EQ(rule_11_22_category(std::vector<int>{22, 3}), Category::only_22);
  EXPECT_EQ(rule_11_22_category(std::vector<int>{}), Category::neither);
  EXPECT_EQ(category_name(Category::both), "11 e 22 juntos");
}

TEST(JulianDate, MeeusExamples) {
  EXPECT_EQ(julian_date({2000y / January / 1, 12, 0}), 2451545.0);
  // Julian days begin at noon, so noon gives a whole number and midnight one ending in .5.
  EXPECT_EQ(julian_date({1987y / January / 27, 0, 0}), 2446822.5);
  EXPECT_EQ(julian_date({2000y / January / 7, 0, 0}), 2451550.5);
  EXPECT_EQ(julian_date({2024y / March / 1, 0, 0}), 2460370.5);
}

struct LunarCase {
  Date date;
  double angle;  // about, to 0.01 degree
  Phase phase;
  double sidereal_hour;  // rounded to three places
  int sector;
};

TEST(LunarAndSidereal, WorkedDates) {
  // 45.21 and 131.49 degrees are both crescente; quarters starting at 0 and 90 would have put
  // 45.21 in nova. The listed sectors equal the whole part of the hour divided by 3: 11.796 / 3 =
  // 3.93 gives 3.
  const LunarCase cases[] = {
      {2000y / January / 6, 1.405, Phase::nova, 3.949, 1},
      {1999y / December / 31, 288.26, Phase::minguante, 3.555, 1},
      {2003y / September / 29, 45.21, Phase::crescente, 21.446, 7},
      {2025y / March / 14, 184.11, Phase::cheia, 8.413, 2},
      {1990y / May / 5, 131.49, Phase::crescente, 11.796, 3},
      {2024y / February / 29, -1, Phase::nova, 7.509, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(iso_text(c.date));
    // A negative angle marks a row that checks the sidereal values only.
    if (c.angle >= 0) {
      EXPECT_NEAR(moon_angle(c.date), c.angle, 0.01);
      EXPECT_EQ(moon_phase_4(c.date), c.phase);
    }
    const SiderealSector sector = sidereal_sector(c.date);
    // An exact comparison works because the hour is already rounded to three places.
    EXPECT_EQ(sector.hour, c.sidereal_hour);
    EXPECT_EQ(sector.sector, c.sector);
    EXPECT_EQ(sector.name, "Setor sideral " + std::to_string(c.sector));
  }
}

TEST(LunarAndSidereal, UnroundedHoursOfTheEpochDay) {
  // 3.94878505897359… rounds to 3.949; the age before the epoch is a floor modulo.
  EXPECT_EQ(sidereal_sector(2000y / January / 6).hour, 3.949);
  const double angle = moon_angle(1999y / December / 31);
  // Turns the angle back into the moon's age in days. This date precedes the epoch, where an
  // ordinary remainder would be negative instead of near the end of the cycle.
  EXPECT_NEAR(angle / 360 * SYNODIC_MONTH, 23.6459, 0.0001);
}

TEST(RoundDecimals, RoundsTheExactBinaryValueTiesToEven) {
  // 2.0625 and 0.1875 are exact in binary and so real ties: the first goes down to the even digit
  // 2, the second up to the even digit 8.
  EXPECT_EQ(round_decimals(2.0625, 3), 2.062);
  EXPECT_EQ(round_decimals(0.1875, 3), 0.188);
  EXPECT_EQ(round_decimals(3.94878505897359, 3), 3.949);
}

}  // namespace
}  // namespace dezamar
