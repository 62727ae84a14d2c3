// Command-line tests that use what only POSIX systems have: a shell's limits and signals.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/cli_fixture.hpp"
#include "importing/large_inputs.hpp"

namespace dezamar {
namespace {

// The tool run by the shell under `ulimit -v` (KiB of address space), its output thrown away and
// its error output given in `err_text` when asked for.
int run_limited(const std::string& kib, const std::vector<std::string>& args,
                std::string* err_text = nullptr) {
  std::vector<std::string> all = {
      "/bin/sh", "-c", "ulimit -v " + kib + " && exec \"$0\" \"$@\" >/dev/null", DEZAMAR_CLI};
  all.insert(all.end(), args.begin(), args.end());
  const fs::path err = fs::temp_directory_path() /
                       ("dezamar_limited_" + kib + "_" + std::to_string(std::random_device{}()));
  const int status = test::wait_process(test::start_process(all, "/dev/null", err));
  if (err_text != nullptr) *err_text = test::read_text(err);
  fs::remove(err);
  return status;
}

// A limit that a sanitizer's shadow memory cannot live under: the probe tells.
bool limits_work(const std::string& kib) {
  return run_limited(kib, {"--version"}) == 0;
}

class CliPosix : public Cli {};

TEST_F(CliPosix, CheckGamesCostsTheGamesAndTheDrawsNotTheirProduct) {
  const std::string limit = "200000";  // 200 MB; the table of every pair took 0.8 GB
  if (!limits_work(limit)) GTEST_SKIP() << "no address-space limit under this build";
  const fs::path games = dir_ / "jogos.txt";
  std::string text;
  std::uint32_t state = 1;
  for (int g = 0; g < 20000; ++g) {
    std::vector<int> numbers(25);
    for (int n = 0; n < 25; ++n) numbers[n] = n + 1;
    for (int i = 0; i < 15; ++i) {
      state = state * 1664525u + 1013904223u;
      std::swap(numbers[i],
                numbers[i + static_cast<int>(state % static_cast<std::uint32_t>(25 - i))]);
    }
    numbers.resize(15);
    std::sort(numbers.begin(), numbers.end());
    text += numbers_text(numbers) + "\n";
  }
  test::write_text(games, text);
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json);
    std::vector<std::string> args = {
        "check-games", DEZAMAR_SAMPLE_BASE, games.string(), "--from", "1", "--to", "3822"};
    if (json) args.emplace_back("--json");
    EXPECT_EQ(run_limited(limit, args), 0);
  }
}

// Workbooks of about a hundred KB whose parts inflate to 63 MiB: the sheet is read as a stream
// and the shared strings are bounded, so the import needs tens of MB (the parts parsed whole
// took 1.4 GB), and 13 million empty texts are refused by their count.
TEST_F(CliPosix, AWorkbookThatInflatesToLargePartsIsReadInBoundedMemory) {
  const std::string limit = "300000";  // 300 MB
  if (!limits_work(limit)) GTEST_SKIP() << "no address-space limit under this build";
  const fs::path base = dir_ / "base.txt";
  fs::copy_file(DEZAMAR_SAMPLE_BASE, base);
  const fs::path parts = dir_ / "partes.xlsx";
  const fs::path strings = dir_ / "textos.xlsx";
  test::write_text(parts, testing_xlsx::two_large_parts_workbook());
  test::write_text(strings, testing_xlsx::many_strings_workbook());
  EXPECT_LT(fs::file_size(parts), 1u << 20);

  std::string err;
  EXPECT_EQ(run_limited(limit, {"import", base.string(), parts.string(), "--dry-run"}, &err), 0)
      << err;
  EXPECT_EQ(run_limited(limit, {"import", base.string(), strings.string(), "--dry-run"}, &err), 2);
  EXPECT_EQ(err, "Não foi possível importar " + strings.string() +
                     ":\nA planilha foi recusada: xl/sharedStrings.xml tem mais de 2000000 "
                     "textos.\n");
}

TEST_F(CliPosix, GenerateNeverSavesOverTheBaseThroughALink) {
  const fs::path base = copy_fixture("cli_base.txt");
  const std::string history = test::read_text(base);
  fs::create_symlink(base, dir_ / "atalho.txt");
  fs::create_hard_link(base, dir_ / "outro.txt");
  for (const char* name : {"atalho.txt", "outro.txt"}) {
    SCOPED_TRACE(name);
    const Outcome o =
        run({"generate", base.string(), "--quantity", "5", "--save", (dir_ / name).string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "Este arquivo é a base de eventos; escolha outro nome.\n");
    EXPECT_EQ(test::read_text(base), history);
  }
}

// Under a file-size limit the system raises SIGXFSZ at the write that crosses it: the add must
// fail and cut its piece off again, not die with the base torn.
TEST_F(CliPosix, AnAddPastTheFileSizeLimitFailsAndLeavesTheBaseWhole) {
  const fs::path base = copy_fixture("cli_base.txt");
  const std::string history = test::read_text(base);
  const fs::path err = dir_ / "err.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{history.size() + 10, history.size() + 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_DFL);
    const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 2);
    ::execl(DEZAMAR_CLI, DEZAMAR_CLI, "add", base.c_str(), "999", "2031-01-01",
            "1 2 3 4 5 6 7 8 9 10 11 12 13 14 16", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(test::read_text(err).find("File too large"), std::string::npos) << test::read_text(err);
  EXPECT_EQ(test::read_text(base), history);
}

}  // namespace
}  // namespace dezamar
