// The append on a POSIX system's own terms: permissions, and a second process that writes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "append_fixture.hpp"
#include "base/file_io.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

// A suite of its own: the fixture class of each file is a type of its own.
class AppendPosixTest : public AppendTest {};

TEST_F(AppendPosixTest, AReadOnlyFileFailsWithTheSystemsText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
  write(BASE);
  fs::permissions(path_, fs::perms::owner_read);
  const std::string message = error_of([&] { append_one(path_, event3()); });
  EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
  fs::permissions(path_, fs::perms::owner_all);
  EXPECT_EQ(read(), BASE);
}

// A writer that runs out of room cuts the file back only to what it read under its lock: a line
// that another writer adds meanwhile waits for the lock and is never erased.
TEST_F(AppendPosixTest, AFailedWriteNeverErasesAnotherWritersLine) {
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

// A sync tool or an editor's safe save renames a new copy over the base while a writer waits
// for the lock: the writer appends to the file the path names, not to the orphaned one.
TEST_F(AppendPosixTest, AnAppendFollowsABaseReplacedWhileItWaited) {
  write(BASE);
  OpenedFile holder = open_regular_file(path_, FileAccess::append);
  ASSERT_TRUE(try_lock_exclusive(holder.file, path_));
  std::thread add([&] { append_one(path_, event3()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string replaced =
      std::string(BASE) + "7: \"2003-11-10\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,17)," + EOL;
  test::write_text(dir_ / "copia.txt", replaced);
  fs::rename(dir_ / "copia.txt", path_);
  holder.file = FileHandle();
  add.join();
  EXPECT_EQ(read(), replaced + NEW_LINE);
}

}  // namespace
}  // namespace dezamar
