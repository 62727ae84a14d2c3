#include "base/append.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "append_fixture.hpp"
#include "base/error.hpp"
#include "base/platform.hpp"

namespace dezamar {
namespace {

TEST(ValidateRealEvent, ChecksAndMessagesInOrder) {
  const auto stats = build_stats(parse_event_text(BASE));
  struct Case {
    const char* number;
    const char* date;
    const char* numbers;
    const char* message;  // empty: the conversion error, which names the value
  } cases[] = {
      {"-1", "2024-01-05", NEW_NUMBERS, "O número do concurso não pode ser negativo."},
      {"-0.5", "x", NEW_NUMBERS, ""},  // cut toward zero: 0 passes, the date fails
      {"1000000000000000000", "2024-01-05", NEW_NUMBERS,
       "O número do concurso deve ter no máximo 18 algarismos."},
      {"", "2024-01-05", NEW_NUMBERS, ""},
      {"três", "2024-01-05", NEW_NUMBERS, ""},
      {"3", "2024-13-01", NEW_NUMBERS, ""},
      {"3", "05/01/2024", "", ""},
      {"3", "2024-01-05", "1 2 3", "Informe exatamente 15 dezenas."},
      {"3", "2024-01-05", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 01",
       "Não são permitidas dezenas duplicadas."},
      {"3", "2024-01-05", "0 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
       "As dezenas devem estar entre 1 e 25."},
      {"5", "2024-01-05", NEW_NUMBERS, "Esse número de concurso já existe na base."},
      {"3", "2024-01-05", "25-24-23-20-18-16-14-13-11-10-9-6-5-3-2",
       "Esse conjunto de 15 dezenas já existe na base."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " / " + c.date + " / " + c.numbers);
    const std::string message =
        error_of([&] { validate_real_event(c.number, c.date, c.numbers, *stats); });
    if (*c.message != '\0') {
      EXPECT_EQ(message, c.message);
    } else {
      EXPECT_NE(message, "(no error)");
    }
  }
  EXPECT_NE(error_of([&] {
              validate_real_event("3", "05/01/2024", NEW_NUMBERS, *stats);
            }).find("05/01/2024"),
            std::string::npos);
  EXPECT_NE(error_of([&] {
              validate_real_event("três", "2024-01-05", NEW_NUMBERS, *stats);
            }).find("três"),
            std::string::npos);
}

TEST(ValidateRealEvent, AcceptedForms) {
  const auto stats = build_stats(parse_event_text(BASE));
  const RealEvent a = validate_real_event(" 3001.0 ", " 20240105 ",
                                          "1,2,3,4,5,6,7,8,9,10,11,12,"
                                          "13,14,15",
                                          *stats);
  EXPECT_EQ(a.event_number, 3001);
  EXPECT_EQ(a.event_date, (Date{year{2024}, month{1}, day{5}}));
  EXPECT_EQ(a.numbers, (Combination{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // A missing old draw below the last number, and a week date.
  const RealEvent b =
      validate_real_event("0", "2024-W01-5", "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1", *stats);
  EXPECT_EQ(b.event_number, 0);
  EXPECT_EQ(b.event_date, (Date{year{2024}, month{1}, day{5}}));
}

TEST_F(AppendTest, AddsALineBreakOnlyWhenTheFileLacksOne) {
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {BASE, std::string(BASE) + NEW_LINE},
      {std::string(BASE, std::strlen(BASE) - 1),
       std::string(BASE, std::strlen(BASE) - 1) + std::string(LINE_BREAK) + NEW_LINE},
      {"1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r\n",
       "1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r\n" + NEW_LINE},
      {"1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r",
       "1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r" + NEW_LINE},
      {"", NEW_LINE},
      // A byte-order mark alone decodes to an empty text: no line break before the line.
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF" + NEW_LINE},
      {"titulo sem quebra", "titulo sem quebra" + std::string(LINE_BREAK) + NEW_LINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    write(c.before);
    append_real_event(path_, event3());
    EXPECT_EQ(read(), c.after);
  }
}

TEST_F(AppendTest, TheAppendedDrawReadsBackInItsPlace) {
  write(std::string(BASE, std::strlen(BASE) - 1));
  append_real_event(path_, event3());
  const std::vector<EventRecord> events = load_events(path_);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].event_number, 3);
  EXPECT_EQ(events[2].event_date, (Date{year{2024}, month{1}, day{5}}));
  EXPECT_EQ(events[3].event_number, 5);
}

TEST_F(AppendTest, AMissingFileOrAFolderIsNotAvailable) {
  EXPECT_EQ(error_of([&] { append_real_event(dir_ / "sumiu.txt", event3()); }),
            "O arquivo TXT da base não está disponível.");
  EXPECT_EQ(error_of([&] { append_real_event(dir_, event3()); }),
            "O arquivo TXT da base não está disponível.");
  EXPECT_FALSE(fs::exists(dir_ / "sumiu.txt"));
}

// A full disk, played by the platform layer's size limit: the write stops part-way, and the
// base must come back to its former length with the error reported.
TEST_F(AppendTest, AWriteThatFailsPartWayRestoresTheFormerLength) {
  const std::string before(BASE, std::strlen(BASE) - 1);  // the line break goes first
  write(before);
  platform::set_file_size_limit_for_tests(before.size() + 10);
  const std::string message = error_of([&] { append_real_event(path_, event3()); });
  platform::set_file_size_limit_for_tests(std::nullopt);

  EXPECT_NE(message, "(no error)");
  EXPECT_NE(message.find(path_.filename().string()), std::string::npos) << message;
  EXPECT_EQ(read(), before);
}

TEST(AddedTexts, StatusAndMessage) {
  EXPECT_EQ(added_status_text(3001), "Evento 3001 incluído. Recarregando a base...");
  EXPECT_EQ(added_message_text(3001),
            "O concurso 3001 foi incluído no arquivo real e no estrutura temporária.");
}

}  // namespace
}  // namespace dezamar
