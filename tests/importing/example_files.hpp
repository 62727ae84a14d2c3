#pragma once

// The example files of data/exemplos/, as the README's examples use them: the results of the two
// draws after the sample base, as a workbook and as a CSV text in the usual layout of a results
// sheet (number, date, the 15 numbers, then prize and city columns that the import ignores), a
// games file and a filter file. Written by scripts/make-examples.sh; a test checks that the
// folder holds exactly these bytes. Every figure besides the draws is made up.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "generation/filter_file.hpp"
#include "importing/xlsx_writer.hpp"

namespace dezamar::examples {

using Files = std::vector<std::pair<std::string, std::string>>;

struct ExampleDraw {
  int number;
  std::chrono::year_month_day date;
  std::vector<int> numbers;
  // The columns after the numbers, as texts of the CSV; the workbook keeps the numbers as
  // numbers.
  int winners_15;
  const char* cities;
  double prizes[5];  // 15, 14, 13, 12 and 11 hits
  int winners[4];    // 14, 13, 12 and 11 hits
  double collected;
  double estimate;
};

inline const std::vector<ExampleDraw>& example_draws() {
  using namespace std::chrono;
  static const std::vector<ExampleDraw> draws = {
      {3823,
       2026y / November / 6,
       {1, 2, 3, 5, 7, 9, 10, 12, 14, 15, 18, 19, 21, 23, 25},
       1,
       "CIDADE A/UF",
       {1520334.17, 1873.55, 30.00, 12.00, 6.00},
       {312, 10877, 131024, 702118},
       27412883.50,
       1800000.00},
      {3824,
       2026y / November / 7,
       {2, 3, 4, 5, 6, 8, 10, 11, 13, 14, 16, 19, 20, 22, 24},
       0,
       "",
       {0.00, 2310.40, 30.00, 12.00, 6.00},
       {204, 9116, 118437, 664502},
       25990417.00,
       4000000.00},
  };
  return draws;
}

inline const std::vector<std::string>& example_header() {
  static const std::vector<std::string> header = [] {
    std::vector<std::string> h = {"Concurso", "Data Sorteio"};
    for (int k = 1; k <= 15; ++k) h.push_back("Bola" + std::to_string(k));
    for (const char* name :
         {"Ganhadores 15 acertos", "Cidade / UF", "Rateio 15 acertos", "Ganhadores 14 acertos",
          "Rateio 14 acertos", "Ganhadores 13 acertos", "Rateio 13 acertos",
          "Ganhadores 12 acertos", "Rateio 12 acertos", "Ganhadores 11 acertos",
          "Rateio 11 acertos", "Arrecadação Total", "Estimativa Prêmio", "Observação"}) {
      h.emplace_back(name);
    }
    return h;
  }();
  return header;
}

// 1234567.5 as "1234567.50" (a workbook's number), or as "1234567,50" (what a spreadsheet in
// Portuguese writes to a CSV).
inline std::string money_text(double value, char decimal_mark) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  out[out.size() - 3] = decimal_mark;
  return out;
}

inline std::string two_digits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// The cells after the 15 numbers, in the header's order; `csv` chooses the money texts.
inline std::vector<std::string> tail_cells(const ExampleDraw& d, bool csv) {
  const auto money = [&](double v) { return money_text(v, csv ? ',' : '.'); };
  return {std::to_string(d.winners_15),
          d.cities,
          money(d.prizes[0]),
          std::to_string(d.winners[0]),
          money(d.prizes[1]),
          std::to_string(d.winners[1]),
          money(d.prizes[2]),
          std::to_string(d.winners[2]),
          money(d.prizes[3]),
          std::to_string(d.winners[3]),
          money(d.prizes[4]),
          money(d.collected),
          money(d.estimate),
          d.winners_15 == 0 ? "Acumulado" : ""};
}

// The CSV a spreadsheet program saves as "CSV UTF-8": a byte-order mark, ";" between cells,
// CR LF line ends, dates as DD/MM/AAAA.
inline std::string results_csv() {
  std::string text = "\xEF\xBB\xBF";
  const auto line = [&](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? ";" : "") + cells[i];
    text += "\r\n";
  };
  line(example_header());
  for (const ExampleDraw& d : example_draws()) {
    std::vector<std::string> cells = {
        std::to_string(d.number), two_digits(static_cast<int>(unsigned(d.date.day()))) + "/" +
                                      two_digits(static_cast<int>(unsigned(d.date.month()))) + "/" +
                                      std::to_string(int(d.date.year()))};
    for (int v : d.numbers) cells.push_back(std::to_string(v));
    for (std::string& cell : tail_cells(d, true)) cells.push_back(std::move(cell));
    line(cells);
  }
  return text;
}

// A workbook of one sheet, "Resultados", as a spreadsheet program saves it: texts in the shared
// strings, numbers as numbers, the date as a day serial shown by a date style.
inline std::string results_xlsx() {
  std::vector<std::string> strings;
  const auto shared = [&](const std::string& text, const std::string& ref) {
    strings.push_back(text);
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(strings.size() - 1) + "</v></c>";
  };
  const auto number = [](const std::string& value, const std::string& ref, int style) {
    return "<c r=\"" + ref + "\" s=\"" + std::to_string(style) + "\"><v>" + value + "</v></c>";
  };
  std::string rows;
  {
    rows += "<row r=\"1\">";
    const auto& header = example_header();
    for (std::size_t c = 0; c < header.size(); ++c)
      rows += shared(header[c], testing_xlsx::column_name(c) + "1");
    rows += "</row>";
  }
  int r = 2;
  for (const ExampleDraw& d : example_draws()) {
    const std::string row = std::to_string(r++);
    rows += "<row r=\"" + row + "\">";
    std::size_t c = 0;
    const auto ref = [&] { return testing_xlsx::column_name(c++) + row; };
    rows += number(std::to_string(d.number), ref(), 0);
    using namespace std::chrono;
    const auto serial = (sys_days(d.date) - sys_days(1899y / December / 30)).count();
    rows += number(std::to_string(serial), ref(), 1);
    for (int v : d.numbers) rows += number(std::to_string(v), ref(), 0);
    const std::vector<std::string> tail = tail_cells(d, false);
    for (std::size_t i = 0; i < tail.size(); ++i) {
      const std::string at = ref();
      if (tail[i].empty()) continue;
      // The city and the note are texts; the rest are counts and amounts of money.
      if (i == 1 || i == tail.size() - 1) {
        rows += shared(tail[i], at);
      } else {
        const bool is_money = i == 2 || i == 4 || i == 6 || i == 8 || i == 10 || i >= 11;
        rows += number(tail[i], at, is_money ? 2 : 0);
      }
    }
    rows += "</row>";
  }
  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string pkg_rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  std::string sst = head + "<sst xmlns=\"" + main_ns + "\" count=\"" +
                    std::to_string(strings.size()) + "\" uniqueCount=\"" +
                    std::to_string(strings.size()) + "\">";
  for (const std::string& s : strings) sst += "<si><t>" + testing_xlsx::escaped(s) + "</t></si>";
  sst += "</sst>";
  const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  return testing_xlsx::zip_bytes(
      {
          {"[Content_Types].xml",
           head +
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
               ct +
               "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
               ct + "worksheet+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + ct +
               "styles+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct +
               "sharedStrings+xml\"/></Types>"},
          {"_rels/.rels", head + "<Relationships xmlns=\"" + pkg_rel_ns +
                              "\"><Relationship Id=\"rId1\" Type=\"" + rel_ns +
                              "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
          {"xl/workbook.xml", head + "<workbook xmlns=\"" + main_ns + "\" xmlns:r=\"" + rel_ns +
                                  "\"><sheets><sheet name=\"Resultados\" sheetId=\"1\" "
                                  "r:id=\"rId1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels",
           head + "<Relationships xmlns=\"" + pkg_rel_ns + "\"><Relationship Id=\"rId1\" Type=\"" +
               rel_ns +
               "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
               rel_ns + "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\"" +
               rel_ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
          // Style 1 shows a day serial as a date (built-in format 14), style 2 an amount of money.
          {"xl/styles.xml",
           head + "<styleSheet xmlns=\"" + main_ns +
               "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
               "formatCode=\"&quot;R$&quot;\\ #,##0.00\"/></numFmts>"
               "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
               "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
               "<borders count=\"1\"><border/></borders>"
               "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs>"
               "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" "
               "applyNumberFormat=\"1\"/>"
               "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>"},
          {"xl/worksheets/sheet1.xml", head + "<worksheet xmlns=\"" + main_ns + "\"><sheetData>" +
                                           rows + "</sheetData></worksheet>"},
          {"xl/sharedStrings.xml", sst},
      },
      true);
}

// A few games as SALVAR JOGOS writes them: one a line, 15 two-digit numbers.
inline std::string games_text() {
  const std::vector<std::vector<int>> games = {
      {1, 2, 3, 5, 7, 9, 10, 12, 14, 15, 18, 19, 21, 23, 24},
      {2, 3, 4, 5, 6, 8, 10, 11, 13, 14, 16, 19, 20, 22, 25},
      {1, 2, 4, 6, 7, 9, 10, 12, 13, 15, 17, 18, 20, 21, 25},
      {3, 4, 5, 7, 8, 10, 11, 12, 14, 16, 17, 19, 21, 23, 24},
      {1, 3, 5, 6, 8, 9, 11, 13, 15, 16, 18, 20, 22, 24, 25},
  };
  std::string text;
  for (const auto& game : games) {
    for (std::size_t i = 0; i < game.size(); ++i) text += (i ? " " : "") + two_digits(game[i]);
    text += "\n";
  }
  return text;
}

// The filters of a typical run, as "Salvar filtros…" writes them.
inline std::string filters_text() {
  ConfigurationForm texts;
  texts.result_quantity = "20";
  texts.exact_odd = "8";
  texts.exact_repeat = "9";
  texts.quadrant_modes[4] = "Quantidade exata";
  texts.quadrant_values[4] = "3";
  texts.lunar_selection = "Desativada";
  texts.rule_11_22 = "Pelo menos um";
  texts.ticked_forces = {1, 3, 5, 6, 7, 8, 9};
  return filter_file_text(texts.filters_to_save());
}

inline Files example_files() {
  return {{"resultados.xlsx", results_xlsx()},
          {"resultados.csv", results_csv()},
          {"jogos.txt", games_text()},
          {"filtros.json", filters_text()}};
}

}  // namespace dezamar::examples
