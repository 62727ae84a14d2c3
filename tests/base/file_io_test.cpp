// What the file layer guarantees on every system: whole-file replaces that a full disk cannot
// tear, one writer at a time on the base, and readers that no writer blocks.
#include "base/file_io.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/error.hpp"
#include "base/platform.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

OpenedFile open_for_append(const fs::path& path) {
  OpenedFile opened = open_regular_file(path, FileAccess::append);
  EXPECT_EQ(opened.outcome, OpenOutcome::opened);
  return opened;
}

TEST(ReplaceFile, ReplacesWholeAndLeavesNothingBeside) {
  TempDir dir;
  const fs::path file = dir.path() / "jogos.txt";
  replace_file(file, "uma linha bem mais longa\n", {});
  replace_file(file, "curta\n", {});
  EXPECT_EQ(test::read_text(file), "curta\n");
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"jogos.txt"});
  // A folder in the way stays a folder, and the error names it.
  fs::create_directory(dir.path() / "pasta");
  try {
    replace_file(dir.path() / "pasta", "x", {});
    ADD_FAILURE() << "a folder was replaced";
  } catch (const Error& e) {
    EXPECT_TRUE(std::string(e.what()).ends_with(": " + (dir.path() / "pasta").string()))
        << e.what();
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "pasta"));
}

TEST(ReplaceFile, AFullDiskLeavesTheFormerFileWhole) {
  if (!test::FileSizeLimit::available()) GTEST_SKIP() << "no file-size limit on this system";
  TempDir dir;
  const std::string former = "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n";
  const fs::path path = dir.write("jogos.txt", former);
  std::string message;
  {
    const test::FileSizeLimit limit(100);
    try {
      replace_file(path, std::string(4096, '7'), {});
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_NE(message.find(path.string()), std::string::npos) << message;
  EXPECT_NE(message.find("O arquivo anterior foi mantido sem alteração."), std::string::npos);
  EXPECT_EQ(test::read_text(path), former);
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"jogos.txt"})
      << "a temporary stayed";
}

TEST(ReplaceFile, TheBaseIsNeverReplacedHoweverItsPathIsSpelt) {
  TempDir dir;
  const std::string history = "1: \"2024-01-01\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n";
  const fs::path base = dir.write("base.txt", history);
  fs::create_directory(dir.path() / "sub");
  for (const fs::path& spelt : {base, dir.path() / "sub" / ".." / "base.txt"}) {
    SCOPED_TRACE(spelt.string());
    EXPECT_EQ(test::error_text([&] { replace_file(spelt, "01 02\n", base); }),
              "Este arquivo é a base de eventos; escolha outro nome.");
  }
  EXPECT_EQ(test::read_text(base), history);
  // Another file beside it is saved as ever.
  replace_file(dir.path() / "jogos.txt", "x\n", base);
  EXPECT_EQ(test::read_text(dir.path() / "jogos.txt"), "x\n");
}

TEST(ReplaceFile, ALongNameSavesAndAKilledSavesTemporaryGoes) {
  TempDir dir;
  // 250 bytes: the longest names a folder takes leave no room for a suffix.
  const fs::path long_name = dir.path() / (std::string(246, 'j') + ".txt");
  replace_file(long_name, "longo\n", {});
  EXPECT_EQ(test::read_text(long_name), "longo\n");
  // A save killed before its rename left its temporary; one of a process that runs stays.
  const std::string stale = ".dezamar-999999999-0.tmp";
  const std::string running = ".dezamar-" + std::to_string(platform::process_id()) + "-77.tmp";
  dir.write(stale, "meio");
  dir.write(running, "meio");
  dir.write(".dezamar-notas.tmp", "do usuário");
  replace_file(dir.path() / "jogos.txt", "x\n", {});
  EXPECT_EQ(test::names_in(dir.path()),
            (std::vector<std::string>{running, ".dezamar-notas.tmp", long_name.filename().string(),
                                      "jogos.txt"}));
}

TEST(BaseLock, OneWriterAtATimeAndReadersUnhindered) {
  TempDir dir;
  const fs::path base = dir.write("base.txt", "linha 1\n");
  OpenedFile first = open_for_append(base);
  ASSERT_TRUE(try_lock_exclusive(first.file, base));
  {
    OpenedFile second = open_for_append(base);
    EXPECT_FALSE(try_lock_exclusive(second.file, base));
    // The holder appends, and anyone reads, while the lock is held.
    append_durably(first.file, base, "linha 2\n", 8);
    EXPECT_EQ(read_file_bytes(base), "linha 1\nlinha 2\n");
    EXPECT_EQ(read_snapshot(second.file, base), "linha 1\nlinha 2\n");
  }
  first.file.close(base);
  OpenedFile third = open_for_append(base);
  EXPECT_TRUE(try_lock_exclusive(third.file, base));
}

// A full disk part-way through an append: the file is cut back to the length it had.
TEST(BaseLock, ATornAppendIsCutBackToTheFormerLength) {
  if (!test::FileSizeLimit::available()) GTEST_SKIP() << "no file-size limit on this system";
  TempDir dir;
  const fs::path base = dir.write("base.txt", "linha 1\n");
  OpenedFile file = open_for_append(base);
  ASSERT_TRUE(try_lock_exclusive(file.file, base));
  std::string message;
  {
    const test::FileSizeLimit limit(12);
    try {
      append_durably(file.file, base, "linha 2 bem longa\n", 8);
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_TRUE(message.ends_with(": " + base.string())) << message;
  EXPECT_EQ(read_file_bytes(base), "linha 1\n");
}

}  // namespace
}  // namespace dezamar
