// The append on a POSIX system's own limits: permissions and the file-size limit.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "append_fixture.hpp"

namespace dezamar {
namespace {

// A suite of its own: the fixture class of each file is a type of its own.
class AppendPosixTest : public AppendTest {};

TEST_F(AppendPosixTest, AReadOnlyFileFailsWithTheSystemsText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
  write(BASE);
  fs::permissions(path_, fs::perms::owner_read);
  const std::string message = error_of([&] { append_real_event(path_, event3()); });
  EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
  fs::permissions(path_, fs::perms::owner_all);
  EXPECT_EQ(read(), BASE);
}

// A full disk, played by the process's real file-size limit.
TEST_F(AppendPosixTest, AWriteStoppedByTheFileSizeLimitRestoresTheFormerLength) {
  const std::string before(BASE, std::strlen(BASE) - 1);  // the line break goes first
  write(before);

  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = before.size() + 10;  // room for a piece of the new line only
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string message = error_of([&] { append_real_event(path_, event3()); });
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_NE(message, "(no error)");
  EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
  EXPECT_EQ(read(), before);
}

// A save through a symbolic link replaces the link's target and keeps the link; the new file
// keeps the old one's permissions.
TEST_F(AppendPosixTest, AReplaceThroughALinkReplacesItsTarget) {
  const fs::path target = dir_ / "jogos.txt";
  const fs::path link = dir_ / "atalho.txt";
  {
    std::ofstream out(target);
    out << "velho\n";
  }
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, link);
  platform::replace_file(link, "novo\n");
  EXPECT_TRUE(fs::is_symlink(link));
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "novo\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace dezamar
