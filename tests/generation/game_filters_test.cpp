/*
 * Tests the game filters from the value of one game up to percentages over a history of draws. A
 * game is a bit mask in which number n sits at bit n - 1. Hand-counted values first pin down
 * game_value, which the exhaustive test then uses as its yardstick for GamePredicate. The text
 * tests go through read_game_filters or ConfigurationForm::read, which refuse bad input by
 * throwing Error, and check that accepted filters survive being written out and read again. The
 * last test derives its shares from a few made-up draws whose order matters.
 */
#include "generation/game_filters.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "generation/configuration.hpp"
#include "generation/configuration_form.hpp"

namespace dezamar {
namespace {

std::uint32_t mask(std::initializer_list<int> numbers) {
  return mask_of(numbers);
}

// Each filter's value on a few games counted by hand.
TEST(GameFilters, ValuesOfGamesCountedByHand) {
  const std::uint32_t low = mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  const std::uint32_t high = mask({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
  const std::uint32_t mixed = mask({1, 3, 4, 5, 8, 10, 12, 13, 14, 15, 19, 21, 22, 24, 25});
  struct Case {
    std::uint32_t game;
    GameFilter filter;
    // Counts from 1, and rows for the other filters pass 1. Column 4 holds 4, 9, 14, 19 and 24;
    // mixed lacks only the 9, so its value is 4.
    int column;
    int value;
  };
  const Case cases[] = {
      {low, GameFilter::primes, 1, 6},            // 2 3 5 7 11 13
      {high, GameFilter::primes, 1, 5},           // 11 13 17 19 23
      {mixed, GameFilter::primes, 1, 4},          // 3 5 13 19
      {low, GameFilter::fibonacci, 1, 6},         // 1 2 3 5 8 13
      {high, GameFilter::fibonacci, 1, 2},        // 13 21
      {mixed, GameFilter::fibonacci, 1, 6},       // 1 3 5 8 13 21
      {low, GameFilter::frame, 1, 9},             // 1–6, 10, 11, 15
      {high, GameFilter::frame, 1, 9},            // 11 15 16 20 21–25
      {mixed, GameFilter::frame, 1, 10},          // 1 3 4 5 10 15 21 22 24 25
      {low, GameFilter::multiples_of_3, 1, 5},    // 3 6 9 12 15
      {mixed, GameFilter::multiples_of_3, 1, 5},  // 3 12 15 21 24
      {low, GameFilter::sum, 1, 120},
      {high, GameFilter::sum, 1, 270},
      {mixed, GameFilter::sum, 1, 196},
      {low, GameFilter::max_run, 1, 15},
      {mixed, GameFilter::max_run, 1, 4},  // 12 13 14 15
      {low, GameFilter::columns, 1, 3},    // 1 6 11
      {low, GameFilter::columns, 5, 3},    // 5 10 15
      {mixed, GameFilter::columns, 4, 4},  // 4 14 19 24
      {mixed, GameFilter::columns, 2, 2},  // 12 22
  };
  for (const Case& c : cases) {
    // The table is walked in a loop, so without this trace a failure would not tell which row
    // caused it.
    SCOPED_TRACE(std::string(info_of(c.filter).key) + " of column " + std::to_string(c.column));
    EXPECT_EQ(game_value(c.filter, c.game, c.column), c.value);
  }
  // The frame and its centre part the card.
  EXPECT_EQ(std::popcount(FRAME_MASK), 16);
  // The multiples run from 3 to 24, and 24 / 3 = 8.
  EXPECT_EQ(std::popcount(MULTIPLES_OF_3_MASK), 8);
  // Mixed has 15 numbers, 10 of them on the frame. The other five must be exactly these, so none
  // of them may be in FRAME_MASK.
  EXPECT_EQ(mixed & ~FRAME_MASK & mask({8, 12, 13, 14, 19}), mask({8, 12, 13, 14, 19}));
}

// The predicate against the definitions, over every game there is.
TEST(GameFilters, PredicateAgreesWithTheDefinitionsOnEveryGame) {
  GameFilters f;
  f.fixed = {7};
  f.excluded = {25};
  f.primes = CountRange{4, 6};
  f.fibonacci = CountRange{3, 5};
  f.frame = CountRange{9, 11};
  f.multiples_of_3 = CountRange{4, 6};
  f.sum = CountRange{180, 210};
  f.max_run = CountRange{2, 5};
  // The array index counts from 0, so this limits column 3 of the card; the check below therefore
  // passes column 3 to game_value.
  f.columns[2] = CountRange{2, 4};
  const GamePredicate predicate(f);
  ASSERT_TRUE(predicate.active());
  // One slot for each filter, holding the games it was the first to refuse, plus a last slot for
  // the games that pass them all.
  std::array<std::int64_t, GAME_FILTER_COUNT + 1> seen{};
  std::array<std::int64_t, GAME_FILTER_COUNT + 1> expected{};
  // Walks all 2^25 masks and keeps those with exactly 15 bits set, so each game comes up once.
  for (std::uint32_t m = 0; m < (1u << HIGHEST_NUMBER); ++m) {
    if (std::popcount(m) != GAME_SIZE) continue;
    // The predicate takes the sum from its caller, so it must be the sum of this same mask.
    const int sum = game_value(GameFilter::sum, m);
    const std::optional<GameFilter> failure = predicate.first_failure(m, sum);
    seen[failure ? static_cast<int>(*failure) : GAME_FILTER_COUNT] += 1;
    // The tests in their order, written from the definitions.
    int first = GAME_FILTER_COUNT;
    const auto in = [&](GameFilter g, const CountRange& r, int column = 1) {
      return r.contains(game_value(g, m, column));
    };
    // Number 7 is bit 6 and number 25 is bit 24. The branch order matters: a game that breaks
    // several filters counts only for the first, and the numbers 0 to 8 must match the values of
    // the GameFilter enumerators.
    if (!((m >> 6) & 1u))
      first = 0;
    else if ((m >> 24) & 1u)
      first = 1;
    else if (!in(GameFilter::primes, *f.primes))
      first = 2;
    else if (!in(GameFilter::fibonacci, *f.fibonacci))
      first = 3;
    else if (!in(GameFilter::frame, *f.frame))
      first = 4;
    else if (!in(GameFilter::multiples_of_3, *f.multiples_of_3))
      first = 5;
    else if (!in(GameFilter::sum, *f.sum))
      first = 6;
    else if (!in(GameFilter::max_run, *f.max_run))
      first = 7;
    else if (!in(GameFilter::columns, *f.columns[2], 3))
      first = 8;
    expected[first] += 1;
  }
  EXPECT_EQ(seen, expected);
  std::int64_t total = 0;
  for (std::int64_t s : seen) total += s;
  // Choosing 15 numbers out of 25 gives 3,268,760 games, which proves that the loop neither
  // skipped nor repeated one.
  EXPECT_EQ(total, 3'268'760);
  // Some games must get through, or the ranges above would leave the accepting path untested.
  EXPECT_GT(seen[GAME_FILTER_COUNT], 0);

  // Every filter off: nothing to test.
  EXPECT_FALSE(GamePredicate(GameFilters{}).active());
  // Three numbers do not make a full game, yet with no filter on there is nothing to refuse them;
  // 6 is their sum.
  EXPECT_FALSE(GamePredicate(GameFilters{}).first_failure(mask({1, 2, 3}), 6).has_value());
}

// Reduces a read to its error text, so that accepted and refused inputs fit the same table. Only
// Error is caught; another exception escapes and fails the test.
std::string message_of(const GameFilterTexts& texts) {
  try {
    read_game_filters(texts);
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

TEST(GameFilters, TextsReadIntoFiltersWithTheirContradictions) {
  struct Case {
    const char* name;
    // Edits a freshly built GameFilterTexts, so each case differs from the defaults only in the
    // fields it sets.
    std::function<void(GameFilterTexts&)> change;
    std::string message;
  };
  // The limits in the messages follow from the card: the smallest sum is 1 + … + 15 = 120, the
  // largest 11 + … + 25 = 270, there are 9 primes up to 25, and a column has 5 numbers. Excluding
  // 11 numbers would leave 14, one too few for a game. A range that is only partly possible, such
  // as 100-200, is refused rather than cut down.
  const Case cases[] = {
      {"all off", [](GameFilterTexts&) {}, ""},
      {"a range", [](GameFilterTexts& t) { t.primes = " 4-6 "; }, ""},
      {"an en dash and free text",
       [](GameFilterTexts& t) {
         // The en dash has to be accepted because game_filter_texts writes ranges with it.
         t.primes = "4–6";
         t.fibonacci = "livre";
       },
       ""},
      {"a range in words", [](GameFilterTexts& t) { t.sum = "180 a 210"; }, ""},
      {"reversed", [](GameFilterTexts& t) { t.primes = "9-5"; },
       "Primos: o início da faixa (9) é maior que o fim (5)."},
      {"sum below 120", [](GameFilterTexts& t) { t.sum = "100-200"; },
       "Soma: a faixa deve estar entre 120 e 270."},
      {"sum above 270", [](GameFilterTexts& t) { t.sum = "200-300"; },
       "Soma: a faixa deve estar entre 120 e 270."},
      {"more primes than there are", [](GameFilterTexts& t) { t.primes = "5-10"; },
       "Primos: a faixa deve estar entre 0 e 9."},
      {"a column", [](GameFilterTexts& t) { t.columns[3] = "6"; },
       "Coluna 4 do volante: a faixa deve estar entre 0 e 5."},
      {"not a range", [](GameFilterTexts& t) { t.max_run = "muitos"; },
       "Sequência máxima: informe uma faixa como 4-6 (ou um só número), ou Livre."},
      {"fixed and excluded",
       [](GameFilterTexts& t) {
         t.fixed = "1 7 13";
         t.excluded = "7, 20";
       },
       "A dezena 07 está em Dezenas fixas e em Dezenas excluídas."},
      {"sixteen fixed",
       [](GameFilterTexts& t) { t.fixed = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"; },
       "Dezenas fixas: no máximo 15 dezenas (foram informadas 16)."},
      {"eleven excluded", [](GameFilterTexts& t) { t.excluded = "1 2 3 4 5 6 7 8 9 10 11"; },
       "Dezenas excluídas: no máximo 10 dezenas, para que sobrem 15 (foram informadas 11)."},
      {"a number beyond 25", [](GameFilterTexts& t) { t.fixed = "3 26"; },
       "Dezenas fixas: as dezenas devem estar entre 1 e 25 (\"26\")."},
      {"a number twice", [](GameFilterTexts& t) { t.excluded = "4 04"; },
       "Dezenas excluídas: a dezena 04 aparece duas vezes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFilterTexts texts;
    c.change(texts);
    EXPECT_EQ(message_of(texts), c.message);
  }

  GameFilterTexts texts;
  texts.primes = "4 a 6";
  // Given out of order and with mixed separators; the filter must hold the numbers in ascending
  // order.
  texts.fixed = "13, 1 7";
  texts.columns[0] = "2";
  const GameFilters read = read_game_filters(texts);
  EXPECT_EQ(read.primes, (CountRange{4, 6}));
  EXPECT_EQ(read.fixed, (std::vector<int>{1, 7, 13}));
  EXPECT_EQ(read.columns[0], (CountRange{2, 2}));
  EXPECT_FALSE(read.sum.has_value());
  // Each filter that is on sets the bit of its enumerator, and one limited column is enough for
  // the columns bit: 1 + 4 + 256 = 261.
  EXPECT_EQ(filters_on(read), (1u << static_cast<int>(GameFilter::fixed)) |
                                  (1u << static_cast<int>(GameFilter::primes)) |
                                  (1u << static_cast<int>(GameFilter::columns)));
  // The texts read back to the same filters.
  const GameFilterTexts again = game_filter_texts(read);
  EXPECT_EQ(again.primes, "4–6");
  EXPECT_EQ(again.fixed, "01 07 13");
  // Compares filters, not texts, since the wording is normalised on the way: "4 a 6" comes back as
  // "4–6".
  EXPECT_EQ(read_game_filters(again), read);
}

TEST(GameFilters, OddAndRepeatedTakeAnExactCountARangeOrLivre) {
  ConfigurationForm t;
  t.future_number = "3001";
  t.future_date = "2024-01-20";
  t.ticked_forces = {5};
  Configuration c = t.read();
  // The form was given no odd count, so 7 is its default.
  EXPECT_EQ(c.exact_odd, 7);
  EXPECT_FALSE(c.odd_range.has_value());
  // An exact count and a range come out as one CountRange: 7 becomes 7 to 7, and "Livre" below
  // becomes 0 to 15.
  EXPECT_EQ(odd_counts(c), (CountRange{7, 7}));
  EXPECT_EQ(count_choice_text(c.exact_odd, c.odd_range), "7");

  t.exact_odd = "6-9";
  t.exact_repeat = "Livre";
  c = t.read();
  EXPECT_EQ(c.odd_range, (CountRange{6, 9}));
  EXPECT_EQ(repeated_counts(c), (CountRange{0, 15}));
  EXPECT_EQ(count_choice_text(c.exact_odd, c.odd_range), "6–9");
  EXPECT_EQ(count_choice_text(c.exact_repeated, c.repeated_range), "Livre");

  t.exact_odd = "9-6";
  EXPECT_THROW(t.read(), Error);
  t.exact_odd = "abc";  // the conversion message, as for any count
  try {
    t.read();
    // Reached only when the read does not throw, which would otherwise pass unnoticed.
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()),
              "Quantidade exata de dezenas ímpares: não foi possível ler \"abc\" como número "
              "inteiro.");
  }
  // Puts a valid count back, so that the next throw can only come from the repeated 3 in the fixed
  // numbers.
  t.exact_odd = "7";
  t.filters.fixed = "3 3";
  EXPECT_THROW(t.read(), Error);
}

TEST(GameFilters, SharesOfTheRealDrawsForEachValue) {
  // 01–15 (6 primes, sum 120), 11–25 (5 primes, sum 270), 01–15 again.
  const auto draw = [](int first) {
    EventRecord e;
    for (int i = 0; i < GAME_SIZE; ++i) e.numbers[i] = first + i;
    return e;
  };
  const std::vector<EventRecord> events = {draw(1), draw(11), draw(1)};
  const std::vector<ValueShare> primes = history_shares(events, GameFilter::primes);
  ASSERT_EQ(primes.size(), 2u);
  EXPECT_EQ(primes[0].text, "5 primos: 33.33% (1 concurso)");
  EXPECT_EQ(primes[1].text, "6 primos: 66.67% (2 concursos)");
  const std::vector<ValueShare> sums = history_shares(events, GameFilter::sum);
  ASSERT_EQ(sums.size(), 2u);
  // Sums are grouped in tens, but the group starting at 270 ends there, because no game can add up
  // to more.
  EXPECT_EQ(sums[0].text, "Soma 120–129: 66.67% (2 concursos)");
  EXPECT_EQ(sums[1].values, (CountRange{270, 270}));
  // Column 2 holds 2, 7, 12, 17 and 22: the low draw has 2, 7 and 12, the high one 12, 17 and 22.
  EXPECT_EQ(history_shares(events, GameFilter::columns, 2)[0].text,
            "3 na coluna 2: 100.00% (3 concursos)");
  EXPECT_EQ(range_share_text(events, GameFilter::primes, {5, 5}), "5: 33.33% dos concursos (1)");
  // With no draws the share is zero instead of a division by zero.
  EXPECT_EQ(range_share_text({}, GameFilter::sum, {120, 270}), "120–270: 0.00% dos concursos (0)");

  // The odd count of every draw (8 in each), and the repeated count of every draw after the
  // first: 11–25 after 01–15 keeps 11–15 (5), and 01–15 after 11–25 keeps 5 too.
  const std::vector<ValueShare> odd = history_shares(events, DrawCount::odd);
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].text, "8 ímpares: 100.00% (3 concursos)");
  const std::vector<ValueShare> repeated = history_shares(events, DrawCount::repeated);
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0].text, "5 repetidas: 100.00% (2 concursos)");
  // Three draws make only two consecutive pairs, so 2 is the whole for repeated counts and gives
  // 100%.
  const ValueShare free = range_share(events, DrawCount::repeated, ANY_COUNT);
  EXPECT_EQ(free.text, "Livre: 100.00% (2 concursos)");
  EXPECT_EQ(brief_share_text(range_share(events, DrawCount::odd, {6, 7})), "0.00%");
  const std::vector<EventRecord> shifted = {draw(1), draw(2)};  // 14 kept; 8 and 7 odd
  EXPECT_EQ(range_share(shifted, DrawCount::odd, {7, 7}).text, "7 ímpares: 50.00% (1 concurso)");
  EXPECT_EQ(history_shares(shifted, DrawCount::repeated)[0].text,
            "14 repetidas: 100.00% (1 concurso)");
  EXPECT_EQ(range_share(events, DrawCount::repeated, {6, 15}).text,
            "6–15 repetidas: 0.00% (0 concursos)");
}

}  // namespace
}  // namespace dezamar
