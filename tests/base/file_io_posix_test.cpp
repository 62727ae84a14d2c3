// Reads and whole-file writes on a POSIX system's own kinds of file: FIFOs, sparse files,
// permissions and symlinks.
#include "base/file_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "base/error.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

fs::path make_fifo(const TempDir& dir, const std::string& name) {
  const fs::path path = dir.path() / name;
  if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << path;
  return path;
}

// Runs `call` on a thread and gives its error text ("" when it returns). A call still waiting
// on the FIFO after two seconds is released by opening the other end, and the test fails
// instead of hanging.
std::string error_within_two_seconds(const fs::path& fifo, std::function<void()> call) {
  // std::launch::async forces a thread of its own; a deferred call would first run inside get(),
  // where the two-second limit could not apply.
  auto done = std::async(std::launch::async, [&]() -> std::string {
    try {
      call();
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  });
  if (done.wait_for(2s) != std::future_status::ready) {
    ADD_FAILURE() << "still waiting on the FIFO " << fifo;
    // On Linux an O_RDWR open of a FIFO does not wait and counts as reader and writer at once, so
    // a call blocked in open() finds its peer whichever way it opened. The descriptor stays open
    // until get() has returned.
    const int other_end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    std::string text = done.get();
    if (other_end >= 0) ::close(other_end);
    return text;
  }
  return done.get();
}

TEST(ReadFileBytes, AFifoOrAFolderIsRefusedAtOnce) {
  TempDir dir;
  const fs::path fifo = make_fifo(dir, "base.txt");
  EXPECT_EQ(error_within_two_seconds(fifo, [&] { read_file_bytes(fifo); }),
            "Não é um arquivo comum: " + fifo.string());
  EXPECT_EQ(error_within_two_seconds(fifo, [&] { read_file_bytes(dir.path()); }),
            "Não é um arquivo comum: " + dir.path().string());
  EXPECT_NE(error_within_two_seconds(fifo, [&] { read_file_bytes(dir.path() / "x"); }), "");
}

// Another program keeps extending the file (here as a sparse file, faster than any read): the
// read gives what was there when it started and returns.
TEST(ReadFileBytes, AFileThatGrowsWhileReadIsReadAsOneSnapshot) {
  TempDir dir;
  const std::string start(8 << 20, 'x');
  const fs::path path = dir.write("base.txt", start);
  constexpr off_t CAP = off_t{512} << 20;
  std::atomic<bool> reading_done{false};
  std::thread grower([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    std::this_thread::sleep_for(1ms);
    // Starting at 8 MiB, the file grows by 16 MiB about every 2 ms up to the cap, or until the
    // main thread reports the read done.
    for (off_t size = static_cast<off_t>(start.size()); size < CAP && !reading_done;) {
      size += off_t{16} << 20;
      if (::ftruncate(fd, size) != 0) break;
      std::this_thread::sleep_for(2ms);
    }
    ::close(fd);
  });
  const std::string bytes = read_file_bytes(path);
  reading_done = true;
  grower.join();
  // The growth may begin before the reader takes the file's size, so the snapshot can exceed the
  // first 8 MiB. Passing half the cap, 256 MiB, takes sixteen steps of growth, which is the sign
  // of a read that chased the end of the file.
  EXPECT_GE(bytes.size(), start.size());
  EXPECT_LT(bytes.size(), static_cast<std::size_t>(CAP) / 2) << "the read followed the growth";
  EXPECT_EQ(bytes.substr(0, start.size()), start);
}

TEST(ReadSmallFile, OnlyASmallRegularFile) {
  TempDir dir;
  const fs::path fifo = make_fifo(dir, "fifo.json");
  const fs::path small = dir.write("small.json", "{}");
  const fs::path sparse = dir.path() / "sparse.json";
  {
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);  // 64 GB that take no room on disk
    ::close(fd);
  }
  // The limit is inclusive: two bytes pass a limit of 2 and not a limit of 1. Each refusal here is
  // an empty optional, not an Error.
  EXPECT_EQ(read_small_file(small, 2), std::optional<std::string>("{}"));
  EXPECT_EQ(read_small_file(small, 1), std::nullopt);
  EXPECT_EQ(read_small_file(sparse, 16 * 1024), std::nullopt);
  EXPECT_EQ(read_small_file(dir.path(), 16 * 1024), std::nullopt);
  EXPECT_EQ(read_small_file(dir.path() / "none.json", 16 * 1024), std::nullopt);
  // Starts with a value so that nullopt afterwards proves the call ran to its end.
  std::optional<std::string> from_fifo = "(not called)";
  EXPECT_EQ(error_within_two_seconds(fifo, [&] { from_fifo = read_small_file(fifo, 1024); }), "");
  EXPECT_EQ(from_fifo, std::nullopt);
}

TEST(ReplaceFile, ReplacesWholeAndKeepsThePermissions) {
  TempDir dir;
  // Longer than the new text, so a tail left behind by an overwrite in place would show.
  const fs::path path = dir.write("jogos.txt", "uma versão anterior bem mais longa\n");
  // A new file renamed into place brings its own mode, so the former one, 0640 here, has to be
  // carried over.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  replace_file(path, "novo\n", {});
  EXPECT_EQ(test::read_text(path), "novo\n");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  replace_file(dir.path() / "novo.txt", "", {});
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "novo.txt"));
  EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string>{"jogos.txt", "novo.txt"}));
}

TEST(ReplaceFile, AFifoIsRefusedAndASymlinkKeepsPointingAtItsTarget) {
  TempDir dir;
  const fs::path fifo = make_fifo(dir, "fifo.txt");
  EXPECT_EQ(error_within_two_seconds(fifo, [&] { replace_file(fifo, "x", {}); }),
            "Não é um arquivo comum: " + fifo.string());
  EXPECT_TRUE(fs::is_fifo(fifo));

  const fs::path target = dir.write("alvo.txt", "antigo");
  fs::create_directory(dir.path() / "links");
  const fs::path link = dir.path() / "links" / "atalho.txt";
  fs::create_symlink(target, link);
  replace_file(link, "novo", {});
  // symlink_status looks at the link itself, where status would follow it to the target. A rename
  // onto the link would have left a regular file here.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(test::read_text(target), "novo");
  EXPECT_EQ(test::names_in(dir.path() / "links"), std::vector<std::string>{"atalho.txt"});
}

TEST(ReplaceFile, ALinkToTheBaseIsTheBase) {
  TempDir dir;
  const fs::path base = dir.write("base.txt", "historia\n");
  fs::create_symlink(base, dir.path() / "atalho.txt");
  // A hard link has no target to resolve, so comparing paths cannot reveal it; the check has to
  // compare the identity of the files.
  fs::create_hard_link(base, dir.path() / "outro_nome.txt");
  for (const char* name : {"atalho.txt", "outro_nome.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::error_text([&] { replace_file(dir.path() / name, "jogos\n", base); }),
              "Este arquivo é a base de eventos; escolha outro nome.");
  }
  EXPECT_EQ(test::read_text(base), "historia\n");
  // Renaming a new file over the base or its hard link would have dropped this count to 1.
  EXPECT_EQ(fs::hard_link_count(base), 2u);
}

TEST(ReplaceFile, AReadOnlyFileIsRefusedWithTheSystemsText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
  TempDir dir;
  const fs::path path = dir.write("jogos.txt", "antigo\n");
  // The folder stays writable, and a rename needs no more than that, so the refusal must come from
  // a check of the file's own permissions.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(
      test::error_text([&] { replace_file(path, "novo\n", {}); }),
      "Permission denied: " + path.string() + "\nO arquivo anterior foi mantido sem alteração.");
  EXPECT_EQ(test::read_text(path), "antigo\n");
}

TEST(ReplaceFile, ADanglingLinkGetsItsTargetWritten) {
  TempDir dir;
  const fs::path link = dir.path() / "atalho.txt";
  // The target is relative, so it resolves against the folder of the link and not against the
  // working directory; being absent, it is created.
  fs::create_symlink("alvo.txt", link);
  replace_file(link, "novo", {});
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(test::read_text(dir.path() / "alvo.txt"), "novo");
}

}  // namespace
}  // namespace dezamar
