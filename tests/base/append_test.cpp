#include "base/append.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/base_file.hpp"
#include "base/base_format.hpp"
#include "base/error.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

constexpr const char* BASE =
    "1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\n"
    "2: \"2003-10-06\" (1,4,5,6,7,9,11,12,13,15,16,19,20,23,24),\n"
    "5: \"2003-10-27\" (1,2,4,8,9,11,12,13,15,16,19,20,23,24,25),\n";

const char* const NEW_NUMBERS = "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15";
const std::string NEW_LINE = "3: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n";

// The update form's single append, with the event already validated.
void append_one(const fs::path& path, const RealEvent& event) {
  append_real_events(path, [&](const std::vector<EventRecord>&) { return std::vector{event}; });
}

RealEvent validate(const char* number, const char* date, const char* numbers,
                   const std::vector<EventRecord>& events) {
  return validate_real_event(number, date, numbers, events, drawn_number_masks(events));
}

std::string error_of(auto&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

class AppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("dezamar_append_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "base.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static RealEvent event3() {
    return {
        3, Date{year{2024}, month{1}, day{5}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
  }

  fs::path dir_;
  fs::path path_;
};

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
  const RealEvent a = validate(" 3001.0 ", " 20240105 ",
                               "1,2,3,4,5,6,7,8,9,10,11,12,"
                               "13,14,15",
                               events);
  EXPECT_EQ(a.event_number, 3001);
  EXPECT_EQ(a.event_date, (Date{year{2024}, month{1}, day{5}}));
  EXPECT_EQ(a.numbers, (Combination{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // A missing old draw below the last number, and a week date.
  const RealEvent b = validate("0", "2024-W01-5", "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1", events);
  EXPECT_EQ(b.event_number, 0);
  EXPECT_EQ(b.event_date, (Date{year{2024}, month{1}, day{5}}));
}

TEST_F(AppendTest, AddsALineBreakOnlyWhenTheFileLacksOne) {
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {BASE, std::string(BASE) + NEW_LINE},
      {std::string(BASE, std::strlen(BASE) - 1), std::string(BASE) + NEW_LINE},
      {"1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r\n",
       "1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r\n" + NEW_LINE},
      {"1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r",
       "1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\r" + NEW_LINE},
      {"", NEW_LINE},
      // A byte-order mark alone decodes to an empty text: no line break before the line.
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF" + NEW_LINE},
      {"titulo sem quebra", "titulo sem quebra\n" + NEW_LINE},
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

TEST_F(AppendTest, AMissingFileOrAFolderIsNotAvailable) {
  EXPECT_EQ(error_of([&] { append_one(dir_ / "sumiu.txt", event3()); }),
            "O arquivo TXT da base não está disponível.");
  EXPECT_EQ(error_of([&] { append_one(dir_, event3()); }),
            "O arquivo TXT da base não está disponível.");
  EXPECT_FALSE(fs::exists(dir_ / "sumiu.txt"));
}

TEST_F(AppendTest, AReadOnlyFileFailsWithTheSystemsText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
  write(BASE);
  fs::permissions(path_, fs::perms::owner_read);
  const std::string message = error_of([&] { append_one(path_, event3()); });
  EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
  fs::permissions(path_, fs::perms::owner_all);
  EXPECT_EQ(read(), BASE);
}

// A full disk, played by the file-size limit: the write stops part-way, and the base must
// come back to its former length with the error reported.
TEST_F(AppendTest, AWriteThatFailsPartWayRestoresTheFormerLength) {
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

// Another writer holds the base: the add waits for it, and gives up after the timeout with
// nothing written.
TEST_F(AppendTest, AnotherWritersLockIsWaitedForThenGivenUpOn) {
  write(BASE);
  const int other = ::open(path_.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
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
    ::close(other);
  });
  append_real_events(path_, choose, std::chrono::seconds(5));
  release.join();
  EXPECT_EQ(read(), std::string(BASE) + NEW_LINE);
}

// A writer that runs out of room cuts the file back only to what it read under its lock: a line
// that another writer adds meanwhile waits for the lock and is never erased.
TEST_F(AppendTest, AFailedWriteNeverErasesAnotherWritersLine) {
  write(BASE);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    const test::FileSizeLimit limit(std::strlen(BASE) + 10);
    try {
      append_real_events(path_, [&](const std::vector<EventRecord>&) {
        // The other writer starts now, while this one holds the base.
        ::write(ready[1], "r", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return std::vector{event3()};
      });
    } catch (const Error&) {
      ::_exit(0);  // the expected failure
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  const RealEvent four{
      4, Date{year{2024}, month{1}, day{6}}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}};
  append_one(path_, four);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the limited write succeeded";
  EXPECT_EQ(read(),
            std::string(BASE) + "4: \"2024-01-06\" (3,4,5,6,7,8,9,10,11,12,13,14,15,16,17),\n");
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

}  // namespace
}  // namespace dezamar
