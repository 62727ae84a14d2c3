/*
 * Checks how the text of an event base becomes sorted records, and how typed numbers become a game
 * or a bet. Small in-memory texts go straight to parse_event_text, which has three outcomes here:
 * a record loads, a candidate is passed over in silence, or an Error ends the whole read. The
 * parameterized tables keep the last two apart. Decoding is tested on raw bytes, and the
 * load_events tests take whole files through to records or to the complete Portuguese message.
 */
#include "base/event.hpp"

#include "base/base_file.hpp"
#include "base/base_format.hpp"
#include "base/unicode.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "base/error.hpp"
#include "base/format.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

using test::TempDir;

using namespace std::chrono;

// Two valid lists, each of fifteen distinct numbers from 1 to 25. They differ so that a test with
// two records under one event number can tell which was kept.
const std::string GAME = "(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)";
const std::string OTHER = "(2,3,5,6,9,10,11,13,14,16,18,20,23,24,25)";

std::vector<std::int64_t> numbers_of(const std::vector<EventRecord>& records) {
  std::vector<std::int64_t> numbers;
  for (const auto& r : records) numbers.push_back(r.event_number);
  return numbers;
}

// An empty result means that nothing was thrown, which is why FailsTheWholeRead first asserts a
// non-empty message. Exceptions of another type pass through and fail the calling test.
std::string error_of(std::string_view text) {
  try {
    parse_event_text(text);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(Signature, SortsAndPadsTheNumbers) {
  const std::vector<int> unsorted = {15, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(signature(unsorted), "01-02-03-04-05-06-07-08-09-10-11-12-13-14-15");
  // Fifteen two-digit numbers and fourteen hyphens: 15 * 2 + 14 = 44.
  EXPECT_EQ(signature(unsorted).size(), 44u);
}

struct GrammarCase {
  const char* name;
  std::string text;
  std::vector<std::int64_t> numbers;  // the records that load, in order
};

void PrintTo(const GrammarCase& c, std::ostream* out) {
  *out << c.name;
}

class Grammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(Grammar, ReadsTheRecordsThatCount) {
  EXPECT_EQ(numbers_of(parse_event_text(GetParam().text)), GetParam().numbers);
}

// An empty number list means that the text reads without an error yet yields no record. After the
// closing parenthesis whitespace and one comma may follow up to the line's end, so a second comma,
// a brace, a comment or another record there loses it: in two_records_on_one_line_are_lost both 1
// and 2 go, and 3 on the next line loads. A list with a wrong count, a duplicate or a number
// outside 1 to 25 drops just its own record.
INSTANTIATE_TEST_SUITE_P(
    Base, Grammar,
    ::testing::Values(
        GrammarCase{"double_quotes_and_comma", "1: \"2024-01-05\" " + GAME + ",\n", {1}},
        GrammarCase{"apostrophes", "1: '2024-01-05' " + GAME + "\n", {1}},
        GrammarCase{"mixed_quotes", "1: \"2024-01-05' " + GAME + "\n", {1}},
        GrammarCase{"leading_zeros", "007: \"2024-01-05\" " + GAME + ",", {7}},
        GrammarCase{"spread_over_lines", "{\n  4\n:\n\"2024-01-05\"\n" + GAME + "\n,\n}\n", {4}},
        GrammarCase{"no_break_space_is_whitespace",
                    "\xC2\xA0"
                    "5\xC2\xA0: \"2024-01-05\" " +
                        GAME + "\xC2\xA0,",
                    {5}},
        GrammarCase{"second_comma_is_no_record", "1: \"2024-01-05\" " + GAME + ",,\n", {}},
        GrammarCase{"brace_after_list_is_no_record", "1: \"2024-01-05\" " + GAME + "}\n", {}},
        GrammarCase{"comment_after_list_is_no_record", "1: \"2024-01-05\" " + GAME + ", # x\n", {}},
        GrammarCase{"two_records_on_one_line_are_lost",
                    "1: \"2024-01-05\" " + GAME + ", 2: \"2024-01-06\" " + OTHER +
                        ",\n"
                        "3: \"2024-01-07\" " +
                        OTHER + ",\n",
                    {3}},
        GrammarCase{"minus_sign_is_no_record", "-1: \"2024-01-05\" " + GAME + ",", {}},
        GrammarCase{"wrong_lists_are_dropped",
                    "1: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14),\n"
                    "2: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16),\n"
                    "3: \"2024-01-05\" (1,1,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
                    "4: \"2024-01-05\" (0,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
                    "5: \"2024-01-05\" (26,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
                    "6: \"2024-01-05\" (-1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
                    "7: \"2024-01-05\" (+1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n",
                    {7}},
        GrammarCase{"empty_pieces_are_skipped",
                    "1: \"2024-01-05\" (1,,2,3,4,5,6,7,8,9,10,11,12,13,14,15,),",
                    {1}},
        GrammarCase{"later_record_wins_and_order_is_sorted",
                    "9: \"2024-01-05\" " + GAME + ",\n2: \"2024-01-05\" " + GAME +
                        ",\n"
                        "9: \"2024-01-06\" " +
                        OTHER + ",\n9: \"2024-01-07\" (1,2),\n",
                    {2, 9}},
        GrammarCase{"cr_lf_line_ends",
                    "1: \"2024-01-05\" " + GAME + ",\r\n2: \"2024-01-06\" " + OTHER + ",\r\n",
                    {1, 2}},
        GrammarCase{"titles_and_braces_ignored",
                    "HISTÓRICO\n{\n  1: \"2024-01-05\" " + GAME + ",\n}\n",
                    {1}}),
    [](const auto& info) { return info.param.name; });

TEST(Grammar, LaterRecordKeepsItsFields) {
  // Record 9 occurs three times: the second replaces the first, and the third, with two numbers,
  // is dropped before it can replace anything.
  const auto records = parse_event_text("9: \"2024-01-05\" " + GAME + ",\n9: \"2024-01-06\" " +
                                        OTHER + ",\n9: \"2024-01-07\" (1,2),\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].event_date, 2024y / January / 6);
  EXPECT_EQ(records[0].numbers,
            (Combination{2, 3, 5, 6, 9, 10, 11, 13, 14, 16, 18, 20, 23, 24, 25}));
}

struct FailureCase {
  const char* name;
  std::string text;
  std::string names;  // the offending text that the message quotes
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class GrammarFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GrammarFailure, FailsTheWholeRead) {
  const std::string message = error_of(GetParam().text);
  ASSERT_FALSE(message.empty());
  EXPECT_NE(message.find(GetParam().names), std::string::npos) << message;
}

// These texts have the shape of a record but hold a piece that cannot be read, and that ends the
// read, unlike a list that merely has the wrong count. In february_29_of_a_common_year the list
// (1,2) is too short as well, yet the bad date is still reported. An unclosed list runs on to the
// next closing parenthesis, here that of record 2, and so takes in that record's date.
INSTANTIATE_TEST_SUITE_P(
    Base, GrammarFailure,
    ::testing::Values(
        FailureCase{"spaces_only_list", "1: \"2024-01-05\" (1 2 3 4 5 6 7 8 9 10 11 12 13 14 15),",
                    "1 2 3"},
        FailureCase{"decimal_piece", "1: \"2024-01-05\" (7.0,1,2),", "7.0"},
        FailureCase{"letter_piece", "1: \"2024-01-05\" (a,1,2),", "\"a\""},
        FailureCase{"february_29_of_a_common_year", "1: \"2023-02-29\" (1,2),", "2023-02-29"},
        FailureCase{"month_13", "1: \"2024-13-01\" " + GAME + ",", "2024-13-01"},
        FailureCase{"year_zero", "1: \"0000-01-01\" " + GAME + ",", "0000-01-01"},
        FailureCase{"unclosed_list_runs_on",
                    "1: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,\n"
                    "2: \"2024-01-06\" " +
                        OTHER + ",\n",
                    "\"2024-01-06\""},
        FailureCase{"event_number_too_wide", "1000000000000000000: \"2024-01-05\" " + GAME + ",",
                    "1000000000000000000"}),
    [](const auto& info) { return info.param.name; });

TEST(Grammar, WidestEventNumberIsAccepted) {
  // Eighteen nines pass; one more than that has nineteen digits and is the event_number_too_wide
  // case. The text ends right after the list, so neither the comma nor a line break is required.
  const auto records = parse_event_text("999999999999999999: \"2024-01-05\" " + GAME);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].event_number, MAX_EVENT_NUMBER);
}

TEST(Decode, SkipsBomDropsInvalidBytesAndNormalizesLineEnds) {
  EXPECT_EQ(decode_base_text("\xEF\xBB\xBF"
                             "a\r\nb\rc\n"),
            "a\nb\nc\n");
  // Dropped here are a byte that UTF-8 never uses, a sequence cut short before the A, and an
  // encoded surrogate (ED A0 80); the valid two-byte letter C3 A9 stays.
  EXPECT_EQ(decode_base_text("x\xFFy\xC3\xA9z\xE2\x82"
                             "A\xED\xA0\x80"),
            "xy\xC3\xA9zA");
  // Invalid bytes have to go before line ends are normalized: without FF the CR and LF are
  // neighbours and make one break, while the other order would give two.
  EXPECT_EQ(decode_base_text("1\r\xFF\n"), "1\n");
}

TEST(EventLine, IsReadBackAsTheSameRecord) {
  const Combination numbers{25, 2, 3, 5, 6, 9, 10, 11, 13, 14, 16, 18, 20, 23, 24};
  const std::string line = event_line(812, 2024y / January / 5, numbers);
  EXPECT_EQ(line, "812: \"2024-01-05\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25)," +
                      std::string(LINE_BREAK));
  const auto records = parse_event_text(line);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (EventRecord{812,
                                     2024y / January / 5,
                                     {2, 3, 5, 6, 9, 10, 11, 13, 14, 16, 18, 20, 23, 24, 25}}));
  EXPECT_EQ(event_line(7, 12y / March / 1, numbers).substr(0, 16), "7: \"0012-03-01\" ");
}

TEST(ParseNumbers, ReadsAnyRunsOfDigits) {
  const Combination expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(parse_numbers("01 02 03 04 05 06 07 08 09 10 11 12 13 14 15"), expected);
  EXPECT_EQ(parse_numbers("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"), expected);
  EXPECT_EQ(parse_numbers("15-14-13-12-11-10-09-08-07-06-05-04-03-02-01"), expected);
  // Anything but a digit separates: -2 reads as 2, 3.4 as 3 and 4, and 8a9 as 8 and 9.
  EXPECT_EQ(parse_numbers("x1 -2 3.4 5;6/7 8a9 10 11 12 13 14 15"), expected);
}

TEST(ParseNumbers, FailsWithTheFirstMessageThatApplies) {
  // The checks apply in the order count, duplicates, range, so the text with two zeros reports the
  // duplicate. Values are compared, not spellings, which makes 05 and 5 equal. Runs of digits too
  // long for a 64-bit integer must not overflow: one counts as out of range, two as duplicates.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14", "Informe exatamente 15 dezenas."},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "Informe exatamente 15 dezenas."},
      {"", "Informe exatamente 15 dezenas."},
      {"05 5 1 2 3 4 6 7 8 9 10 11 12 13 14", "Não são permitidas dezenas duplicadas."},
      {"0 0 1 2 3 4 6 7 8 9 10 11 12 13 14", "Não são permitidas dezenas duplicadas."},
      {"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14", "As dezenas devem estar entre 1 e 25."},
      {"26 1 2 3 4 5 6 7 8 9 10 11 12 13 14", "As dezenas devem estar entre 1 e 25."},
      {"99999999999999999999999 1 2 3 4 5 6 7 8 9 10 11 12 13 14",
       "As dezenas devem estar entre 1 e 25."},
      {"99999999999999999999999 099999999999999999999999 1 2 3 4 5 6 7 8 9 10 11 12 13",
       "Não são permitidas dezenas duplicadas."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_numbers(c.text);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ParseBet, ReadsFifteenToTwentyNumbersAsParseNumbersDoes) {
  const struct {
    const char* text;
    std::vector<int> numbers;
  } cases[] = {
      {"15-14-13-12-11-10-09-08-07-06-05-04-03-02-01",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"25 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 25}},
      {"x01;02/03 4.5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 020",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Bet bet = parse_bet(c.text);
    EXPECT_EQ(std::vector<int>(bet.numbers().begin(), bet.numbers().end()), c.numbers);
  }
  const Combination game{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(parse_bet(numbers_text(game)), bet_of(game));
  EXPECT_EQ(parse_bet(numbers_text(game)).game(), game);
}

TEST(ParseBet, FifteenNumbersKeepTheirMessagesAndOtherCountsGetTheRange) {
  const std::string range = "Informe de 15 a 20 dezenas distintas de 1 a 25.";
  // The digit runs are counted before their values are looked at. The text that starts with "1 1"
  // holds sixteen runs but fifteen distinct values, so it gets the range message and not the one
  // for duplicates; the last two texts have exactly fifteen runs and get the messages of
  // parse_numbers.
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"", range},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14", range},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21", range},
      {"1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", range},
      {"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", range},
      {"26 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", range},
      {"99999999999999999999999 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", range},
      {"05 5 1 2 3 4 6 7 8 9 10 11 12 13 14", "Não são permitidas dezenas duplicadas."},
      {"26 1 2 3 4 5 6 7 8 9 10 11 12 13 14", "As dezenas devem estar entre 1 e 25."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_bet(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(LoadEvents, ReportsPathAndContentFailures) {
  TempDir dir;
  const auto expect_message = [](const std::filesystem::path& path, const std::string& message) {
    try {
      load_events(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), message);
    }
  };
  expect_message(dir.path() / "none.txt",
                 "A base não foi encontrada:\n" + (dir.path() / "none.txt").string());
  expect_message(dir.path(), "Selecione o arquivo TXT da base, não uma pasta.");
  // A base without a single record is an error for load_events, while parse_event_text returns an
  // empty list for such a text.
  for (const char* content : {"", "\xEF\xBB\xBF", "\n\n  \n", "titulo\n1 2 3\n"}) {
    expect_message(dir.write("empty.txt", content),
                   "O arquivo foi localizado, mas nenhum evento válido foi encontrado.");
  }
  // Combines a byte order mark, a CR LF break, a lone final CR and both kinds of quotes. Number 1
  // stands second in the file and comes first in the result.
  const auto records = load_events(dir.write("ok.txt",
                                             "\xEF\xBB\xBF"
                                             "3: \"2024-01-05\" " +
                                                 GAME + ",\r\n1: '2024-01-04' " + OTHER + "\r"));
  EXPECT_EQ(numbers_of(records), (std::vector<std::int64_t>{1, 3}));
}

TEST(LoadEvents, ReadsTheSampleBase) {
  const auto records = load_events(DEZAMAR_SAMPLE_BASE);
  // Records come sorted with one per event number, so 3822 of them from 1 to 3822 means that none
  // is missing. A change to the sample file needs these figures changed with it.
  ASSERT_EQ(records.size(), 3822u);
  EXPECT_EQ(records.front().event_number, 1);
  EXPECT_EQ(records.front().event_date, 2003y / September / 29);
  EXPECT_EQ(records.back().event_number, 3822);
  EXPECT_EQ(records.back().event_date, 2026y / November / 5);
}

}  // namespace
}  // namespace dezamar

namespace dezamar {
namespace {

// Hostile inputs are read (or refused with the right message), never crash; their speed is
// shown by bench/base_bench.
TEST(Grammar, HostileTextsAreReadOrRefused) {
  // No closing parenthesis occurs anywhere, so not one list is complete and the result is empty;
  // with a parenthesis further on, as in unclosed_list_runs_on, the read would fail.
  std::string unclosed;
  for (int i = 0; i < 20000; ++i) unclosed += "1: \"2024-01-05\" (1,2,3\n";
  EXPECT_TRUE(parse_event_text(unclosed).empty());
  std::string digits(200000, '7');
  EXPECT_TRUE(parse_event_text(digits).empty());
  try {
    // Now the digits are the number of a complete record, and the read is refused. The message
    // must quote a shortened form: fewer than 200 bytes for 200000 digits.
    parse_event_text(digits + ": '2024-01-05' (1),");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("777777"), std::string::npos);
    EXPECT_LT(std::string(e.what()).size(), 200u);
  }
  const std::string trailing =
      "1: \"2024-01-05\" (1, 2 ,3,4,5,6,7,8,9,10,11,12,13,14,\xE2\x80\x83"
      "15\xC2\xA0)";
  EXPECT_EQ(parse_event_text(trailing).size(), 1u);
}

}  // namespace
}  // namespace dezamar
