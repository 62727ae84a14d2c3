/*
 * Checks which folder is offered for opening or saving a file and which name is proposed for it.
 * The order is fixed: the folder last used for the same purpose, the base's own, then the home
 * folder, and one that does not exist is passed over.
 */
#include "base/file_choice.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;

TEST(FolderMemory, EachPurposeOpensWhereItWasLastUsed) {
  test::TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path bases = dir.path() / "bases";
  const fs::path downloads = dir.path() / "downloads";
  for (const fs::path& folder : {home, bases, downloads}) fs::create_directories(folder);
  const fs::path base_file = bases / "history.txt";

  FolderMemory memory;
  // Nothing chosen yet: beside the base.
  EXPECT_EQ(memory.start_folder(FilePurpose::import, base_file, home), bases);
  // A file's path goes in, and its folder is what comes back.
  memory.remember(FilePurpose::import, downloads / "resultados.xlsx");
  EXPECT_EQ(memory.start_folder(FilePurpose::import, base_file, home), downloads);
  // Another purpose keeps its own.
  EXPECT_EQ(memory.start_folder(FilePurpose::chart_image, base_file, home), bases);
  EXPECT_EQ(
      memory.proposed_path(FilePurpose::export_games, "jogos_concurso_3823.txt", base_file, home),
      bases / "jogos_concurso_3823.txt");

  // A folder that is gone is never offered: the next one that exists is.
  fs::remove(downloads);
  EXPECT_EQ(memory.start_folder(FilePurpose::import, base_file, home), bases);
  EXPECT_EQ(memory.start_folder(FilePurpose::import, dir.path() / "gone" / "b.txt", home), home);
  // With no base and no home folder the result is an empty path, and the proposed path below is
  // then the bare file name.
  EXPECT_EQ(memory.start_folder(FilePurpose::import, {}, dir.path() / "no home"), fs::path());
  EXPECT_EQ(memory.proposed_path(FilePurpose::games, "a.txt", {}, dir.path() / "no home"),
            fs::path("a.txt"));
}

TEST(FolderMemory, ProposedNamesSayWhatTheFileHolds) {
  EXPECT_EQ(games_file_name(3823, "csv"), "jogos_concurso_3823.csv");
  // An empty title leaves out its underscore too.
  EXPECT_EQ(validation_file_name("", 3723, 3822, "png"), "validacao_3723-3822.png");
  EXPECT_EQ(validation_file_name("percentil", 3723, 3822, "png"),
            "validacao_percentil_3723-3822.png");
  EXPECT_EQ(history_file_name("frequencia", 3822, "png"), "frequencia_ate_3822.png");
  // Blanks around the number are trimmed; text that is not a number leaves out the whole concurso
  // part.
  EXPECT_EQ(filters_file_name(" 3823 "), "filtros_concurso_3823.json");
  EXPECT_EQ(filters_file_name("x"), "filtros.json");
  EXPECT_EQ(filters_file_name(""), "filtros.json");
}

}  // namespace
}  // namespace dezamar
