// Bets of 15 to 20 numbers on the command line: check, odds and expand.

#include "analysis/bets.hpp"
#include "base/base_file.hpp"
#include "cli_fixture.hpp"

namespace dezamar {
namespace {

// A suite of its own: the fixture class of each file is a type of its own.
class CliBets : public Cli {};

// Ends with the line break the tool prints, because one test below compares the whole error output
// with it.
const std::string RANGE = "Informe de 15 a 20 dezenas distintas de 1 a 25.\n";
// The numbers of draw 30 plus 25, so the bet is certain to contain a game with 15 hits.
const std::string BET_16 = "1 2 3 4 6 7 8 11 14 17 19 20 21 22 23 25";

TEST_F(CliBets, AFifteenNumberCheckIsTheSameWhateverThePrice) {
  const std::string game = "23-22-21-20-19-17-14-11-08-07-06-04-03-02-01";
  for (const char* json : {"", "--json"}) {
    // The empty string stands for a run without `--json`. It is left out of the arguments, since
    // passing it would hand the tool an extra empty one.
    std::vector<std::string> args = {"check", BASE, game};
    if (*json) args.emplace_back(json);
    const Outcome plain = run(args);
    args.insert(args.end(), {"--price", "9,99"});
    const Outcome priced = run(args);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(priced.out, plain.out);
  }
}

TEST_F(CliBets, CheckOfABetGivesItsTiersByFormula) {
  // The price replaces the default: 16 games at 4 cost 64, while the run without a price further
  // down shows 16 × 3.50 = 56.
  const Outcome o = run({"check", BASE, BET_16, "--price", "4", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json doc = Json::parse(o.out);
  const std::vector<EventRecord> events = load_events(BASE);
  // The library's own result is the reference, so this test checks that the command passes the
  // figures on unchanged, tier by tier.
  const CheckResult expected = check_bet(parse_bet(BET_16), events, 30, 400);
  EXPECT_EQ(doc["size"], 16);
  EXPECT_EQ(doc["games_in_bet"], 16);
  EXPECT_EQ(doc["cost"], 64.0);
  ASSERT_EQ(doc["tiers"].size(), 5u);
  for (int t = 0; t < TIERS; ++t) {
    EXPECT_EQ(doc["tiers"][t]["hits"], 11 + t);
    EXPECT_EQ(doc["tiers"][t]["draws"], expected.counts[t]);
    EXPECT_EQ(doc["tiers"][t]["games"], expected.games[t]);
  }
  // Draw 30 is inside the bet: one game of 15 and fifteen of 14 there.
  ASSERT_FALSE(doc["draws_14_15"].empty());
  EXPECT_EQ(doc["draws_14_15"][0],
            (Json{{"event_number", 30}, {"event_date", "2004-04-19"}, {"best_hits", 15}}));
  EXPECT_EQ(doc["rows"].size(), expected.rows.size());
  EXPECT_EQ(doc["rows"][0].size(), 6u);
  EXPECT_EQ(doc["summary"], expected.summary);

  const Outcome text = run({"check", BASE, BET_16});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Aposta de 16 dezenas: 16 jogos, R$ 56,00"), std::string::npos);
}

TEST_F(CliBets, WhatIsNoBetGetsTheRangeMessage) {
  // Fifteen entries with a repeat get the duplicate message, but sixteen entries with the same
  // repeat get the range message. Keep both cases: they differ by one entry and take different
  // wordings.
  const Refusal cases[] = {
      {{"1 2 3 4 5 6 7 8 9 10 11 12 13 14"}, RANGE},
      {{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21"}, RANGE},
      {{"1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"}, RANGE},
      {{"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"}, RANGE},
      {{"26 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"}, RANGE},
      {{"1 1 2 3 4 5 6 7 8 9 10 11 12 13 14"}, "Não são permitidas dezenas duplicadas.\n"},
      {{BET_16, "--price", "0"}, "Preço de um jogo: informe um valor em reais"},
  };
  // The helper puts the base path before these arguments and compares only the beginning of the
  // error, so the price message may be given in part.
  expect_refused("check", cases);
}

TEST_F(CliBets, OddsOfEveryBetSize) {
  const Outcome o = run({"odds", "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json doc = Json::parse(o.out);
  EXPECT_EQ(doc["price"], 3.5);
  ASSERT_EQ(doc["bets"].size(), 6u);
  // Each is 3.5 times the games in the bet: 1, 16, 136, 816, 3876 and 15504. Multiples of 3.5 this
  // small are exact in a double, so plain equality works.
  const double costs[] = {3.5, 56, 476, 2856, 13566, 54264};
  for (int i = 0; i < 6; ++i) {
    const Json& bet = doc["bets"][i];
    const int size = 15 + i;
    SCOPED_TRACE(size);
    EXPECT_EQ(bet["size"], size);
    EXPECT_EQ(bet["games_in_bet"], games_in_bet(size));
    EXPECT_EQ(bet["cost"], costs[i]);
    const auto odds = bet_odds(size);
    for (int t = 0; t < TIERS; ++t) {
      EXPECT_EQ(bet["tiers"][t]["hits"], 11 + t);
      EXPECT_EQ(bet["tiers"][t]["draws"], odds[t].draws);
      EXPECT_EQ(bet["tiers"][t]["probability"], odds[t].probability);
      EXPECT_EQ(bet["tiers"][t]["text"], odds[t].text);
    }
  }
  // A 16-number bet contains 16 of the 3268760 possible draws of 15 numbers from 25, and 3268760 /
  // 16 = 204297.5. The text uses a point for thousands and a comma for decimals.
  EXPECT_EQ(doc["bets"][1]["tiers"][4], (Json{{"hits", 15},
                                              {"draws", 16},
                                              {"probability", 16.0 / 3268760},
                                              {"one_in", 204297.5},
                                              {"text", "1 em 204.297,5"}}));

  const Outcome one = run({"odds", "--numbers", "18", "--price", "3,00"});
  ASSERT_EQ(one.status, 0) << one.err;
  const std::vector<std::string> lines = lines_of(one.out);
  ASSERT_EQ(lines.size(), 3u);
  // The text table runs from 15 hits down to 11, the reverse of the tiers in the JSON.
  EXPECT_EQ(lines[0],
            "Dezenas\tJogos\tCusto\t15 acertos\t14 acertos\t13 acertos\t12 acertos\t11 "
            "acertos");
  // 816 games at 3,00 make 2.448,00, so the given price reaches the cost column as well.
  EXPECT_EQ(lines[1].rfind("18\t816\tR$ 2.448,00\t1 em ", 0), 0u) << lines[1];

  // One below the range, one above it and one that is no number; all must leave standard output
  // empty.
  for (const char* size : {"14", "21", "x"}) {
    const Outcome refused = run({"odds", "--numbers", size});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
  }
}

TEST_F(CliBets, ExpandPrintsOrSavesTheGames) {
  const Outcome o = run({"expand", BET_16});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> lines = lines_of(o.out);
  ASSERT_EQ(lines.size(), 16u);
  // Each of the 16 games leaves out one number. They come in ascending order, so the first lacks
  // 25, the largest, and the last lacks 1, the smallest.
  EXPECT_EQ(lines[0], "01 02 03 04 06 07 08 11 14 17 19 20 21 22 23");
  EXPECT_EQ(lines[15], "02 03 04 06 07 08 11 14 17 19 20 21 22 23 25");
  EXPECT_EQ(o.out, games_file_text(expand_bet(parse_bet(BET_16))));

  const fs::path saved = dir_ / "jogos.txt";
  const Outcome s = run({"expand", BET_16, "--save", saved.string()});
  ASSERT_EQ(s.status, 0) << s.err;
  // With `--save`, standard output holds only the confirmation, and the file gets the same text
  // the plain run printed.
  EXPECT_EQ(s.out, "16 jogos gravados em " + saved.string() + "\n");
  EXPECT_EQ(test::read_text(saved), o.out);

  // C(20,15) = 15504 games, each a line of 45 bytes: fifteen two-digit numbers, fourteen spaces
  // and a line break.
  EXPECT_EQ(run({"expand", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"}).out.size(),
            15504u * 45);
  EXPECT_EQ(run({"expand", "1 2 3"}).err, RANGE);
}

}  // namespace
}  // namespace dezamar
