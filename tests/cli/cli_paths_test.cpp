// The command line on a user's real folders: every file it takes, in a folder and under a name
// with accents, is opened, written and named in its messages as the user typed it. On Windows
// the arguments arrive as UTF-8 from the wide command line, never through the code page.

#include <gtest/gtest.h>

#include "cli_fixture.hpp"

#include "generation/filter_file.hpp"

namespace dezamar {
namespace {

class CliPaths : public Cli {
 protected:
  void SetUp() override {
    Cli::SetUp();
    folder_ = dir_ / platform::path_of("Usuários/João/Ação");
    fs::create_directories(folder_);
  }

  // The file `name` in the accented folder, and its text as a user types it.
  fs::path file(std::string_view name) const { return folder_ / platform::path_of(name); }
  std::string text(std::string_view name) const { return platform::text_of(file(name)); }

  fs::path folder_;
};

TEST_F(CliPaths, EverySubcommandTakesFilesInFoldersWithAccents) {
  fs::copy_file(FIXTURES / "cli_base.txt", file("minha_base_ção.txt"));
  const std::string base = text("minha_base_ção.txt");
  test::write_text(file("jogos_ção.txt"), "02 03 05 06 09 10 11 13 14 16 18 20 23 24 25\n");
  test::write_text(file("resultados_ção.csv"),
                   "Concurso;Data Sorteio;Bola1;Bola2;Bola3;Bola4;Bola5;Bola6;Bola7;Bola8;Bola9;"
                   "Bola10;Bola11;Bola12;Bola13;Bola14;Bola15\n"
                   "31;26/04/2004;1;3;4;5;6;8;9;10;12;13;15;18;21;22;25\n");
  ConfigurationForm texts;
  texts.exact_repeat = "10";
  texts.ticked_forces = default_ticked_forces(*read_base_snapshot(base).stats);
  save_filter_file(file("filtros_ção.json"), texts.filters_to_save(), {});

  struct Case {
    std::vector<std::string> args;
    std::string shown;  // a piece of the standard output
  } cases[] = {
      {{"stats", base}, "• arquivo: " + base},
      {{"check", base, "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15"}, ""},
      {{"generate", base, "--quantity", "3", "--filters", text("filtros_ção.json"), "--save",
        text("proximos_ção.txt"), "--csv", text("proximos_ção.csv")},
       ""},
      {{"check-games", base, text("jogos_ção.txt"), "--draw", "1"}, "\t15\n"},
      {{"expand", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "--save", text("aposta_ção.txt")},
       text("aposta_ção.txt")},
      {{"check-games", base, text("aposta_ção.txt")}, "16\t"},
      {{"import", base, text("resultados_ção.csv"), "--dry-run"}, "31"},
      {{"import", base, text("resultados_ção.csv")}, "Último concurso utilizado: 31."},
      {{"add", base, "32", "2004-05-03", "2 4 5 6 7 8 9 10 11 12 13 14 15 16 17"},
       "Último concurso utilizado: 32."},
      {{"backtest", base, "--last", "2", "--quantity", "3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find(c.shown), std::string::npos) << o.out;
  }
  // The files written are where the user named them; the base holds the new draws.
  EXPECT_NE(test::read_text(file("proximos_ção.txt")), "");
  EXPECT_EQ(lines_of(test::read_text(file("aposta_ção.txt"))).size(), 16u);
  EXPECT_EQ(test::read_text(file("proximos_ção.csv")).rfind("\xEF\xBB\xBF", 0), 0u);
  const std::string written = test::read_text(file("minha_base_ção.txt"));
  EXPECT_NE(written.find("31: \"2004-04-26\""), std::string::npos);
  EXPECT_NE(written.find("32: \"2004-05-03\""), std::string::npos);
}

TEST_F(CliPaths, AMissingFileIsNamedAsTheUserTypedIt) {
  fs::copy_file(FIXTURES / "cli_base.txt", file("base.txt"));
  const std::string missing = text("não_há.csv");
  const struct {
    std::vector<std::string> args;
  } cases[] = {
      {{"import", text("base.txt"), missing}},
      {{"check-games", text("base.txt"), missing}},
      {{"generate", text("base.txt"), "--filters", missing}},
      {{"stats", missing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(missing), std::string::npos) << o.err;
  }
}

}  // namespace
}  // namespace dezamar
