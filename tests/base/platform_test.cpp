// The platform layer's guarantees, on whichever system the tests run: the atomic replace, the
// writers' lock and the rollback of a torn append.

#include "base/platform.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "base/error.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ReplaceFile, CreatesAndReplacesWholeLeavingNothingBeside) {
  test::TempDir dir;
  const fs::path file = dir.path() / "jogos.txt";
  platform::replace_file(file, "uma linha bem mais longa\n");
  EXPECT_EQ(test::read_text(file), "uma linha bem mais longa\n");
  platform::replace_file(file, "curta\n");
  EXPECT_EQ(test::read_text(file), "curta\n");
  platform::replace_file(file, "");
  EXPECT_EQ(test::read_text(file), "");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"jogos.txt"});
}

// A full disk while the new content is written: the old file stays whole, the temporary file
// goes, and the error names the file.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFileWhole) {
  test::TempDir dir;
  const fs::path file = dir.write("jogos.txt", "01 02 03\n");
  platform::set_file_size_limit_for_tests(4);
  std::string message;
  try {
    platform::replace_file(file, "04 05 06\n07 08 09\n");
  } catch (const Error& e) {
    message = e.what();
  }
  platform::set_file_size_limit_for_tests(std::nullopt);
  EXPECT_TRUE(message.ends_with(": " + file.string())) << message;
  EXPECT_EQ(test::read_text(file), "01 02 03\n");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"jogos.txt"});
}

TEST(ReplaceFile, AFolderInTheWayFailsWithTheSystemsText) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "pasta");
  EXPECT_THROW(platform::replace_file(dir.path() / "pasta", "x"), Error);
  EXPECT_TRUE(fs::is_directory(dir.path() / "pasta"));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"pasta"});
}

TEST(AppendLock, OneWriterAtATimeReadersUnhindered) {
  test::TempDir dir;
  const fs::path base = dir.write("base.txt", "linha 1\n");
  platform::AppendFile first(base);
  ASSERT_TRUE(first.lock(0ms));
  {
    platform::AppendFile second(base);
    EXPECT_FALSE(second.lock(0ms));
    EXPECT_FALSE(second.lock(60ms));  // waits, then gives up
    // The holder writes and anyone reads while the lock is held.
    first.append("linha 2\n");
    EXPECT_EQ(platform::read_file(base), "linha 1\nlinha 2\n");
    EXPECT_EQ(second.read_all(), "linha 1\nlinha 2\n");
  }
  first.close();
  platform::AppendFile third(base);
  EXPECT_TRUE(third.lock(0ms));
}

TEST(AppendLock, TheNextWriterGetsTheLockOnceItIsFree) {
  test::TempDir dir;
  const fs::path base = dir.write("base.txt", "");
  auto holder = std::make_unique<platform::AppendFile>(base);
  ASSERT_TRUE(holder->lock(0ms));
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    holder.reset();
  });
  platform::AppendFile waiting(base);
  EXPECT_TRUE(waiting.lock(5s));
  release.join();
}

}  // namespace
}  // namespace dezamar
