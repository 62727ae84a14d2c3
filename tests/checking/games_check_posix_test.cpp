// A games file chosen where only POSIX systems have one: a FIFO or a device.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "checking/games_check.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

TEST(ReadGamesFile, AFifoOrADeviceIsNamedForWhatItIs) {
  test::TempDir dir;
  const std::filesystem::path fifo = dir.path() / "jogos.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero")}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(
        test::error_text([&] { read_games_file(path); }),
        "Selecione um arquivo de jogos comum, não uma FIFO ou um dispositivo:\n" + path.string());
  }
}

}  // namespace
}  // namespace dezamar
