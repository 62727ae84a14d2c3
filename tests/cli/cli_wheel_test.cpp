// dezamar-cli wheel: designs, the reduction of a list, the check of any games file, the errors.

#include "cli_fixture.hpp"

namespace dezamar {
namespace {

// Eighteen of the 25 numbers. A draw of 15 that falls wholly inside them can occur in C(18,15) =
// 816 ways, the count the tests below expect. The refusal cases append " 18" or " 26" to this text
// to make a duplicate or an out-of-range number.
const std::string EIGHTEEN = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";

// A suite of its own: each file of the suite has its own copy of the fixture.
class CliWheel : public Cli {};

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// command run afterwards reads the whole text.
void write(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

TEST_F(CliWheel, WheelGivesAnOptimalVerifiedDesignAsJson) {
  const fs::path saved = dir_ / "fechamento.txt";
  // The price is given with a decimal comma, as "3,50", and has to come back in the cost as 3.5
  // per game.
  const Outcome o = run({"wheel", "--numbers", EIGHTEEN, "--guarantee", "14", "--json", "--save",
                         saved.string(), "--price", "3,50"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json doc = Json::parse(o.out);
  // The size equals the lower bound, so no smaller design can exist and "optimal" must be true.
  EXPECT_EQ(doc["size"], 24);
  EXPECT_EQ(doc["lower_bound"], 24);
  EXPECT_EQ(doc["optimal"], true);
  EXPECT_EQ(doc["verified"], true);
  EXPECT_EQ(doc["draws_checked"], 816);
  EXPECT_EQ(doc["draws_missed"], 0);
  EXPECT_EQ(doc["missed_examples"], Json::array());
  EXPECT_EQ(doc["guarantee"], 14);
  EXPECT_EQ(doc["condition"], 15);
  // The chance that all 15 drawn numbers fall among the 18 chosen: 816 of the C(25,15) = 3268760
  // possible draws, about 0.025%.
  EXPECT_DOUBLE_EQ(doc["condition_chance"].get<double>(), 816.0 / 3268760.0);
  // 24 games at 3.50 each.
  EXPECT_DOUBLE_EQ(doc["cost"].get<double>(), 84.0);
  ASSERT_EQ(doc["games"].size(), 24u);
  for (const Json& game : doc["games"]) {
    // This stops the test before back() is called on a game that might be empty.
    ASSERT_EQ(game.size(), 15u);
    EXPECT_TRUE(std::is_sorted(game.begin(), game.end()));
    // The game is sorted, so its last number is the largest and one comparison bounds them all.
    EXPECT_LE(game.back().get<int>(), 18);
  }
  // The Portuguese name runs the same command; the saved file passes the check on its own.
  const Outcome alias = run({"fechamento", "--numbers", EIGHTEEN, "--guarantee", "14", "--json"});
  // Comparing the games themselves, not just their number, also requires two separate runs to
  // arrive at the same design.
  EXPECT_EQ(Json::parse(alias.out)["games"], doc["games"]);
  const Outcome verified =
      run({"wheel", "--verify", saved.string(), "--numbers", EIGHTEEN, "--guarantee", "14"});
  EXPECT_EQ(verified.status, 0) << verified.err;
  EXPECT_NE(verified.out.find("Garantia verificada em todos os 816 sorteios possíveis."),
            std::string::npos)
      << verified.out;
}

TEST_F(CliWheel, WheelVerifyCatchesAFalseGuarantee) {
  // "18 numbers in 12 games, 14 guaranteed": the first 12 games of a true design.
  const Outcome design = run({"wheel", "--numbers", EIGHTEEN, "--guarantee", "14", "--json"});
  // The full design needs 24 games, its lower bound, so any 12 of them must leave some draws
  // without 14 hits.
  const Json games = Json::parse(design.out)["games"];
  std::string text;
  for (std::size_t g = 0; g < 12; ++g) {
    for (const Json& n : games[g]) text += std::to_string(n.get<int>()) + " ";
    text += "\n";
  }
  const fs::path file = dir_ / "doze.txt";
  write(file, text);
  const Outcome o = run(
      {"wheel", "--verify", file.string(), "--numbers", EIGHTEEN, "--guarantee", "14", "--json"});
  // Status 1 means the check ran and the guarantee failed; the report is still printed. Refused
  // input ends with 2 instead.
  EXPECT_EQ(o.status, 1) << o.err;
  const Json doc = Json::parse(o.out);
  EXPECT_EQ(doc["verified"], false);
  EXPECT_EQ(doc["size"], 12);
  EXPECT_EQ(doc["draws_checked"], 816);
  EXPECT_GT(doc["draws_missed"].get<int>(), 0);
  // At most ten missed draws are listed: 3 misses would give 3 examples, 300 would give 10.
  EXPECT_EQ(doc["missed_examples"].size(),
            std::min<std::size_t>(10, doc["draws_missed"].get<std::size_t>()));
  const Outcome plain =
      run({"wheel", "--verify", file.string(), "--numbers", EIGHTEEN, "--guarantee", "14"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.out.find("Garantia NÃO verificada: "), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("Sem 14 acertos: "), std::string::npos);
}

TEST_F(CliWheel, WheelReducesAListAndAddsTheHistory) {
  const fs::path list = dir_ / "lista.txt";
  // Each pair among the first three games shares 14 numbers, so any one of them covers the other
  // two. The fourth shares at most 6 with them and can only be covered by itself, hence the
  // minimum of 2 games.
  write(list,
        "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n"
        "01 02 03 04 05 06 07 08 09 10 11 12 13 14 16\n"
        "02 03 04 05 06 07 08 09 10 11 12 13 14 15 16\n"
        "11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n");
  const Outcome o = run({"wheel", "--games", list.string(), "--guarantee", "14", "--base", BASE,
                         "--json", "--seconds", "5"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json doc = Json::parse(o.out);
  EXPECT_EQ(doc["verified"], true);
  EXPECT_EQ(doc["target"], "list");
  // The target is the list itself, not draws from a set of chosen numbers, so there is no
  // condition to report.
  EXPECT_EQ(doc["condition"], nullptr);
  // The four listed games take the place of the draws to be covered.
  EXPECT_EQ(doc["draws_checked"], 4);
  EXPECT_EQ(doc["size"], 2);
  EXPECT_EQ(doc["optimal"], true);
  EXPECT_TRUE(doc["history"]["draws"].get<int>() > 0);
  EXPECT_EQ(doc["history"]["tiers"].size(), 5u);
}

TEST_F(CliWheel, WheelRefusesBadInputNamingWhatIsWrong) {
  const fs::path empty = dir_ / "vazio.txt";
  // A blank line and a line of spaces count as no game at all, not as malformed lines.
  write(empty, "\n  \n");
  const fs::path bad = dir_ / "ruim.txt";
  // The first line is a valid game, so only the second may be reported.
  write(bad, "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\nisto não é um jogo 1 2\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--numbers", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "--guarantee", "14"},
       "Informe pelo menos 16 dezenas (foram 15)."},
      {{"--numbers", EIGHTEEN + " 18", "--guarantee", "14"},
       "Não são permitidas dezenas duplicadas."},
      {{"--numbers", EIGHTEEN + " 26", "--guarantee", "14"},
       "As dezenas devem estar entre 1 e 25."},
      {{"--numbers", EIGHTEEN, "--guarantee", "15"}, "Garantia: escolha de 11 a 14 acertos."},
      {{"--numbers", EIGHTEEN, "--guarantee", "13", "--if", "12"},
       "Condição: escolha de 13 a 15 dezenas sorteadas entre as escolhidas."},
      {{"--numbers", EIGHTEEN}, "Garantia: escolha de 11 a 14 acertos."},
      {{"--games", empty.string(), "--guarantee", "14"}, "O arquivo de jogos não tem nenhum jogo:"},
      {{"--verify", bad.string(), "--numbers", EIGHTEEN, "--guarantee", "14"},
       "O arquivo de jogos tem linhas que não são jogos:"},
      {{"--numbers", EIGHTEEN, "--guarantee", "14", "--seconds", "0"},
       "Tempo (--seconds): informe de 0 a 86400 segundos."},
  };
  // Omitting the guarantee must give the same message as asking for 15.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"wheel"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(args);
    // Refusals use status 2 and leave standard output empty, so a caller never takes an error for
    // a result.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    // rfind from position 0 can match only at the start, so the message must open the error text
    // while details may follow it.
    EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
  }
  const Outcome lines =
      run({"wheel", "--verify", bad.string(), "--numbers", EIGHTEEN, "--guarantee", "14"});
  // The offending line is named on a line of its own below the message, counted from 1.
  EXPECT_NE(lines.err.find("\nlinha 2: "), std::string::npos) << lines.err;
}

}  // namespace
}  // namespace dezamar
