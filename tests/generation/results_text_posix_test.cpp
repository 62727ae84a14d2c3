// The results file on a POSIX system's own kinds of file: a symbolic link and a FIFO.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "generation/results_csv.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;

TEST(ResultsCsv, ALinkKeepsItsTargetAndAFifoIsRefused) {
  const test::TempDir folder;
  const fs::path& dir = folder.path();
  const fs::path file = folder.write("jogos.csv", "antigo");

  // Through a link the target is replaced and the link stays a link.
  const fs::path link = dir / "atalho.csv";
  fs::create_symlink(file, link);
  save_results_csv(link, {}, {});
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::read_text(file), results_csv_text({}));

  const fs::path fifo = dir / "fila.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string message = test::error_text([&] { save_results_csv(fifo, {}, {}); });
  EXPECT_NE(message.find(fifo.string()), std::string::npos) << message;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(test::names_in(dir), (std::vector<std::string>{"atalho.csv", "fila.csv", "jogos.csv"}))
      << "a temporary file remains";
}

}  // namespace
}  // namespace dezamar
