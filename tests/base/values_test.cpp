/*
 * Pins how typed text becomes integers, reals, dates and a base path, and the Portuguese messages
 * given when it cannot. The readers get tables of accepted texts and lists of refused ones.
 * Numbers and paths fail by throwing Error, while parse_iso_date returns an empty optional. The
 * path checks run on real files in a TempDir and call mkfifo, so they need a POSIX system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "base/base_file.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "base/typed_values.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

using test::TempDir;

using namespace std::chrono;

// Blanks around the number are dropped, the no-break space (bytes C2 A0) included, and a fraction
// is cut toward zero: 12.7 gives 12 and -12.7 gives -12. The largest int64 must come out exact,
// which a detour through double would spoil by rounding it to 2^63.
TEST(ReadInteger, FollowsTheHolderRule) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {{"12", 12},
               {" -7 ", -7},
               {"+3", 3},
               {"12.7", 12},
               {"-12.7", -12},
               {"3001.0", 3001},
               {"12.", 12},
               {".5", 0},
               {"1e3", 1000},
               {"-0.9", 0},
               {"\xC2\xA0"
                "42\t",
                42},
               {"9223372036854775807", std::numeric_limits<std::int64_t>::max()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_integer(c.text), c.value);
  }
  for (const char* bad : {"", "  ", "abc", "12abc", "1,5", "0x10", "inf", "nan", "1e", "+",
                          "9223372036854775808", "1e30"}) {
    SCOPED_TRACE(bad);
    try {
      read_integer(bad);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // The message quotes the text as typed, untrimmed, so an entry of two blanks appears as two
      // blanks between the quotes.
      EXPECT_NE(std::string(e.what()).find("\"" + std::string(bad) + "\""), std::string::npos);
    }
  }
}

// Where read_integer throws for a value out of range, read_count stops at the nearest end of
// int64. 1e400 is too large even for a double, so the end must be chosen by sign, while 1e-400 is
// merely tiny and gives 0. Text that is no number still throws.
TEST(ReadInteger, ACountSaturatesBeyondTheRange) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {{"42", 42},
               {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
               {"1e30", std::numeric_limits<std::int64_t>::max()},
               {"1e400", std::numeric_limits<std::int64_t>::max()},
               {"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
               {"-1e400", std::numeric_limits<std::int64_t>::min()},
               {"1e-400", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_count(c.text), c.value);
  }
  EXPECT_THROW(read_count("abc"), Error);
}

TEST(ReadValues, AFieldNamePrecedesTheConversionMessage) {
  // Returns the message of the Error thrown by one read, or an empty text when nothing was thrown,
  // which then fails the comparison.
  const auto message = [](auto read) -> std::string {
    try {
      read();
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message([] { read_integer("abc"); }),
            "Não foi possível ler \"abc\" como número inteiro.");
  // After a field name and its colon the sentence goes on in lower case: Não becomes não.
  EXPECT_EQ(message([] { read_integer("abc", "Campo"); }),
            "Campo: não foi possível ler \"abc\" como número inteiro.");
  EXPECT_EQ(message([] { read_count("1,5", "Campo"); }),
            "Campo: não foi possível ler \"1,5\" como número inteiro.");
  EXPECT_EQ(message([] { read_real(" x ", "Campo"); }),
            "Campo: não foi possível ler \" x \" como número real.");
}

TEST(ReadReal, AcceptsDecimalNumbersOnly) {
  EXPECT_EQ(read_real("50.0"), 50.0);
  EXPECT_EQ(read_real(" -1 "), -1.0);
  EXPECT_EQ(read_real("100.5"), 100.5);
  EXPECT_EQ(read_real("1e2"), 100.0);
  EXPECT_EQ(read_real(".5"), 0.5);
  // Too small for a double reads as zero, sign kept; a subnormal stays itself.
  for (const char* tiny : {"1e-400", "0.0000001e-399", "-1e-400", "1e-99999999999999999999"}) {
    SCOPED_TRACE(tiny);
    EXPECT_EQ(read_real(tiny), 0.0);
  }
  // -0.0 compares equal to 0.0, so the loop above cannot see a lost sign; the sign bit can.
  EXPECT_TRUE(std::signbit(read_real("-1e-400")));
  EXPECT_EQ(read_real("1e-320"), 1e-320);
  EXPECT_EQ(read_real("0e999"), 0.0);
  // Overflow is refused although underflow is accepted: 1000e306 is 1e309, above the largest
  // double of about 1.8e308. The decimal comma is refused too.
  for (const char* bad : {"", "inf", "nan", "0x1p3", "abc", "1e999", "5,0",
                          "1e99999999999999999999", "1000e306", "-1e400"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(read_real(bad), Error);
  }
}

// A week without a day means its Monday. ISO week 1 is the one holding the year's first Thursday,
// so a week date may fall in the neighbouring year: 2009-W01-1 is 29 December 2008 and 2020-W53-7
// is 3 January 2021.
TEST(IsoDate, AcceptsTheCalendarAndWeekForms) {
  const struct {
    const char* text;
    Date date;
  } cases[] = {
      {"2024-01-05", 2024y / January / 5},   {" 20240105 ", 2024y / January / 5},
      {"2024-W01-1", 2024y / January / 1},   {"2024W011", 2024y / January / 1},
      {"2024-W01", 2024y / January / 1},     {"2024W01", 2024y / January / 1},
      {"2020-W53-7", 2021y / January / 3},   {"2009-W01-1", 2008y / December / 29},
      {"2024-02-29", 2024y / February / 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_iso_date(c.text), c.date);
  }
  // Hyphens are used throughout or not at all, so 2024-W011 and 2024W01-1 both fail. 2021 has only
  // 52 weeks, which rules out its W53.
  for (const char* bad :
       {"", "2024-13-01", "2023-02-29", "0000-01-01", "2024-1-05", "05/01/2024", "2021-W53-1",
        "2024-W00", "2024-W01-8", "2024-W011", "2024W01-1", "2024-01-05x", "hoje"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_iso_date(bad).has_value());
  }
}

TEST(Dates, NextDayAndIsoText) {
  EXPECT_EQ(next_day(2024y / February / 28), 2024y / February / 29);
  EXPECT_EQ(next_day(2023y / December / 31), 2024y / January / 1);
  // The calendar ends with year 9999, so its last day has no next one and callers must handle the
  // empty result.
  EXPECT_FALSE(next_day(9999y / December / 31).has_value());
  EXPECT_EQ(iso_text(5y / March / 7), "0005-03-07");
}

TEST(BasePath, ChecksInOrderAndTheExtensionRule) {
  TempDir dir;
  const auto message_of = [](std::string_view entry) -> std::string {
    try {
      checked_base_path(entry);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message_of(""), "Selecione diretamente o arquivo TXT da base.");
  EXPECT_EQ(message_of((dir.path() / "x.txt").string()),
            "A base TXT não foi encontrada:\n" + (dir.path() / "x.txt").string());
  EXPECT_EQ(message_of(dir.path().string()), "Selecione diretamente o arquivo TXT da base.");
  // The extension is compared without regard to case, and something other than dots must stand
  // before it: .hidden.txt passes, .txt and ..txt do not.
  for (const char* accepted : {"base.TXT", "base.txt", ".hidden.txt"}) {
    SCOPED_TRACE(accepted);
    EXPECT_EQ(message_of("  " + dir.write(accepted, "x").string() + " "), "");
  }
  for (const char* refused : {"base.txt.bak", ".txt", "..txt", "base"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(message_of(dir.write(refused, "x").string()),
              "A base precisa ser um arquivo com extensão .txt.");
  }
  // The system would read the name only up to the NUL and open notes.md.
  const std::string notes = dir.write("notes.md", "x").string();
  // The explicit length 5 is needed: built from the pointer alone, the string would stop at the
  // leading NUL and append nothing.
  EXPECT_EQ(message_of(notes + std::string("\0.txt", 5)),
            "A base precisa ser um arquivo com extensão .txt.");
  // A FIFO is refused on the opened descriptor, before any read could wait for a writer.
  const auto fifo = dir.path() / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody ever writes to this FIFO, so a blocking open or read would hang the test instead of
  // failing it.
  EXPECT_EQ(message_of(fifo.string()), "Selecione diretamente o arquivo TXT da base.");
  try {
    read_checked_base(fifo.string());
    ADD_FAILURE() << "a FIFO was read";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Selecione diretamente o arquivo TXT da base.");
  }
}

}  // namespace
}  // namespace dezamar
