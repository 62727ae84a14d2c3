#pragma once

// Small files that inflate to large parts, as a careful tester builds them to find what a reader
// keeps in memory: workbooks of a hundred KB whose parts inflate to tens of MB. The memory
// tests and scripts/memory-peaks.sh write them.

#include <string>

#include "importing/xlsx_writer.hpp"

namespace dezamar::testing_xlsx {

// About 63 MiB, under the limit of a part.
inline constexpr std::size_t LARGE_PART_BYTES = 63u << 20;

inline std::string workbook_of(const std::string& sheet_data, const std::string& shared) {
  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string package_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
  return zip_bytes({
      {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + package_ns +
                          "\"><Relationship Id=\"rId1\" Type=\"" + rel_ns +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + main_ns + "\" xmlns:r=\"" +
                              rel_ns +
                              "\"><sheets><sheet name=\"Resultados\" sheetId=\"1\" "
                              "r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"" + package_ns +
           "\"><Relationship Id=\"rId1\" Type=\"" + rel_ns +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
           rel_ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + main_ns +
                                       "\"><sheetData>" + sheet_data + "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml",
       "<?xml version=\"1.0\"?><sst xmlns=\"" + main_ns + "\">" + shared + "</sst>"},
  });
}

// A header and the two draws after the sample base (3823 and 3824), as inline texts.
inline std::string two_new_draws_rows() {
  const auto text = [](const std::string& t) {
    return "<c t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
  };
  std::string rows = "<row>" + text("Concurso") + text("Data");
  for (int k = 1; k <= 15; ++k) rows += text("Bola" + std::to_string(k));
  rows += "</row>";
  const int draws[2][15] = {{1, 2, 3, 5, 7, 9, 10, 12, 14, 15, 18, 19, 21, 23, 25},
                            {2, 3, 4, 5, 6, 8, 10, 11, 13, 14, 16, 19, 20, 22, 24}};
  for (int d = 0; d < 2; ++d) {
    rows +=
        "<row>" + text(std::to_string(3823 + d)) + text("0" + std::to_string(6 + d) + "/11/2026");
    for (int v : draws[d]) rows += "<c><v>" + std::to_string(v) + "</v></c>";
    rows += "</row>";
  }
  return rows;
}

// Two parts of about 63 MiB each: a sheet whose draws are followed by rows of empty cells, and
// shared strings that hold one long text.
inline std::string two_large_parts_workbook() {
  std::string sheet = two_new_draws_rows();
  const std::string empty_row = "<row>" + [] {
    std::string cells;
    for (int c = 0; c < 1000; ++c) cells += "<c/>";
    return cells;
  }() + "</row>";
  while (sheet.size() < LARGE_PART_BYTES) sheet += empty_row;
  return workbook_of(sheet, "<si><t>" + std::string(LARGE_PART_BYTES, 'x') + "</t></si>");
}

// 13 million empty shared strings.
inline std::string many_strings_workbook() {
  std::string shared;
  shared.reserve(13'000'000 * 5);
  for (int i = 0; i < 13'000'000; ++i) shared += "<si/>";
  return workbook_of(two_new_draws_rows(), shared);
}

}  // namespace dezamar::testing_xlsx
