/*
 * Checks what is suggested from a loaded history: the next event's number and date, the forces
 * ticked at the start, and the message for a failed reread. The histories are built by hand with
 * just the fields these suggestions need.
 */
#include "analysis/history_defaults.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace dezamar {
namespace {

using test::ymd;

// Makes three consecutive events ending at `last_number`. The earlier two get a fixed old date, so
// a suggestion based on the wrong event would show.
Stats history_ending(std::int64_t last_number, Date last_date) {
  Stats stats;
  stats.events.resize(3);
  for (std::size_t i = 0; i < 3; ++i) {
    stats.events[i].event_number = last_number - 2 + static_cast<std::int64_t>(i);
    stats.events[i].event_date = ymd(2001, 1, 1);
  }
  stats.events.back().event_date = last_date;
  return stats;
}

TEST(NextEvent, IsTheNumberAfterTheLastAndTheDayAfterItsDate) {
  const struct {
    Date last;
    const char* next;
  } cases[] = {
      {ymd(2024, 2, 28), "2024-02-29"},
      {ymd(2023, 2, 28), "2023-03-01"},
      {ymd(2023, 12, 31), "2024-01-01"},
      {ymd(9999, 12, 31), ""},  // no next day to suggest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    const NextEvent next = next_event_suggestion(history_ending(3822, c.last));
    // The number is still suggested when the date has no successor and its text is empty.
    EXPECT_EQ(next.number, 3823);
    EXPECT_EQ(next.date, c.next);
  }
}

TEST(DefaultTicks, AreTheForcesWithAShareOfAtLeastNinePercent) {
  Stats stats = history_ending(200, ymd(2024, 1, 1));
  // The number of events is the total for the shares, so 18 of 200 is exactly the 9% limit, which
  // is included.
  stats.events.resize(200);
  stats.global_force_counts[1] = 17;    // 8.50%
  stats.global_force_counts[4] = 18;    // 9.00%
  stats.global_force_counts[9] = 0;     // never occurs
  stats.global_force_counts[22] = 165;  // 82.50%
  // The result is in ascending order of force, not by share.
  EXPECT_EQ(default_ticked_forces(stats), (std::vector<int>{4, 22}));
}

TEST(RereadFailure, NamesTheFileAndCarriesTheReason) {
  // The reason may span several lines and follows the heading unchanged.
  EXPECT_EQ(
      reread_failure_text("A base TXT não foi encontrada:\n/x.txt"),
      "Não foi possível ler o arquivo TXT atualizado:\nA base TXT não foi encontrada:\n/x.txt");
}

}  // namespace
}  // namespace dezamar
