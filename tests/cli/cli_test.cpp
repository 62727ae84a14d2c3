// Runs the built dezamar-cli as a user would, on fixture bases, and reads what it prints.

#include <gtest/gtest.h>

#include "cli_fixture.hpp"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "analysis/base_snapshot.hpp"
#include "analysis/history_defaults.hpp"
#include "analysis/history_texts.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "base/version.hpp"
#include "checking/check.hpp"
#include "checking/games_check.hpp"
#include "cli/cli.hpp"
#include "cli/json_output.hpp"
#include "generation/configuration.hpp"
#include "generation/filter_file.hpp"
#include "generation/manual.hpp"
#include "generation/results_text.hpp"
#include "generation/run.hpp"
#include "support/files.hpp"
#include "support/run_process.hpp"
#include "validation/walk.hpp"
#include "validation/walk_texts.hpp"

namespace dezamar {
namespace {

TEST(JsonText, DoublesInTheirShortestRoundTripFormOutsideStrings) {
  // Values that the library alone writes with a digit too many.
  const cli::Json doc = {{"a", 45.45774504842176},
                         {"b", 0.2771855010660981},
                         {"c", 100.0},
                         {"d", 1e-7},
                         {"n", 42},
                         {"s", "1.50000000000000000 e 0.1"},
                         {"q", "aspas \" 2.50"}};
  EXPECT_EQ(cli::json_text(doc),
            "{\n  \"a\": 45.45774504842176,\n  \"b\": 0.2771855010660981,\n  \"c\": 100.0,\n"
            "  \"d\": 1e-07,\n  \"n\": 42,\n  \"s\": \"1.50000000000000000 e 0.1\",\n"
            "  \"q\": \"aspas \\\" 2.50\"\n}\n");
}

// A generated game as the library builds it whole.
Json whole_game_json(const ScoreRecord& r, const std::vector<std::string>& cells) {
  Json quadrants = Json::object();
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q)
    quadrants[std::string(QUADRANTS[q].name)] = r.quadrants[q];
  Json details = Json::object();
  for (std::size_t i = 0; i < DETAIL_LABELS.size(); ++i)
    details[std::string(DETAIL_LABELS[i])] = r.details[i];
  const auto numbers = [](const auto& list) {
    return Json(std::vector<int>(list.begin(), list.end()));
  };
  return {{"numbers", numbers(r.numbers)},
          {"final_index", r.final_index},
          {"lunar_score", r.lunar_score},
          {"lunar_occurrence", r.lunar_occurrence},
          {"first_step", r.first_step},
          {"second_step", r.second_step},
          {"third_step", r.third_step},
          {"odd_quantity", r.odd_quantity},
          {"repeated_quantity", r.repeated_quantity},
          {"rule_11_22", r.rule_11_22},
          {"force", r.force},
          {"force_percentage", r.force_percentage},
          {"group_sum", r.group_sum},
          {"quadrants", quadrants},
          {"stayed", numbers(r.stayed)},
          {"exited", numbers(r.exited)},
          {"entered", numbers(r.entered)},
          {"phase", r.phase},
          {"sidereal_name", r.sidereal_name},
          {"sidereal_hour", r.sidereal_hour},
          {"details", details},
          {"cells", cells}};
}

// The document as the library builds it whole, against the same written as it goes.
TEST(JsonText, WrittenAsItGoesGivesTheBytesOfTheWholeDocument) {
  ScoreRecord r;
  r.numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  r.final_index = 45.45774504842176;
  r.lunar_score = 100.0;
  r.first_step = 1e-7;
  r.rule_11_22 = "Somente 11";
  r.phase = "aspas \" barra \\ e\tcontrole \x01";
  r.sidereal_name = "inválido \xff\xc3";  // bytes that are no UTF-8 get replaced
  r.stayed = {1, 2, 3};                   // exited and entered stay empty
  r.details = {0.2771855010660981, -0.0, 3.5, 0, 0, 0, 0, 12};
  // Past the first eight bytes: a quote, a control character, and letters that are UTF-8.
  const std::vector<std::string> cells = {"1",
                                          "45.46",
                                          "Força — 7",
                                          "uma célula longa \"entre\"",
                                          "controle depois de oito \x1f",
                                          "Distribuição"};

  auto whole = [&](std::size_t games) {
    const Json game = whole_game_json(r, cells);
    Json doc = {{"metadata", {{"examined", 3}, {"share", 0.1}}}, {"summary", "3 • 2"}};
    doc["games"] = Json::array();
    for (std::size_t i = 0; i < games; ++i) doc["games"].push_back(game);
    return cli::json_text(doc);
  };
  // 100 games: past the size at which the elements go to the sink, twice.
  for (std::size_t games : {0, 1, 3, 100}) {
    SCOPED_TRACE(games);
    std::string streamed;
    cli::JsonObjectWriter out([&](std::string_view piece) { streamed += piece; });
    out.member("metadata", Json{{"examined", 3}, {"share", 0.1}});
    out.member("summary", "3 • 2");
    out.begin_array("games");
    for (std::size_t i = 0; i < games; ++i)
      out.element([&](cli::JsonText& json) { cli::write_game_json(json, r, cells); });
    out.end_array();
    out.finish();
    EXPECT_EQ(streamed, whole(games));
  }
}

// The text between a game's values is made once for each depth: games written at several depths
// in one text, the deepest past the indentation a short piece holds, each with its own.
TEST(JsonText, GamesAtEveryDepthGiveTheLibrarysBytes) {
  ScoreRecord r;
  r.numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25};
  r.final_index = 57.97377757003634;
  r.force = 100;
  r.group_sum = 191;
  r.quadrants = {0, 1, 2, 99, -1};
  r.stayed = {0, 99, 100};  // past the numbers an array has ready lines for
  r.exited = {-1};
  r.entered = {25};
  r.phase = "Lua Nova";
  r.details = {47.60700587710632, 1e21, 0, 0, 0, 0, 0, 3.5};
  const std::vector<std::string> cells = {"1", "57.97"};
  const Json game = whole_game_json(r, cells);

  for (int depth : {0, 1, 4, 40}) {
    SCOPED_TRACE(depth);
    std::string text = "antes ";
    {
      cli::JsonText json(text, depth);
      json.begin_array();
      json.value(1);
      json.begin_object();
      json.key("game");
      cli::write_game_json(json, r, cells);
      json.end_object();
      cli::write_game_json(json, r, cells);
      json.end_array();
    }
    std::string expected = cli::json_text(Json::array({1, {{"game", game}}, game}));
    expected.pop_back();  // the final line feed
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 1)
      expected.insert(at + 1, indent);
    EXPECT_EQ(text, "antes " + expected);
  }
}

TEST_F(Cli, StatsPrintsTheTabsTextsForTheDefaultChoices) {
  const Outcome o = run({"stats", BASE});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The core's texts, with the future date the reload suggests: the day after draw 30.
  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  std::string expected = base_info_text(*snapshot.stats, BASE) + "\n\nForças globais do evento\n";
  for (const ForceEntry& f : force_list(*snapshot.stats)) {
    expected += (f.ticked ? "[x] " : "[ ] ") + f.text + "\n";
  }
  expected += "\nRegra das dezenas 11 e 22\n";
  for (const RuleEntry& r : rule_list(*snapshot.stats)) expected += r.text + "\n";
  expected +=
      "\nAnálise pela fase da Lua\n" +
      lunar_summary(*snapshot.stats, "Automática pela data futura", "2004-04-20", 7, 9, "Livre") +
      "\n";
  EXPECT_EQ(o.out, expected);
  EXPECT_EQ(lines_of(o.out)[0],
            "FONTE ÚNICA: TXT • 30 eventos • último concurso 30 em 2004-04-19 • arquivo: " + BASE);
}

TEST_F(Cli, StatsJsonHoldsEveryFieldUnderItsOwnName) {
  const Outcome o = run({"stats", BASE, "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json doc = Json::parse(o.out);
  std::vector<std::string> keys;
  for (const auto& item : doc.items()) keys.push_back(item.key());
  const std::vector<std::string> expected_keys = {"events",
                                                  "signatures",
                                                  "repeat_counts",
                                                  "quadrant_counts",
                                                  "stay_probability",
                                                  "exit_probability",
                                                  "entry_probability",
                                                  "substitution_probability",
                                                  "absence_streak",
                                                  "presence_streak",
                                                  "maximum_absence",
                                                  "maximum_presence",
                                                  "global_force_counts",
                                                  "rule_11_22_counts",
                                                  "moon_phase_counts",
                                                  "moon_number_counts",
                                                  "moon_odd_counts",
                                                  "moon_repeat_counts",
                                                  "moon_quadrant_counts",
                                                  "moon_rule_counts",
                                                  "moon_stay_probability",
                                                  "moon_entry_probability",
                                                  "base_info",
                                                  "force_list",
                                                  "rule_list",
                                                  "lunar_summary",
                                                  "cycle",
                                                  "pairs",
                                                  "trios",
                                                  "delays",
                                                  "gaps"};
  EXPECT_EQ(keys, expected_keys);
  // The number statistics in their shapes: a 25 × 25 table, ten pairs each way, one delay a
  // number, and no gap in the first 30 draws.
  EXPECT_EQ(doc["pairs"]["counts"].size(), 25u);
  EXPECT_EQ(doc["pairs"]["counts"][0].size(), 25u);
  EXPECT_EQ(doc["pairs"]["counts"][0][0], 0);
  EXPECT_EQ(doc["pairs"]["expected"], 30 * 0.35);
  EXPECT_EQ(doc["pairs"]["top"].size(), 10u);
  EXPECT_EQ(doc["trios"]["top"].size(), 10u);
  EXPECT_EQ(doc["delays"].size(), 25u);
  EXPECT_TRUE(doc["gaps"].empty());
  EXPECT_TRUE(doc["cycle"]["current"].contains("missing"));

  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  const Stats& stats = *snapshot.stats;
  ASSERT_EQ(doc["events"].size(), 30u);
  EXPECT_EQ(doc["events"][29]["event_date"], "2004-04-19");
  EXPECT_EQ(doc["events"][29]["numbers"][14], 23);
  EXPECT_EQ(doc["signatures"].get<std::vector<std::string>>(),
            std::vector<std::string>(stats.signatures.begin(), stats.signatures.end()));
  // Count maps hold only their present keys.
  for (const auto& item : doc["repeat_counts"].items()) {
    EXPECT_GT(item.value().get<int>(), 0) << item.key();
    EXPECT_EQ(item.value().get<int>(), stats.repeat_counts[std::stoi(item.key())]);
  }
  int forces = 0;
  for (int count : stats.global_force_counts) forces += count > 0;
  EXPECT_EQ(doc["global_force_counts"].size(), static_cast<std::size_t>(forces));
  EXPECT_EQ(doc["force_list"].size(), static_cast<std::size_t>(forces));
  EXPECT_EQ(doc["quadrant_counts"].begin().key(), "Quadrante 1");
  EXPECT_EQ(doc["moon_rule_counts"].size(), 4u);
  EXPECT_EQ(doc["substitution_probability"]["7"].size(), 24u);
  EXPECT_FALSE(doc["substitution_probability"]["7"].contains("7"));
  // Doubles read back to the very same bits.
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
    const std::string key = std::to_string(n);
    ASSERT_EQ(doc["stay_probability"][key].get<double>(), stats.stay_probability[n]);
    ASSERT_EQ(doc["moon_entry_probability"]["Lua Cheia"][key].get<double>(),
              stats.moon_entry_probability[2][n]);
  }
  const Json& first_force = doc["force_list"][0];
  EXPECT_EQ(first_force["text"], force_list(stats)[0].text);
  EXPECT_TRUE(first_force.contains("ticked"));
  EXPECT_EQ(doc["rule_list"][0], "Livre: 100.00% (30 eventos)");
}

TEST_F(Cli, ABaseThatCannotBeReadGivesTheWindowsMessage) {
  const std::string missing = (dir_ / "sumiu.txt").string();
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {missing, "A base TXT não foi encontrada:\n" + missing},
      {dir_.string(), "Selecione diretamente o arquivo TXT da base."},
      {(FIXTURES / "cli_base.csv").string(), "A base precisa ser um arquivo com extensão .txt."},
      {(FIXTURES / "cli_no_valid_draw.txt").string(),
       "O arquivo foi localizado, mas nenhum evento válido foi encontrado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The reload button shows the message itself; an action wraps it as its re-read does.
    const Outcome stats = run({"stats", c.path});
    EXPECT_EQ(stats.status, 2);
    EXPECT_EQ(stats.out, "");
    EXPECT_EQ(stats.err, c.message + "\n");
    const std::string wrapped =
        "Não foi possível ler o arquivo TXT atualizado:\n" + c.message + "\n";
    EXPECT_EQ(run({"check", c.path, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"}).err, wrapped);
    EXPECT_EQ(run({"generate", c.path}).err, wrapped);
    EXPECT_EQ(run({"add", c.path, "31", "2004-04-26", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"}).err,
              wrapped);
  }
}

TEST_F(Cli, UsageHelpAndUnknownCommands) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Uso: dezamar-cli"), std::string::npos);
  EXPECT_NE(help.out.find("--lunar-minimum"), std::string::npos);
  EXPECT_EQ(run({"generate", "--help"}).status, 0);
  EXPECT_EQ(run({"--version"}).out, std::string("dezamar-cli ") + VERSION + "\n");

  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "Informe um comando."},
      {{"gerar", BASE},
       "Comando desconhecido: \"gerar\". Use stats, generate, check, add, backtest, import, "
       "check-games, odds, expand, wheel, fechamento ou manual (veja dezamar-cli --help)."},
      {{"stats", BASE, "--verbose"}, "Opção desconhecida: --verbose."},
      {{"generate", BASE, "--quantity"}, "A opção --quantity precisa de um valor."},
      {{"generate", BASE, "--odd", "7", "--odd", "8"}, "foi informada mais de uma vez"},
      {{"stats"}, "Uso: dezamar-cli stats"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

// Every subcommand has one entry: its name opens its part of the help, and the help and the
// message for an unknown command name each one once.
TEST_F(Cli, ManualPrintsTheManualOfTheWindow) {
  const Outcome o = run({"manual"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, std::string(MANUAL_TEXT) + "\n");
  EXPECT_EQ(run({"manual", BASE}).status, 2);
}

TEST(CliCommands, EachSubcommandHasOneEntryInTheHelp) {
  const std::string help = cli::help_text();
  std::vector<std::string_view> names;
  for (const cli::Command* command : cli::commands()) {
    SCOPED_TRACE(std::string(command->name));
    const std::string opening = "  " + std::string(command->name);
    EXPECT_TRUE(command->help.starts_with(opening + " ") ||
                command->help.starts_with(opening + "\n"));
    EXPECT_TRUE(command->help.ends_with("\n"));
    EXPECT_NE(help.find(command->help), std::string::npos);
    EXPECT_EQ(std::count(names.begin(), names.end(), command->name), 0);
    names.push_back(command->name);
  }
  EXPECT_GE(names.size(), 7u);
}

TEST_F(Cli, CheckPrintsTheRowsAndTheSummary) {
  // Draw 30 itself, typed in another order and with other separators.
  const Outcome o = run({"check", BASE, "23-22-21-20-19-17-14-11-08-07-06-04-03-02-01"});
  ASSERT_EQ(o.status, 0) << o.err;
  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  const CheckResult result =
      check_game({1, 2, 3, 4, 6, 7, 8, 11, 14, 17, 19, 20, 21, 22, 23}, snapshot.stats->events, 30);
  const std::vector<std::string> lines = lines_of(o.out);
  ASSERT_EQ(lines.size(), result.rows.size() + 1);
  for (std::size_t i = 0; i < result.rows.size(); ++i) {
    const auto& r = result.rows[i];
    EXPECT_EQ(lines[i], r[0] + "\t" + r[1] + "\t" + r[2] + "\t" + r[3] + "\t" + r[4]);
  }
  EXPECT_EQ(lines[0].substr(0, 3), "11\t");
  EXPECT_NE(o.out.find("15\t1\t30\t2004-04-19\t01 02 03 04 06 07 08 11 14 17 19 20 21 22 23\n"),
            std::string::npos);
  EXPECT_EQ(lines.back(), result.summary);
  EXPECT_EQ(lines.back().rfind("TXT conferido até o concurso 30 • ", 0), 0u);

  // Fifteen numbers as fifteen arguments, and the JSON document.
  std::vector<std::string> args = {"check", BASE};
  for (const char* n : {"1", "2", "3", "4", "6", "7", "8", "11", "14", "17", "19", "20", "21", "22",
                        "23", "--json"}) {
    args.emplace_back(n);
  }
  const Outcome json = run(args);
  ASSERT_EQ(json.status, 0) << json.err;
  const Json doc = Json::parse(json.out);
  EXPECT_EQ(doc["summary"], result.summary);
  ASSERT_EQ(doc["rows"].size(), result.rows.size());
  EXPECT_EQ(doc["rows"][0].get<std::vector<std::string>>(),
            std::vector<std::string>(result.rows[0].begin(), result.rows[0].end()));
}

TEST_F(Cli, CheckRefusesABadGameWithTheParsersMessage) {
  struct Case {
    const char* numbers;
    const char* message;
  } cases[] = {
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14", "Informe de 15 a 20 dezenas distintas de 1 a 25.\n"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 05", "Não são permitidas dezenas duplicadas.\n"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 26", "As dezenas devem estar entre 1 e 25.\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = run({"check", BASE, c.numbers});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.message);
  }
}

TEST_F(Cli, AddAppendsTheLineAndReReadsTheBase) {
  const fs::path base = copy_fixture("cli_no_final_newline.txt");
  const std::string before = test::read_text(base);
  const Outcome o = run({"add", base.string(), " 7 ", "20240105", "01 02 03 04 05 06 07 08 09 10",
                         "11", "12", "13", "14", "15"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "Evento 7 incluído. Recarregando a base...\n"
            "TXT relido agora. Último concurso utilizado: 7.\n"
            "O concurso 7 foi incluído no arquivo real e na estrutura temporária.\n");
  // Each line ends as the file's lines do, whatever the system.
  const std::string eol = "\n";
  const std::string line7 = "7: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)," + eol;
  EXPECT_EQ(test::read_text(base), before + eol + line7);

  // A missing old draw below the last number takes its place; no blank line comes before it.
  const Outcome second = run(
      {"add", base.string(), "5", "2024-W01-1", "25 24 23 22 21 20 19 18 17 16 15 14 13 12 11"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(test::read_text(base),
            before + eol + line7 +
                "5: \"2024-01-01\" (11,12,13,14,15,16,17,18,19,20,21,22,23,24,25)," + eol);
  EXPECT_NE(run({"stats", base.string()}).out.find("5 eventos • último concurso 7"),
            std::string::npos);
}

TEST_F(Cli, AddRefusesAndLeavesTheFileAlone) {
  const fs::path base = copy_fixture("cli_no_final_newline.txt");
  const std::string before = test::read_text(base);
  const std::string game = "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"2", "2024-01-05", game}, "Esse número de concurso já existe na base."},
      {{"-4", "2024-01-05", game}, "O número do concurso não pode ser negativo."},
      {{"4", "2024-01-05", "25 24 23 20 18 16 14 13 11 10 9 6 5 3 2"},
       "Esse conjunto de 15 dezenas já existe na base."},
      {{"4", "2024-02-30", game}, "Não foi possível ler \"2024-02-30\" como data"},
      {{"quatro", "2024-01-05", game}, "Não foi possível ler \"quatro\""},
      {{"4", "2024-01-05", "1 2 3"}, "Informe exatamente 15 dezenas."},
      {{"4", "2024-01-05"}, "Uso: dezamar-cli add"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"add", base.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
  }
  EXPECT_EQ(test::read_text(base), before);
}

// Two adds started at the same instant on the real history: exactly one of them wins, the other is
// refused as the second add of that draw, and the base holds the winner's line once.
TEST_F(Cli, TwoAddsAtOnceNeverBothSucceed) {
  const std::string first = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
  const std::string second = "11 12 13 14 15 16 17 18 19 20 21 22 23 24 25";
  struct Case {
    const char* what;
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::string refusal;
  } cases[] = {
      {"same number",
       {"3823", "2026-11-07", first},
       {"3823", "2026-11-07", second},
       "Esse número de concurso já existe na base."},
      {"same numbers",
       {"3823", "2026-11-07", first},
       {"3824", "2026-11-09", first},
       "Esse conjunto de 15 dezenas já existe na base."},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 15; ++round) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      const fs::path base = dir_ / "base.txt";
      fs::copy_file(DEZAMAR_SAMPLE_BASE, base, fs::copy_options::overwrite_existing);
      std::vector<std::string> a = {"add", base.string()};
      a.insert(a.end(), c.a.begin(), c.a.end());
      std::vector<std::string> b = {"add", base.string()};
      b.insert(b.end(), c.b.begin(), c.b.end());
      const Started started_a = start(a, "a");
      const Started started_b = start(b, "b");
      const Outcome oa = finish(started_a);
      const Outcome ob = finish(started_b);
      ASSERT_EQ((oa.status == 0) + (ob.status == 0), 1) << oa.err << ob.err;
      const Outcome& refused = oa.status == 0 ? ob : oa;
      EXPECT_EQ(refused.status, 2);
      EXPECT_EQ(refused.err.rfind(c.refusal, 0), 0u) << refused.err;
      const std::vector<std::string>& won = oa.status == 0 ? c.a : c.b;
      const BaseSnapshot after = read_base_snapshot(base.string());
      ASSERT_EQ(after.stats->events.size(), 3823u);
      EXPECT_EQ(after.stats->events.back().event_number, std::stoll(won[0]));
      EXPECT_EQ(signature(after.stats->events.back().numbers), signature(parse_numbers(won[2])));
    }
  }
}

TEST_F(Cli, GenerateTableJsonSaveAndDetailsAgree) {
  const std::string saved = (dir_ / "jogos.txt").string();
  const Outcome table = run({"generate", BASE, "--repeated", "9", "--save", saved});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.err, "");
  const std::vector<std::string> lines = lines_of(table.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("1.051.050 combinações analisadas integralmente • ", 0), 0u) << lines[0];
  const std::size_t games = lines.size() - 1;
  EXPECT_LE(games, 50u);
  EXPECT_NE(lines[0].find(" • " + std::to_string(games) + " apresentadas"), std::string::npos);

  // The saved file: one 45-byte line per row, in the order of the table.
  const std::string file = test::read_text(saved);
  ASSERT_EQ(file.size(), games * 45);
  for (std::size_t i = 0; i < games; ++i) {
    const std::vector<std::string> cells = split(lines[i + 1], '\t');
    ASSERT_EQ(cells.size(), 15u) << lines[i + 1];
    EXPECT_EQ(cells[0], std::to_string(i + 1));
    EXPECT_EQ(file.substr(i * 45, 45), cells[8] + "\n");
  }

  const Outcome json = run({"generate", BASE, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json doc = Json::parse(json.out);
  EXPECT_EQ(doc["summary"], lines[0]);
  EXPECT_EQ(doc["metadata"]["examined"], 1051050);
  std::int64_t sum = 0;
  for (const auto& item : doc["metadata"].items()) {
    if (item.key() != "examined") sum += item.value().get<std::int64_t>();
  }
  EXPECT_EQ(sum, 1051050);
  ASSERT_EQ(doc["games"].size(), games);
  const std::vector<std::string> record_keys = {
      "numbers",           "final_index", "lunar_score",   "lunar_occurrence",
      "first_step",        "second_step", "third_step",    "odd_quantity",
      "repeated_quantity", "rule_11_22",  "force",         "force_percentage",
      "group_sum",         "quadrants",   "stayed",        "exited",
      "entered",           "phase",       "sidereal_name", "sidereal_hour",
      "details",           "cells"};
  for (std::size_t i = 0; i < games; ++i) {
    const Json& game = doc["games"][i];
    std::vector<std::string> keys;
    for (const auto& item : game.items()) keys.push_back(item.key());
    ASSERT_EQ(keys, record_keys);
    EXPECT_EQ(game["cells"].get<std::vector<std::string>>(), split(lines[i + 1], '\t'));
    EXPECT_EQ(two_decimals(game["final_index"].get<double>()), game["cells"][1]);
    EXPECT_EQ(game["details"].begin().key(), "Força de entrada");
    EXPECT_EQ(game["quadrants"].size(), 5u);
  }

  // The suggested next event, and the default ticks of the force list.
  const Json& configuration = doc["configuration"];
  EXPECT_EQ(configuration["event_number"], 31);
  EXPECT_EQ(configuration["event_date"], "2004-04-20");
  EXPECT_EQ(configuration["result_quantity"], 50);
  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  EXPECT_EQ(configuration["accepted_forces"].get<std::vector<int>>(),
            default_ticked_forces(*snapshot.stats));

  const Outcome details = run({"generate", BASE, "--details", "1"});
  ASSERT_EQ(details.status, 0) << details.err;
  const std::vector<std::string> detail_lines = lines_of(details.out);
  ASSERT_EQ(detail_lines.size(), 32u);
  EXPECT_EQ(detail_lines[0], "EVENTO GERADO");
  EXPECT_EQ(detail_lines[2], split(lines[1], '\t')[8]);
  EXPECT_EQ(detail_lines[4], "Índice final: " + split(lines[1], '\t')[1]);
}

TEST_F(Cli, GenerateGivesTheSameOutputOnAnyNumberOfThreads) {
  const Outcome all = run({"generate", BASE, "--json", "--quantity", "40"});
  ASSERT_EQ(all.status, 0) << all.err;
  for (const char* threads : {"1", "3"}) {
    const Outcome some =
        run({"generate", BASE, "--json", "--quantity", "40", "--threads", threads});
    EXPECT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(some.out, all.out) << threads;
  }
}

TEST_F(Cli, GenerateJsonDoublesReadBackToTheSameBits) {
  const Outcome o = run({"generate", BASE, "--json", "--quantity", "5"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json doc = Json::parse(o.out);
  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  ConfigurationForm texts;
  texts.future_number = "31";
  texts.future_date = "2004-04-20";
  texts.result_quantity = "5";
  texts.ticked_forces = default_ticked_forces(*snapshot.stats);
  const GenerationResult result = run_generation(texts.read(), *snapshot.stats);
  ASSERT_EQ(doc["games"].size(), result.records.size());
  for (std::size_t i = 0; i < result.records.size(); ++i) {
    const ScoreRecord& r = result.records[i];
    const Json& g = doc["games"][i];
    EXPECT_EQ(g["numbers"].get<std::vector<int>>(),
              std::vector<int>(r.numbers.begin(), r.numbers.end()));
    EXPECT_EQ(g["final_index"].get<double>(), r.final_index);
    // Each double in its shortest round-trip form.
    EXPECT_NE(o.out.find("\"final_index\": " + shortest_decimal(r.final_index) + ",\n"),
              std::string::npos);
    EXPECT_NE(o.out.find("\"third_step\": " + shortest_decimal(r.third_step) + ",\n"),
              std::string::npos);
    EXPECT_EQ(g["lunar_score"].get<double>(), r.lunar_score);
    EXPECT_EQ(g["lunar_occurrence"].get<double>(), r.lunar_occurrence);
    EXPECT_EQ(g["third_step"].get<double>(), r.third_step);
    EXPECT_EQ(g["force_percentage"].get<double>(), r.force_percentage);
    EXPECT_EQ(g["sidereal_hour"].get<double>(), r.sidereal_hour);
    for (std::size_t d = 0; d < DETAIL_LABELS.size(); ++d) {
      EXPECT_EQ(g["details"][std::string(DETAIL_LABELS[d])].get<double>(), r.details[d]);
    }
  }
}

TEST_F(Cli, GenerateOptionsReachTheConfiguration) {
  const Outcome o = run({"generate",
                         BASE,
                         "--json",
                         "--number",
                         "100",
                         "--date",
                         "20240105",
                         "--quantity",
                         "7000",
                         "--odd",
                         "8",
                         "--repeated",
                         "10",
                         "--quadrant",
                         "Quadrante 1=Quadrante completo",
                         "--quadrant",
                         "q3=exata:2",
                         "--quadrant",
                         "Quadrante 5=Quantidade exata",
                         "--lunar",
                         "cheia",
                         "--lunar-mode",
                         "Filtrar obrigatoriamente",
                         "--lunar-minimum",
                         "12.5",
                         "--rule",
                         "Somente 11",
                         "--steps",
                         "31",
                         "--forces",
                         "9, 1"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json c = Json::parse(o.out)["configuration"];
  EXPECT_EQ(c["event_number"], 100);
  EXPECT_EQ(c["event_date"], "2024-01-05");
  EXPECT_EQ(c["result_quantity"], 5000);
  EXPECT_EQ(c["exact_odd"], 8);
  EXPECT_EQ(c["exact_repeated"], 10);
  const Json quadrants = Json::parse(R"({
      "Quadrante 1": {"mode": "Quadrante completo", "value": 0},
      "Quadrante 2": {"mode": "Livre", "value": 0},
      "Quadrante 3": {"mode": "Quantidade exata", "value": 2},
      "Quadrante 4": {"mode": "Livre", "value": 0},
      "Quadrante 5": {"mode": "Quantidade exata", "value": 3}})");
  EXPECT_EQ(c["quadrants"], quadrants);
  EXPECT_EQ(c["rule_11_22"], "Somente 11");
  EXPECT_EQ(c["accepted_forces"], Json::parse("[1, 9]"));
  EXPECT_EQ(c["active_steps"], Json::parse(R"({"first": true, "second": false, "third": true})"));
  EXPECT_EQ(c["lunar_enabled"], true);
  EXPECT_EQ(c["lunar_phase"], "Lua Cheia");
  EXPECT_EQ(c["lunar_mode"], "Filtrar obrigatoriamente");
  EXPECT_EQ(c["lunar_minimum"], 12.5);

  const Outcome off = run({"generate", BASE, "--json", "--lunar", "Desativada", "--steps", ""});
  ASSERT_EQ(off.status, 0) << off.err;
  const Json d = Json::parse(off.out)["configuration"];
  EXPECT_EQ(d["lunar_enabled"], false);
  EXPECT_EQ(d["lunar_phase"], "Desativada");
  EXPECT_EQ(d["active_steps"], Json::parse(R"({"first": false, "second": false, "third": false})"));
}

TEST_F(Cli, GenerateRefusesBadValuesWithTheTabsMessages) {
  const Refusal cases[] = {
      {{"--date", "2024-13-01"}, "A data futura deve estar no formato AAAA-MM-DD.\n"},
      {{"--date", "9999-01-01"},
       "O campo Data futura traz 9999-01-01: informe uma data entre os anos 1900 e 2999.\n"},
      {{"--quantity", "0"}, "A quantidade final deve ser maior que zero.\n"},
      {{"--quantity", "0", "--forces", ""}, "A quantidade final deve ser maior que zero.\n"},
      {{"--forces", ""}, "Selecione pelo menos uma força global.\n"},
      {{"--quadrant", "Quadrante 2=Quantidade exata:6", "--quadrant", "Quadrante 4=exata:9"},
       "A quantidade de Quadrante 2 deve estar entre 0 e 5.\n"},
      {{"--lunar-minimum", "100.5", "--lunar", "off"},
       "A nota lunar mínima deve estar entre 0 e 100.\n"},
      {{"--quantity", "muitos"},
       "Quantidade final apresentada: não foi possível ler \"muitos\" como número inteiro.\n"},
      {{"--number", "próximo"},
       "Número do concurso futuro: não foi possível ler \"próximo\" como número inteiro.\n"},
      {{"--lunar", "Lua Cheya"}, "Valor desconhecido para a fase lunar: \"Lua Cheya\"."},
      {{"--rule", "Só 11"}, "Valor desconhecido para a regra 11–22: \"Só 11\"."},
      {{"--lunar-mode", "filtro"}, "Valor desconhecido para o modo lunar"},
      {{"--quadrant", "Quadrante 6=livre"}, "Valor desconhecido para o quadrante"},
      {{"--quadrant", "Quadrante 1"}, "Use --quadrant"},
      {{"--odd", "5"}, "Valor desconhecido para ímpares: \"5\"."},
      {{"--repeated", "11"}, "Valor desconhecido para repetidas: \"11\"."},
      {{"--steps", "124"}, "Etapas inválidas: \"124\"."},
      {{"--forces", "1,10"}, "A força global \"10\" não está na lista da base."},
      {{"--details", "0"}, "O jogo 0 não existe"},
      {{"--details", "1", "--json"}, "As opções --json e --details não podem ser usadas juntas."},
      {{"--threads", "0"}, "O número de threads deve estar entre 1 e 1024.\n"},
  };
  expect_refused("generate", cases);
  // A save over a folder fails in the system's own words, naming the folder.
  const Outcome folder = run({"generate", BASE, "--save", dir_.string()});
  EXPECT_EQ(folder.status, 2);
  EXPECT_TRUE(folder.err.ends_with(": " + dir_.string() + "\n")) << folder.err;
}

// The walk of the command line is the core's walk with the same filters: the whole document
// reads back to what the core gives, and the text form is its lines.
TEST_F(Cli, BacktestIsTheCoresWalkInTextAndJson) {
  const std::vector<std::string> filters = {
      "--from", "20",       "--to",  "27",      "--quantity", "200",       "--odd",
      "8",      "--forces", "1,3,6", "--lunar", "cheia",      "--threads", "3"};
  WalkSettings settings;
  settings.form.result_quantity = "200";
  settings.form.exact_odd = "8";
  settings.form.lunar_selection = "Lua Cheia";
  settings.forces = std::vector<int>{1, 3, 6};
  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  const WalkResult walk = *walk_history(snapshot.stats->events, {{}, 20, 27}, settings);
  ASSERT_EQ(walk.draws.size(), 8u);

  std::vector<std::string> args = {"backtest", BASE, "--json"};
  args.insert(args.end(), filters.begin(), filters.end());
  const Outcome json = run(args);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.err, "");  // no progress when the error output is no terminal
  const Json document = Json::parse(json.out);
  EXPECT_EQ(document, cli::walk_json(walk));
  const Json& first = document["draws"][0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"event_number", "event_date", "passed", "eliminated_by",
                                            "rank", "approved", "percentile", "top_hits",
                                            "best_hits", "kept", "pass_share"}));
  EXPECT_EQ(first["event_number"], 20);

  args.erase(args.begin() + 2);
  const Outcome text = run(args);
  ASSERT_EQ(text.status, 0) << text.err;
  std::string expected;
  for (const DrawOutcome& d : walk.draws) expected += draw_line(d) + "\n";
  expected += "\n";
  for (const std::string& line : summary_lines(walk.summary)) expected += line + "\n";
  expected += "\n" + std::string(READING_GUIDE) + "\n";
  EXPECT_EQ(text.out, expected);
}

TEST_F(Cli, BacktestDefaultsToTheLastHundredWithEachHistorysForces) {
  const Outcome o = run({"backtest", DEZAMAR_SAMPLE_BASE, "--json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Json document = Json::parse(o.out);
  const Json& draws = document["draws"];
  ASSERT_EQ(draws.size(), 100u);
  EXPECT_EQ(draws.back()["event_number"], 3822);
  EXPECT_EQ(draws.front()["event_number"], 3723);
  EXPECT_EQ(document["summary"]["draws"], 100);
  EXPECT_EQ(document["chance"]["games"], 3268760);
  EXPECT_EQ(document["chance"]["expected_percentile"], 50.0);
}

TEST_F(Cli, BacktestRefusesBadRangesAndOptions) {
  const Refusal cases[] = {
      {{"--last", "0"}, "A quantidade de concursos a validar deve ser maior que zero.\n"},
      {{"--last", "5", "--from", "10"}, "Use --last K ou --from N --to M, não os dois.\n"},
      {{"--from", "12", "--to", "11"},
       "O concurso inicial deve ser menor ou igual ao concurso final.\n"},
      {{"--from", "1", "--to", "2"},
       "Nenhum concurso entre 1 e 2 tem dois concursos antes dele na base.\n"},
      {{"--last", "dez"}, "Não foi possível ler \"dez\""},
      {{"--threads", "0"}, "O número de threads deve estar entre 1 e 1024.\n"},
      {{"--date", "2024-01-01"}, "Opção desconhecida: --date.\n"},
      {{"--forces", ""}, "Selecione pelo menos uma força global.\n"},
      {{"--quadrant", "q2=exata:6"}, "A quantidade de Quadrante 2 deve estar entre 0 e 5.\n"},
  };
  expect_refused("backtest", cases);
  const Outcome missing = run({"backtest", (dir_ / "nada.txt").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("Não foi possível ler o arquivo TXT atualizado:\n", 0), 0u);
}

TEST_F(Cli, GenerateReadsAFilterFileAndTheOptionsGoOverIt) {
  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  const std::vector<int> forces = default_ticked_forces(*snapshot.stats);
  ASSERT_GE(forces.size(), 2u);
  // The filters as the window saves them, with a force the base does not have.
  ConfigurationForm texts;
  texts.result_quantity = "7";
  texts.exact_odd = "8";
  texts.exact_repeat = "10";
  texts.quadrant_modes[2] = "Quantidade exata";
  texts.quadrant_values[2] = "2";
  texts.lunar_selection = "Lua Minguante";
  texts.lunar_mode = "Filtrar obrigatoriamente";
  texts.lunar_minimum = "20.5";
  texts.rule_11_22 = "Nenhum dos dois";
  texts.step_2 = false;
  texts.ticked_forces = {forces[0], forces[1], 10};
  const fs::path file = dir_ / "filtros.json";
  save_filter_file(file, texts.filters_to_save(), {});

  // What the tab would run after opening the file: the forces of the base only.
  const NextEvent next = next_event_suggestion(*snapshot.stats);
  texts.future_number = std::to_string(next.number);
  texts.future_date = next.date;
  texts.ticked_forces = {forces[0], forces[1]};
  const Outcome o = run({"generate", BASE, "--json", "--filters", file.string()});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(Json::parse(o.out)["configuration"], cli::configuration_json(texts.read()));
  EXPECT_EQ(o.err,
            "A força global 10 do arquivo de filtros não existe na base carregada e foi "
            "desmarcada.\n");

  const Outcome over = run({"generate", BASE, "--json", "--filters", file.string(), "--odd", "7",
                            "--quadrant", "q3=livre", "--forces", std::to_string(forces[0])});
  ASSERT_EQ(over.status, 0) << over.err;
  EXPECT_EQ(over.err, "");  // the file's forces are not used, so none is dropped
  texts.exact_odd = "7";
  texts.quadrant_modes[2] = "Livre";
  texts.ticked_forces = {forces[0]};
  EXPECT_EQ(Json::parse(over.out)["configuration"], cli::configuration_json(texts.read()));

  // A file of version 2: ranges, "Livre" and filters of the numbers come back as the window
  // holds them, and the options go over them as over the others.
  texts.exact_odd = "6-9";
  texts.exact_repeat = "Livre";
  texts.filters.primes = "4-6";
  texts.filters.sum = "170 a 220";
  texts.filters.fixed = "13 1";
  save_filter_file(file, texts.filters_to_save(), {});
  ASSERT_EQ(Json::parse(test::read_text(file))["format_version"], 2);
  const Outcome ranged = run({"generate", BASE, "--json", "--filters", file.string()});
  ASSERT_EQ(ranged.status, 0) << ranged.err;
  EXPECT_EQ(Json::parse(ranged.out)["configuration"], cli::configuration_json(texts.read()));
  EXPECT_EQ(Json::parse(ranged.out)["configuration"]["exact_odd"], "6–9");
  const Outcome narrowed =
      run({"generate", BASE, "--json", "--filters", file.string(), "--repeated", "8-10"});
  ASSERT_EQ(narrowed.status, 0) << narrowed.err;
  texts.exact_repeat = "8-10";
  EXPECT_EQ(Json::parse(narrowed.out)["configuration"], cli::configuration_json(texts.read()));

  test::write_text(file, "{\"format_version\": 3}");
  const Outcome bad = run({"generate", BASE, "--filters", file.string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "O arquivo de filtros é inválido:\n" + file.string() +
                "\nVersão de formato não suportada: 3 (este programa lê as versões 1 e 2).\n");
}

TEST_F(Cli, CheckGamesAgainstTheLastDrawOneDrawAndARange) {
  const fs::path games = dir_ / "jogos.txt";
  std::ofstream(games) << "01 02 03 04 06 07 08 11 14 17 19 20 21 22 23\n"  // draw 30 itself
                       << "isto não é um jogo\n"
                       << "02 03 05 06 09 10 11 13 14 16 18 20 23 24 25\n";  // draw 1
  const BaseSnapshot snapshot = read_base_snapshot(BASE);
  const auto& events = snapshot.stats->events;

  const Outcome last = run({"check-games", BASE, games.string(), "--json"});
  ASSERT_EQ(last.status, 0) << last.err;
  const Json doc = Json::parse(last.out);
  EXPECT_EQ(doc["draws"], Json::parse(R"([{"event_number": 30, "event_date": "2004-04-19",
      "numbers": [1, 2, 3, 4, 6, 7, 8, 11, 14, 17, 19, 20, 21, 22, 23]}])"));
  ASSERT_EQ(doc["games"].size(), 2u);
  EXPECT_EQ(doc["games"][0]["line"], 1);
  EXPECT_EQ(doc["games"][0]["hits"], Json::parse("[15]"));
  EXPECT_EQ(doc["games"][1]["line"], 3);
  EXPECT_EQ(doc["totals"], Json::parse(R"({"11": 0, "12": 0, "13": 0, "14": 0, "15": 1})"));
  EXPECT_EQ(doc["invalid_lines"], Json::parse(R"([{"line": 2, "reason": "não tem dezenas"}])"));

  const Outcome range = run({"check-games", BASE, games.string(), "--from", "1", "--to", "4"});
  ASSERT_EQ(range.status, 0) << range.err;
  const std::vector<std::string> lines = lines_of(range.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Linha\tDezenas\t1\t2\t3\t4");
  const GamesCheck check =
      check_games(parse_games_text(test::read_text(games)), select_draws(events, {1, 4}));
  EXPECT_EQ(lines[2].rfind("3\t02 03 05 06 09 10 11 13 14 16 18 20 23 24 25\t15\t", 0), 0u);
  EXPECT_EQ(lines[3], "Linha 2 ignorada: não tem dezenas.");
  EXPECT_EQ(lines[4], games_check_summary(check));

  const Outcome one = run({"check-games", BASE, games.string(), "--draw", "1", "--json"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Json::parse(one.out)["games"][1]["hits"], Json::parse("[15]"));

  const struct {
    std::vector<std::string> options;
    std::string message;
  } errors[] = {
      {{"--draw", "99"}, "O concurso 99 não está na base.\n"},
      {{"--from", "0", "--to", "3"}, "O concurso 0 não está na base.\n"},
      {{"--draw", "2", "--from", "1", "--to", "3"}, "Use --draw N ou --from N --to M"},
      {{"--from", "1"}, "As opções --from e --to vão juntas"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.message);
    std::vector<std::string> args = {"check-games", BASE, games.string()};
    args.insert(args.end(), e.options.begin(), e.options.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind(e.message, 0), 0u) << o.err;
  }
  EXPECT_EQ(run({"check-games", BASE, (dir_ / "sumiu.txt").string()}).status, 2);
}

TEST_F(Cli, GenerateNeverSavesOverTheBase) {
  const fs::path base = copy_fixture("cli_base.txt");
  const std::string history = test::read_text(base);
  for (const char* option : {"--save", "--csv"}) {
    SCOPED_TRACE(option);
    const Outcome o = run({"generate", base.string(), "--quantity", "5", option, base.string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "Este arquivo é a base de eventos; escolha outro nome.\n");
    EXPECT_EQ(test::read_text(base), history);
  }
}

TEST_F(Cli, GenerateCsvWritesTheTableForASpreadsheet) {
  const fs::path csv = dir_ / "jogos.csv";
  const Outcome o = run({"generate", BASE, "--quantity", "5", "--csv", csv.string()});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string text = test::read_text(csv);
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::string> rows = split(text.substr(3), '\n');
  const std::vector<std::string> table = lines_of(o.out);
  ASSERT_EQ(rows.size(), table.size() + 1);  // the headings, the games, and the final CR LF
  std::vector<std::string> headings = split(rows[0].substr(0, rows[0].size() - 1), ';');
  ASSERT_EQ(headings.size(), 15u);
  EXPECT_EQ(headings[1], "Índice final");
  for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
    std::string expected = table[i];
    std::replace(expected.begin(), expected.end(), '\t', ';');
    const std::vector<std::string> cells = split(table[i], '\t');
    const std::vector<std::string> csv_cells = split(rows[i].substr(0, rows[i].size() - 1), ';');
    ASSERT_EQ(csv_cells.size(), 15u);
    for (std::size_t c = 0; c < 15; ++c) {
      std::string cell = cells[c];
      if (c == 1 || c == 2 || (c >= 4 && c <= 7)) std::replace(cell.begin(), cell.end(), '.', ',');
      EXPECT_EQ(csv_cells[c], cell);
    }
  }
}

}  // namespace
}  // namespace dezamar
