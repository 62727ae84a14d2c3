// Filter files: the tab's filters read by the run's rules, written, read back and checked, and
// the forces a base no longer has.
#include "generation/filter_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

using test::error_text;

// Texts that differ from the tab's defaults in every filter.
ConfigurationForm changed_texts() {
  ConfigurationForm t;
  t.future_number = "3001";
  t.future_date = "2024-01-20";
  t.result_quantity = "120";
  // 8 odd and 10 repeated are both among the choices version 1 can store, so these texts are saved
  // as version 1 until a test changes them.
  t.exact_odd = "8";
  t.exact_repeat = "10";
  t.quadrant_modes = {"Quadrante completo", "Quantidade exata", "Livre", "Quantidade exata",
                      "Livre"};
  // The first, third and fifth values belong to quadrants that ignore them; they are there to show
  // what saving does with ignored values.
  t.quadrant_values = {"5", "2", "4", "0", "3"};
  t.lunar_selection = "Lua Cheia";
  t.lunar_mode = "Filtrar obrigatoriamente";
  // An exact binary fraction, so writing it as text and reading it back loses nothing.
  t.lunar_minimum = "37.25";
  t.rule_11_22 = "Pelo menos um";
  t.step_1 = false;
  t.step_3 = false;
  // Out of order, to show that the saved list comes out sorted.
  t.ticked_forces = {9, 2, 22};
  return t;
}

TEST(FilterFile, RangesAndTheFiltersOfTheNumbersMakeAVersion2File) {
  ConfigurationForm texts = changed_texts();
  // Typed with a hyphen; the file holds the normal form with an en dash. The sum below, typed as
  // "180 a 210", ends up as "180–210" in the same way.
  texts.exact_odd = "6-9";
  texts.exact_repeat = "Livre";
  texts.filters.primes = "4-6";
  texts.filters.sum = "180 a 210";
  texts.filters.columns[2] = "2";
  texts.filters.fixed = "13 1";
  texts.filters.excluded = "25";
  const Filters filters = texts.filters_to_save();
  const std::string text = filter_file_text(filters);
  // rfind with position 0 can match only at the start, so this tests the beginning of the file,
  // including the order of the members.
  EXPECT_EQ(text.rfind("{\n  \"format_version\": 2,\n  \"result_quantity\": 120,\n  \"exact_odd\": "
                       "\"6–9\",\n  \"exact_repeated\": \"Livre\",\n",
                       0),
            0u)
      << text;
  // "13 1" is written in ascending order.
  EXPECT_NE(text.find("  \"filters\": {\n    \"fixed\": [\n      1,\n      13\n    ],\n"),
            std::string::npos)
      << text;
  // A filter left unset is written as null and not left out.
  EXPECT_NE(text.find("\"primes\": \"4–6\",\n    \"fibonacci\": null,"), std::string::npos);
  EXPECT_EQ(parse_filter_file(text), filters);

  ConfigurationForm opened;
  // Filters carry no future event, so it is copied by hand; otherwise the two read() results could
  // not be equal.
  opened.future_number = texts.future_number;
  opened.future_date = texts.future_date;
  opened.apply(filters, {2, 9, 22});
  EXPECT_EQ(opened.filters.sum, "180–210");
  EXPECT_EQ(opened.read(), texts.read());

  // A filter the run refuses is refused in the file too, with the run's message.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    // Replaces the first match. A piece that is not in the text makes find return npos, and
    // replace then throws, so a wrong case cannot pass unnoticed.
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  EXPECT_EQ(error_text([&] { parse_filter_file(replaced("\"4–6\"", "\"6-4\"")); }),
            "Primos: o início da faixa (6) é maior que o fim (4).");
  // The first "Livre" in the file is the one of exact_repeated, which is written before the
  // quadrants. The message is the one for version 2, which allows ranges.
  EXPECT_EQ(error_text([&] { parse_filter_file(replaced("\"Livre\"", "\"16\"")); }),
            "O membro \"exact_repeated\" deve ser 7, 8, 9 ou 10, uma faixa de 0 a 15 (\"6–9\") ou "
            "\"Livre\".");
}

// An exact count that version 1 does not hold (typed in the range entry) goes as version 2, and
// the run reads the opened file as it read the form.
TEST(FilterFile, ACountBeyondVersion1sChoicesIsWrittenAsVersion2) {
  ConfigurationForm texts = changed_texts();
  // Version 1 allows 6 to 9 odd and 7 to 10 repeated, so both 5 and 15 fall outside it.
  texts.exact_odd = "5";
  texts.exact_repeat = "15";
  const std::string text = filter_file_text(texts.filters_to_save());
  // Version 2 writes the counts as quoted text, where version 1 writes plain numbers.
  EXPECT_EQ(text.rfind("{\n  \"format_version\": 2,\n  \"result_quantity\": 120,\n  \"exact_odd\": "
                       "\"5\",\n  \"exact_repeated\": \"15\",\n",
                       0),
            0u)
      << text;
  ConfigurationForm opened;
  opened.future_number = texts.future_number;
  opened.future_date = texts.future_date;
  opened.apply(parse_filter_file(text), {2, 9, 22});
  EXPECT_EQ(opened.read(), texts.read());
}

TEST(FilterFile, TheTabsFiltersComeBackAsTheRunReadsThem) {
  const ConfigurationForm texts = changed_texts();
  const Filters filters = texts.filters_to_save();
  EXPECT_EQ(filters.result_quantity, 120);
  EXPECT_EQ(filters.quadrants[1], (QuadrantRule{"Quantidade exata", 2}));
  EXPECT_EQ(filters.quadrants[2], (QuadrantRule{"Livre", 4}));  // ignored, kept for the spinbox
  EXPECT_EQ(filters.lunar_selection, "Lua Cheia");
  // Ticked as 9, 2, 22 and saved in ascending order.
  EXPECT_EQ(filters.accepted_forces, (std::vector<int>{2, 9, 22}));

  const std::string text = filter_file_text(filters);
  EXPECT_EQ(text.rfind("{\n  \"format_version\": 1,\n  \"result_quantity\": 120,\n", 0), 0u)
      << text;
  EXPECT_EQ(parse_filter_file(text), filters);

  // Opened into texts of other filters, the run reads what it read before; the future event
  // stays as it was.
  ConfigurationForm opened;
  opened.future_number = texts.future_number;
  opened.future_date = texts.future_date;
  // apply() returns the forces it had to drop. The base given here has the three saved ones, so
  // nothing is dropped.
  EXPECT_TRUE(opened.apply(filters, {2, 9, 22}).empty());
  EXPECT_EQ(opened.future_number, "3001");
  EXPECT_EQ(opened.read(), texts.read());
}

// Saving applies the run's checks to the filters but not to the future event, which is not part of
// the file.
TEST(FilterFile, SavingRefusesWhatTheRunRefusesAndNeedsNoFutureEvent) {
  struct Case {
    const char* name;
    void (*change)(ConfigurationForm&);
    std::string message;  // empty: saved
  } cases[] = {
      {"no future event", [](ConfigurationForm& t) { t.future_date = t.future_number = ""; }, ""},
      {"quantity 0", [](ConfigurationForm& t) { t.result_quantity = "0"; },
       "A quantidade final deve ser maior que zero."},
      {"no force", [](ConfigurationForm& t) { t.ticked_forces.clear(); },
       "Selecione pelo menos uma força global."},
      {"exact value 9", [](ConfigurationForm& t) { t.quadrant_values[1] = "9"; },
       "A quantidade de Quadrante 2 deve estar entre 0 e 5."},
      {"minimum 101", [](ConfigurationForm& t) { t.lunar_minimum = "101"; },
       "A nota lunar mínima deve estar entre 0 e 100."},
      {"quantity text", [](ConfigurationForm& t) { t.result_quantity = "abc"; },
       "Quantidade final apresentada: não foi possível ler \"abc\" como número inteiro."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigurationForm texts = changed_texts();
    c.change(texts);
    // error_text returns "(no error)" when nothing is thrown, so an empty message in the table is
    // translated to that.
    EXPECT_EQ(error_text([&] { texts.filters_to_save(); }),
              c.message.empty() ? "(no error)" : c.message);
  }

  // The run's cap, and an ignored value the spinbox could not show, read as the run reads them.
  ConfigurationForm texts = changed_texts();
  texts.result_quantity = "6000";
  // Quadrant 3 is free, so text that is no number becomes 0 and does not stop the save.
  texts.quadrant_values[2] = "muitos";
  const Filters filters = texts.filters_to_save();
  EXPECT_EQ(filters.result_quantity, 5000);
  EXPECT_EQ(filters.quadrants[2], (QuadrantRule{"Livre", 0}));
}

TEST(FilterFile, ForcesTheBaseDoesNotHaveAreDroppedAndNamed) {
  Filters filters = changed_texts().filters_to_save();  // forces 2, 9, 22
  ConfigurationForm texts;
  // Force 22 is missing from the base, so it is returned and left unticked. Forces 1 and 3 exist
  // in the base but not in the file, and stay unticked too.
  EXPECT_EQ(texts.apply(filters, {1, 2, 3, 9}), (std::vector<int>{22}));
  EXPECT_EQ(texts.ticked_forces, (std::vector<int>{2, 9}));
  EXPECT_EQ(dropped_forces_text({22}),
            "A força global 22 do arquivo de filtros não existe na base carregada e foi "
            "desmarcada.");
  // Several forces use the plural sentence, with commas and an "e" before the last number.
  EXPECT_EQ(dropped_forces_text({4, 10, 22}),
            "As forças globais 4, 10 e 22 do arquivo de filtros não existem na base carregada e "
            "foram desmarcadas.");
}

TEST(FilterFile, ABadFileIsRefusedWithWhatIsWrong) {
  // Saved from changed_texts() with plain counts, so it is a version 1 file, and the cases below
  // meet the version 1 messages unless they change that member.
  const std::string good = filter_file_text(changed_texts().filters_to_save());
  // Each case replaces one piece of the good file.
  struct Case {
    // A case whose piece is the whole good text replaces the entire content. The truncated object
    // there has 21 bytes, so its error is reported at byte 22, just past the end.
    std::string from;
    std::string to;
    std::string message;
  } cases[] = {
      {good, "", "O conteúdo não é JSON válido (erro no byte 1)."},
      {good, "{\"format_version\": 1,", "O conteúdo não é JSON válido (erro no byte 22)."},
      {good, "[1, 2]", "O conteúdo deve ser um objeto JSON."},
      {"\"format_version\": 1,", "",
       "Falta o membro \"format_version\": não é um arquivo de filtros."},
      {"\"format_version\": 1", "\"format_version\": 3",
       "Versão de formato não suportada: 3 (este programa lê as versões 1 e 2)."},
      {"\"format_version\": 1", "\"format_version\": 2", "Falta o membro \"filters\"."},
      {"\"format_version\": 1", "\"format_version\": \"1\"",
       "Versão de formato não suportada: \"1\" (este programa lê as versões 1 e 2)."},
      {"\"exact_odd\": 8,", "", "Falta o membro \"exact_odd\"."},
      {"\"exact_odd\": 8", "\"exact_odd\": 8, \"exact_even\": 7",
       "Membro desconhecido: \"exact_even\"."},
      {"\"exact_odd\": 8", "\"exact_odd\": 5", "O membro \"exact_odd\" deve ser 6, 7, 8 ou 9."},
      {"\"exact_odd\": 8", "\"exact_odd\": 8.0", "O membro \"exact_odd\" deve ser 6, 7, 8 ou 9."},
      {"\"exact_repeated\": 10", "\"exact_repeated\": 11",
       "O membro \"exact_repeated\" deve ser 7, 8, 9 ou 10."},
      {"\"result_quantity\": 120", "\"result_quantity\": 0",
       "O membro \"result_quantity\" deve ser um número inteiro de 1 a 5000."},
      {"\"result_quantity\": 120", "\"result_quantity\": 18446744073709551615",
       "O membro \"result_quantity\" deve ser um número inteiro de 1 a 5000."},
      {"\"result_quantity\": 120", "\"result_quantity\": \"120\"",
       "O membro \"result_quantity\" deve ser um número inteiro de 1 a 5000."},
      {"\"Quadrante 5\"", "\"Quadrante 6\"",
       "Membro desconhecido em \"quadrants\": \"Quadrante 6\"."},
      {"\"mode\": \"Quantidade exata\",\n      \"value\": 2", "\"mode\": \"Quantidade exata\"",
       "Falta o membro \"quadrants.Quadrante 2.value\"."},
      {"\"value\": 2", "\"value\": 6",
       "O membro \"quadrants.Quadrante 2.value\" deve ser um número inteiro de 0 a 5."},
      {"\"mode\": \"Livre\"", "\"mode\": \"livre\"",
       "O membro \"quadrants.Quadrante 3.mode\" deve ser um destes textos: \"Livre\", "
       "\"Quantidade exata\", \"Quadrante completo\"."},
      {"\"Lua Cheia\"", "\"Lua Azul\"", "O membro \"lunar_selection\" deve ser um destes textos"},
      {"\"Filtrar obrigatoriamente\"", "null", "O membro \"lunar_mode\" deve ser um destes textos"},
      {"\"lunar_minimum\": 37.25", "\"lunar_minimum\": 100.5",
       "O membro \"lunar_minimum\" deve ser um número de 0 a 100."},
      {"\"Pelo menos um\"", "\"Ambos\"", "O membro \"rule_11_22\" deve ser um destes textos"},
      {"\"first\": false", "\"first\": 0",
       "O membro \"active_steps.first\" deve ser true ou false."},
      {"\"active_steps\": {", "\"active_steps\": [], \"x\": {", "Membro desconhecido: \"x\"."},
      {"[\n    2,\n    9,\n    22\n  ]", "[]",
       "O membro \"accepted_forces\" deve ser uma lista não vazia de forças globais"},
      {"[\n    2,\n    9,\n    22\n  ]", "[2, 2]",
       "O membro \"accepted_forces\" deve ser uma lista não vazia de forças globais"},
      {"[\n    2,\n    9,\n    22\n  ]", "[2, 23]",
       "O membro \"accepted_forces\" deve ser uma lista não vazia de forças globais"},
      // Nesting deep enough to exhaust the stack of a recursive reader is refused first.
      {"\"format_version\": 1", "\"format_version\": 1, \"x\": " + std::string(100000, '['),
       "O conteúdo aninha listas ou objetos além de 32 níveis (byte "},
      {"\"lunar_minimum\": 37.25", "\"lunar_minimum\": 1e400",
       "O conteúdo tem um número grande demais para ser lido."},
      {good, good + std::string(1, '\0') + "lixo", "O conteúdo tem um byte nulo (byte "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string text = good;
    // The first match decides which member is spoiled: "mode": "Livre" first occurs in Quadrante
    // 3, because the two quadrants before it have other modes.
    const auto at = text.find(c.from);
    // Without this a piece that no longer occurs in the file would make the replace below throw an
    // unrelated exception.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::string message = error_text([&] { parse_filter_file(text); });
    // Compared as a prefix, so a case may leave out the tail of a long message, such as a list of
    // allowed texts or a byte position.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

TEST(FilterFile, OnDiskTheMessageNamesTheFile) {
  test::TempDir dir;
  const auto path = dir.path() / "filtros.json";
  const Filters filters = changed_texts().filters_to_save();
  save_filter_file(path, filters, {});
  EXPECT_EQ(read_filter_file(path), filters);

  // Saved again by an editor as "Unicode".
  test::write_text(path, test::utf16_bytes(test::read_text(path), true, true));
  EXPECT_EQ(read_filter_file(path), filters);

  test::write_text(path, "{}");
  // The message about the content is the same as for a text in memory; reading from disk puts a
  // heading and the path in front of it.
  EXPECT_EQ(error_text([&] { read_filter_file(path); }),
            "O arquivo de filtros é inválido:\n" + path.string() +
                "\nFalta o membro \"format_version\": não é um arquivo de filtros.");
  // A missing file has its own message and is not reported as an invalid one.
  EXPECT_EQ(error_text([&] { read_filter_file(dir.path() / "nenhum.json"); }),
            "O arquivo de filtros não foi encontrado:\n" + (dir.path() / "nenhum.json").string());
}

}  // namespace
}  // namespace dezamar
