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

}  // namespace
}  // namespace dezamar
