#include "base/append.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "append_fixture.hpp"
#include "base/base_format.hpp"
#include "base/file_io.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

RealEvent validate(const char* number, const char* date, const char* numbers,
                   const std::vector<EventRecord>& events) {
  return validate_real_event(number, date, numbers, events, drawn_number_masks(events));
}

TEST(ValidateRealEvent, ChecksAndMessagesInOrder) {
  const std::vector<EventRecord> events = parse_event_text(BASE);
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
    const std::string message = error_of([&] { validate(c.number, c.date, c.numbers, events); });
    if (*c.message != '\0') {
      EXPECT_EQ(message, c.message);
    } else {
      EXPECT_NE(message, "(no error)");
    }
  }
  EXPECT_NE(error_of([&] { validate("3", "05/01/2024", NEW_NUMBERS, events); }).find("05/01/2024"),
            std::string::npos);
  EXPECT_NE(error_of([&] { validate("três", "2024-01-05", NEW_NUMBERS, events); }).find("três"),
            std::string::npos);
}

TEST(ValidateRealEvent, AcceptedForms) {
  const std::vector<EventRecord> events = parse_event_text(BASE);
  const RealEvent a = validate(" 3001.0 ", " 20240205 ",
                               "1,2,3,4,5,6,7,8,9,10,11,12,"
                               "13,14,15",
                               events);
  EXPECT_EQ(a.event_number, 3001);
  EXPECT_EQ(a.event_date, (Date{year{2024}, month{2}, day{5}}));
  EXPECT_EQ(a.numbers, (Combination{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // A missing old draw below the last number, and a week date.
  const RealEvent b = validate("0", "2003-W01-5", "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1", events);
  EXPECT_EQ(b.event_number, 0);
  EXPECT_EQ(b.event_date, (Date{year{2003}, month{1}, day{3}}));
}

TEST_F(AppendTest, AddsALineBreakOnlyWhenTheFileLacksOneAndKeepsTheFilesOwn) {
  const std::string draw1 = "1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),";
  const std::string draw3 = "3: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),";
  const std::string unfinished(BASE, std::strlen(BASE) - 1);
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      // A file's own line end goes on, whatever the system's is.
      {BASE, std::string(BASE) + NEW_LINE},
      {unfinished, unfinished + "\n" + draw3 + "\n"},
      {draw1 + "\r\n", draw1 + "\r\n" + draw3 + "\r\n"},
      {draw1 + "\r\n" + draw1, draw1 + "\r\n" + draw1 + "\r\n" + draw3 + "\r\n"},
      {draw1 + "\r", draw1 + "\r" + draw3 + "\r"},
      // A file with no line yet takes the system's.
      {"", FIRST_LINE},
      // A byte-order mark alone decodes to an empty text: no line break before the line.
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF" + FIRST_LINE},
      {"titulo sem quebra", "titulo sem quebra" + EOL + FIRST_LINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    write(c.before);
    append_one(path_, event3());
    EXPECT_EQ(read(), c.after);
  }
}

TEST_F(AppendTest, TheAppendedDrawReadsBackInItsPlace) {
  write(std::string(BASE, std::strlen(BASE) - 1));
  append_one(path_, event3());
  const std::vector<EventRecord> events = load_events(path_);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].event_number, 3);
  EXPECT_EQ(events[2].event_date, (Date{year{2024}, month{1}, day{5}}));
  EXPECT_EQ(events[3].event_number, 5);
}

// The history followed by a gigabyte of NUL bytes is no base: it is refused, by every reader
// and by the writer, before a byte of it is read, and nothing is appended.
TEST_F(AppendTest, ABasePastTheSizeLimitOrInUTF16IsRefused) {
  write(BASE);
  const std::uintmax_t size = std::strlen(BASE) + (std::uintmax_t{1} << 30);
  fs::resize_file(path_, size);  // sparse: no gigabyte is written
  const std::string message =
      "A base passa do limite de 64 MB (mais de um milhão de concursos) e "
      "não foi lida; confira se é mesmo o arquivo da base:\n" +
      path_.string();
  EXPECT_EQ(error_of([&] { load_events(path_); }), message);
  EXPECT_EQ(error_of([&] { read_checked_base(path_.string()); }), message);
  EXPECT_NE(error_of([&] { append_one(path_, event3()); }).find(message), std::string::npos);
  EXPECT_EQ(fs::file_size(path_), size);
  // A base in UTF-16 holds no record when read as UTF-8, and an append would mix the two: it is
  // refused, by the readers and by the writer, with what to do.
  write(test::utf16_bytes(BASE, true, true));
  const std::string utf16 = test::read_text(path_);
  const std::string refused =
      "A base está em UTF-16 e não foi lida: salve-a como texto UTF-8 (o formato do Bloco de "
      "Notas \"UTF-8\") para usá-la:\n" +
      path_.string();
  EXPECT_EQ(error_of([&] { load_events(path_); }), refused);
  EXPECT_NE(error_of([&] { append_one(path_, event3()); }).find(refused), std::string::npos);
  EXPECT_EQ(test::read_text(path_), utf16);
  // At the limit it is read.
  write(BASE);
  fs::resize_file(path_, MAX_BASE_BYTES);
  EXPECT_EQ(load_events(path_).size(), 3u);
}

TEST_F(AppendTest, AMissingFileOrAFolderIsNotAvailable) {
  EXPECT_EQ(error_of([&] { append_one(dir_ / "sumiu.txt", event3()); }),
            "O arquivo TXT da base não está disponível.");
  EXPECT_EQ(error_of([&] { append_one(dir_, event3()); }),
            "O arquivo TXT da base não está disponível.");
  EXPECT_FALSE(fs::exists(dir_ / "sumiu.txt"));
}

// A full disk, played by the file-size limit: the write stops part-way, and the base must
// come back to its former length with the error reported.
TEST_F(AppendTest, AWriteThatFailsPartWayRestoresTheFormerLength) {
  if (!test::FileSizeLimit::available()) GTEST_SKIP() << "no file-size limit on this system";
  const std::string before(BASE, std::strlen(BASE) - 1);  // the line break goes first
  write(before);

  std::string message;
  {
    const test::FileSizeLimit limit(before.size() + 10);  // room for a piece of the new line only
    message = error_of([&] { append_one(path_, event3()); });
  }

  EXPECT_NE(message, "(no error)");
  EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
  EXPECT_EQ(read(), before);
}

TEST_F(AppendTest, ChosenEventsGoInOneWriteInAscendingOrder) {
  write(BASE);
  std::vector<EventRecord> seen;
  const RealEvent four{
      4, Date{year{2024}, month{1}, day{6}}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}};
  const std::vector<RealEvent> added =
      append_real_events(path_, [&](const std::vector<EventRecord>& events) {
        seen = events;
        return std::vector<RealEvent>{four, event3()};
      });
  EXPECT_EQ(seen, parse_event_text(BASE));
  EXPECT_EQ(added, (std::vector<RealEvent>{event3(), four}));
  EXPECT_EQ(read(), std::string(BASE) + NEW_LINE +
                        "4: \"2024-01-06\" (3,4,5,6,7,8,9,10,11,12,13,14,15,16,17),\n");

  // Nothing chosen: nothing written.
  EXPECT_TRUE(
      append_real_events(path_, [](const auto&) { return std::vector<RealEvent>{}; }).empty());
  EXPECT_EQ(load_events(path_).size(), 5u);
}

TEST_F(AppendTest, AddValidatesUnderTheLockAgainstTheBaseOnDisk) {
  write(BASE);
  EXPECT_EQ(add_real_event(path_, "3", "2024-01-05", NEW_NUMBERS), event3());
  EXPECT_EQ(error_of([&] {
              add_real_event(path_, "3", "2024-01-06",
                             "3 4 5 6 7 8 9 10 11 12 13 14 "
                             "15 16 17");
            }),
            "Esse número de concurso já existe na base.");
  EXPECT_EQ(error_of([&] { add_real_event(path_, "4", "2024-01-06", NEW_NUMBERS); }),
            "Esse conjunto de 15 dezenas já existe na base.");
  EXPECT_EQ(read(), std::string(BASE) + NEW_LINE);
}

// The form's date stands between the dates of the draws before and after it, within the years
// that later actions can reckon with; nothing is written otherwise.
TEST_F(AppendTest, ADateOutOfOrderOrOfAnImpossibleYearIsRefused) {
  write(BASE);
  const struct {
    const char* number;
    const char* date;
    const char* message;
  } cases[] = {
      {"3", "2003-10-05",
       "A data 2003-10-05 do concurso 3 é anterior à do concurso 2 (2003-10-06)."},
      {"3", "2024-02-01",
       "A data 2024-02-01 do concurso 3 é posterior à do concurso 5 (2024-01-27)."},
      {"6", "2024-01-26",
       "A data 2024-01-26 do concurso 6 é anterior à do concurso 5 (2024-01-27)."},
      {"6", "0001-01-01",
       "O campo Data traz 0001-01-01: informe uma data entre os anos 1900 e 2999."},
      {"6", "9999-12-31",
       "O campo Data traz 9999-12-31: informe uma data entre os anos 1900 e 2999."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " " + c.date);
    EXPECT_EQ(error_of([&] { add_real_event(path_, c.number, c.date, NEW_NUMBERS); }), c.message);
  }
  EXPECT_EQ(read(), BASE);
  // The date of a neighbour is allowed: two draws may share a date.
  EXPECT_EQ(add_real_event(path_, "3", "2003-10-06", NEW_NUMBERS).event_number, 3);
}

// Another writer holds the base: the add waits for it, and gives up after the timeout with
// nothing written.
TEST_F(AppendTest, AnotherWritersLockIsWaitedForThenGivenUpOn) {
  write(BASE);
  OpenedFile other = open_regular_file(path_, FileAccess::read);
  ASSERT_TRUE(try_lock_exclusive(other.file, path_));
  bool chosen = false;
  const auto choose = [&](const std::vector<EventRecord>&) {
    chosen = true;
    return std::vector{event3()};
  };
  EXPECT_EQ(error_of([&] { append_real_events(path_, choose, std::chrono::milliseconds(100)); }),
            "A base está sendo alterada por outro programa; tente novamente.");
  EXPECT_FALSE(chosen);
  EXPECT_EQ(read(), BASE);

  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.file = FileHandle();
  });
  append_real_events(path_, choose, std::chrono::seconds(5));
  release.join();
  EXPECT_EQ(read(), std::string(BASE) + NEW_LINE);
}

// A base whose last record was left open loads (the grammar skips it), but a new line would
// close its list and make the whole base unreadable: the add is refused and names it.
TEST_F(AppendTest, AnUnfinishedLastRecordIsNamedAndNothingIsWritten) {
  const std::string complete = BASE;
  struct Case {
    std::string tail;
    std::string named;
  } cases[] = {
      {"3823: \"2026-11-07\" (1,2,3", "3823: \"2026-11-07\" (1,2,3"},
      {"3823: \"2026-11-07\" (1,2,3\n", "3823: \"2026-11-07\" (1,2,3"},
      {"3823: \"2026-11-07\" (1,2,3,\n4,5,6\n\n", "3823: \"2026-11-07\" (1,2,3,\n4,5,6"},
      {"3823: '2026-11-07' (", "3823: '2026-11-07' ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    write(complete + c.tail);
    ASSERT_EQ(load_events(path_).size(), 3u);
    EXPECT_EQ(error_of([&] { append_one(path_, event3()); }),
              "A base termina com um registro incompleto: \"" + c.named +
                  "\". Corrija o arquivo TXT antes de incluir um novo concurso.");
    EXPECT_EQ(read(), complete + c.tail);
  }
  // A closed list on a line of its own is no record left open.
  write(complete + "nota (ver abaixo)\n");
  append_one(path_, event3());
  EXPECT_EQ(load_events(path_).size(), 4u);
}

TEST(AddedTexts, StatusAndMessage) {
  EXPECT_EQ(added_status_text(3001), "Evento 3001 incluído. Recarregando a base...");
  EXPECT_EQ(added_message_text(3001),
            "O concurso 3001 foi incluído no arquivo real e na estrutura temporária.");
}

// A writer killed during its append left the base torn and its journal beside it: the next
// writer cuts the torn piece off, under the lock, before it reads. A journal that does not match
// the base (edited since, or the append whole) shortens nothing.
TEST_F(AppendTest, AnAppendKilledHalfwayIsCutBackByTheNextWriter) {
  const std::string torn_addition =
      "9: \"2030-01-01\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,16)," + EOL;
  const fs::path journal = dir_ / "base.txt.journal";
  const auto journal_of = [&](std::size_t length, const std::string& addition) {
    return "dezamar: acréscimo em andamento\n" + std::to_string(length) + "\n" + addition;
  };
  // Shorter than the addition, and no piece of it.
  const std::string edited = "9: \"2031-05-05\" (1,2,3)," + EOL;
  const struct {
    const char* name;
    std::string base;
    std::string journal;
    std::string kept;  // what stays before the new line
  } cases[] = {
      {"torn", BASE + torn_addition.substr(0, 10), journal_of(std::strlen(BASE), torn_addition),
       BASE},
      {"whole", BASE + torn_addition, journal_of(std::strlen(BASE), torn_addition),
       BASE + torn_addition},
      {"edited since", BASE + edited, journal_of(std::strlen(BASE), torn_addition), BASE + edited},
      {"not a journal", BASE, "lixo", BASE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.base);
    test::write_text(journal, c.journal);
    EXPECT_EQ(error_of([&] { append_one(path_, event3()); }), "(no error)");
    EXPECT_EQ(read(), c.kept + NEW_LINE);
    EXPECT_FALSE(fs::exists(journal));
  }
}

}  // namespace
}  // namespace dezamar
