// The command line's import of a results workbook (XLSX), run as a user would. Built where
// libzip is, since the tests write the workbooks with it.

#include <gtest/gtest.h>

#include "cli_fixture.hpp"
#include "importing/xlsx_writer.hpp"

namespace dezamar {
namespace {

// A suite of its own: the fixture class of each file is a type of its own.
class CliImport : public Cli {};

// The official layout: draw 30 as the base has it, two new draws, draw 29 with another date, a
// new number with the numbers of draw 1, and a row that cannot be a draw.
std::string results_workbook() {
  using namespace testing_xlsx;
  Workbook book;
  book.rows.push_back(official_header());
  book.rows.push_back(
      official_row(30, 38096, {1, 2, 3, 4, 6, 7, 8, 11, 14, 17, 19, 20, 21, 22, 23}));
  book.rows.push_back(
      official_row(32, 38110, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
  book.rows.push_back(official_row(31, 38103, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  book.rows.push_back(
      official_row(29, 38090, {1, 4, 5, 6, 8, 9, 13, 14, 16, 17, 19, 20, 21, 22, 24}));
  book.rows.push_back(
      official_row(33, 38117, {2, 3, 5, 6, 9, 10, 11, 13, 14, 16, 18, 20, 23, 24, 25}));
  book.rows.push_back(official_row(34, 38124, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30}));
  return xlsx_bytes(book);
}

TEST_F(CliImport, ImportAppendsWhatIsMissingAndReportsTheRest) {
  const fs::path base = copy_fixture("cli_base.txt");
  const std::string before = test::read_text(base);
  const fs::path sheet = dir_ / "resultados.bin";  // the content tells the format, not the name
  std::ofstream(sheet, std::ios::binary) << results_workbook();

  const Outcome dry = run({"import", base.string(), sheet.string(), "--dry-run", "--json"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(test::read_text(base), before);
  const Json expected = Json::parse(R"({
    "added": [
      {"event_number": 31, "event_date": "2004-04-26",
       "numbers": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]},
      {"event_number": 32, "event_date": "2004-05-03",
       "numbers": [11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25]}],
    "already_present": 1,
    "conflicts": [{"row": 5, "event_number": 29,
                   "reason": "O concurso 29 já está na base com outra data — na base: 2004-04-12; no arquivo: 2004-04-13."}],
    "refused": [
      {"row": 6, "reason": "Esse conjunto de 15 dezenas já existe na base (concurso 1)."},
      {"row": 7, "reason": "As dezenas devem estar entre 1 e 25."}]})");
  EXPECT_EQ(Json::parse(dry.out), expected);

  const Outcome o = run({"import", base.string(), sheet.string()});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "2 concursos incluídos na base: 31, 32.\n"
            "Já na base: 1.\n"
            "Conflitos: 1\n"
            "  Linha 5: O concurso 29 já está na base com outra data — na base: 2004-04-12; no "
            "arquivo: 2004-04-13.\n"
            "Linhas recusadas: 2\n"
            "  Linha 6: Esse conjunto de 15 dezenas já existe na base (concurso 1).\n"
            "  Linha 7: As dezenas devem estar entre 1 e 25.\n"
            "TXT relido agora. Último concurso utilizado: 32.\n");
  const std::string after = test::read_text(base);
  EXPECT_EQ(after, before +
                       "31: \"2004-04-26\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n"
                       "32: \"2004-05-03\" (11,12,13,14,15,16,17,18,19,20,21,22,23,24,25),\n");

  // The same file again adds nothing and writes nothing.
  const Outcome again = run({"import", base.string(), sheet.string(), "--json"});
  ASSERT_EQ(again.status, 0) << again.err;
  const Json doc = Json::parse(again.out);
  EXPECT_EQ(doc["added"], Json::array());
  EXPECT_EQ(doc["already_present"], 3);
  EXPECT_EQ(test::read_text(base), after);
}

TEST_F(CliImport, ImportSaysWhichDrawNumbersTheBaseStillLacks) {
  const fs::path base = copy_fixture("cli_base.txt");
  const fs::path csv = dir_ / "salto.csv";
  std::ofstream(csv, std::ios::binary) << "33;10/05/2004;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15\n";
  const Outcome o = run({"import", base.string(), csv.string()});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "1 concurso incluído na base: 33.\n"
            "Já na base: 0.\n"
            "TXT relido agora. Último concurso utilizado: 33.\n"
            "Faltam na base os concursos 31 e 32.\n");
  EXPECT_NE(run({"stats", base.string()}).out.find(" • Faltam na base os concursos 31 e 32\n"),
            std::string::npos);
}

TEST_F(CliImport, ImportFailuresExitWithStatusTwoAndWriteNothing) {
  const fs::path base = copy_fixture("cli_base.txt");
  const std::string before = test::read_text(base);
  const fs::path junk = dir_ / "lixo.csv";
  std::ofstream(junk, std::ios::binary) << std::string(4096, '\x01') << "\n;;;\n";
  const fs::path csv = dir_ / "novos.csv";
  std::ofstream(csv, std::ios::binary) << "31;26/04/2004;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15\n";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"import", base.string(), (dir_ / "sumiu.xlsx").string()},
       "O arquivo de resultados não foi encontrado:\n" + (dir_ / "sumiu.xlsx").string() + "\n"},
      {{"import", base.string(), junk.string()},
       "Não foi possível importar " + junk.string() +
           ":\nO arquivo não tem um cabeçalho com as colunas Concurso, Data e Bola1 a Bola15, e a "
           "linha 1 não traz exatamente o número do concurso, a data e as 15 dezenas: traz 1 "
           "coluna, não 17.\n"},
      {{"import", (dir_ / "nada.txt").string(), csv.string()},
       "Não foi possível ler o arquivo TXT atualizado:\nA base TXT não foi encontrada:\n" +
           (dir_ / "nada.txt").string() + "\n"},
      {{"import", base.string()}, "Uso: dezamar-cli import BASE ARQUIVO [--dry-run] [--json]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.message);
  }

  // A full disk, played by the file-size limit the tool inherits: the append fails, the base
  // keeps its bytes and the message says nothing was added.
  Outcome full;
  {
    const test::FileSizeLimit limit(before.size() + 10);  // the tool inherits it
    full = run({"import", base.string(), csv.string()});
  }
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find("\nNenhum concurso foi incluído.\n"), std::string::npos) << full.err;
  EXPECT_EQ(test::read_text(base), before);
}

// The rows meet the base under its lock: two imports of one file at once, or an import beside
// an add of one of its draws, leave every draw in the base once.
TEST_F(CliImport, ImportsAndAddsAtOnceNeverDuplicateADraw) {
  const fs::path csv = dir_ / "novos.csv";
  test::write_text(csv,
                   "3823;07/11/2026;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15\n"
                   "3824;09/11/2026;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25\n");
  const std::vector<std::string> add = {"3824", "2026-11-09",
                                        "11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"};
  for (const bool with_add : {false, true}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(std::string(with_add ? "import and add" : "two imports") + ", round " +
                   std::to_string(round));
      const fs::path base = dir_ / "base.txt";
      fs::copy_file(DEZAMAR_SAMPLE_BASE, base, fs::copy_options::overwrite_existing);
      std::vector<std::string> other = {"import", base.string(), csv.string()};
      if (with_add) {
        other = {"add", base.string()};
        other.insert(other.end(), add.begin(), add.end());
      }
      const Started a = start({"import", base.string(), csv.string()}, "a");
      const Started b = start(other, "b");
      const Outcome oa = finish(a);
      const Outcome ob = finish(b);
      EXPECT_EQ(oa.status, 0) << oa.err;
      const std::string text = test::read_text(base);
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3824) << oa.out << ob.out << ob.err;
      const BaseSnapshot after = read_base_snapshot(base.string());
      ASSERT_EQ(after.stats->events.size(), 3824u);
      EXPECT_EQ(after.stats->events.back().event_number, 3824);
    }
  }
}

}  // namespace
}  // namespace dezamar
