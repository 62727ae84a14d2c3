#pragma once

// Workbooks for the import's tests and benchmark, written with libzip as a spreadsheet program
// lays them out.

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dezamar::testing_xlsx {

using Parts = std::vector<std::pair<std::string, std::string>>;

// A zip of the parts, deflated, as bytes. With `fixed_time`, every entry has the same time stamp
// (2026-11-07 12:00), so that the same parts always give the same bytes.
inline std::string zip_bytes(const Parts& parts, bool fixed_time = false) {
  std::random_device seed;
  const auto path = std::filesystem::temp_directory_path() /
                    ("dezamar-xlsx-" + std::to_string(seed()) + std::to_string(seed()) + ".zip");
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open failed");
  for (const auto& [name, content] : parts) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed");
    }
    // The DOS form of zip entries: the hour in bits 11 on; the years since 1980, month and day.
    if (fixed_time &&
        zip_file_set_dostime(archive, index, 12 << 11, ((2026 - 1980) << 9) | (11 << 5) | 7, 0)) {
      zip_discard(archive);
      throw std::runtime_error("zip_file_set_dostime failed");
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  return bytes;
}

inline std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// A cell of a sheet row: a shared string, an inline string or a number.
struct XCell {
  enum Kind { shared, inline_text, number } kind;
  std::string text;
};
inline XCell s(std::string text) {
  return {XCell::shared, std::move(text)};
}
inline XCell t(std::string text) {
  return {XCell::inline_text, std::move(text)};
}
inline XCell n(std::string text) {
  return {XCell::number, std::move(text)};
}

inline std::string column_name(std::size_t c) {
  std::string name;
  for (++c; c > 0; c = (c - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

struct Workbook {
  std::vector<std::vector<XCell>> rows;
  bool date_1904 = false;
  std::size_t first_row = 1;  // the sheet's number of the first row
};

// The parts of a workbook whose first sheet (listed first, stored as worksheets/dados.xml) holds
// the rows; a second sheet ("Resumo", sheet1.xml) holds nothing of interest. The elements of the
// sheet carry the "x:" prefix some writers use.
inline std::string xlsx_bytes(const Workbook& book) {
  std::vector<std::string> strings;
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<x:sheetData>";
  for (std::size_t r = 0; r < book.rows.size(); ++r) {
    const std::string row = std::to_string(book.first_row + r);
    sheet += "<x:row r=\"" + row + "\">";
    for (std::size_t c = 0; c < book.rows[r].size(); ++c) {
      const XCell& cell = book.rows[r][c];
      if (cell.text.empty()) continue;
      const std::string ref = column_name(c) + row;
      if (cell.kind == XCell::shared) {
        strings.push_back(cell.text);
        sheet += "<x:c r=\"" + ref + "\" t=\"s\"><x:v>" + std::to_string(strings.size() - 1) +
                 "</x:v></x:c>";
      } else if (cell.kind == XCell::inline_text) {
        sheet += "<x:c r=\"" + ref + "\" t=\"inlineStr\"><x:is><x:t>" + escaped(cell.text) +
                 "</x:t></x:is></x:c>";
      } else {
        sheet += "<x:c r=\"" + ref + "\" s=\"1\"><x:v>" + cell.text + "</x:v></x:c>";
      }
    }
    sheet += "</x:row>";
  }
  sheet += "</x:sheetData></x:worksheet>";

  std::string shared =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(strings.size()) + "\">";
  for (std::size_t i = 0; i < strings.size(); ++i) {
    // Every other string as rich text in runs, as a program writes a formatted cell.
    if (i % 2 == 1 && strings[i].size() > 1) {
      shared += "<si><r><t>" + escaped(strings[i].substr(0, 1)) + "</t></r><r><rPr><b/></rPr><t>" +
                escaped(strings[i].substr(1)) + "</t></r><rPh><t>x</t></rPh></si>";
    } else {
      shared += "<si><t>" + escaped(strings[i]) + "</t></si>";
    }
  }
  shared += "</sst>";

  const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return zip_bytes({
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel_ns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + main_ns + "\" xmlns:r=\"" +
                              rel_ns + "\"><workbookPr" +
                              (book.date_1904 ? " date1904=\"1\"" : "") +
                              "/><sheets><sheet name=\"Resultados\" sheetId=\"2\" r:id=\"rId7\"/>"
                              "<sheet name=\"Resumo\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel_ns +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId7\" Type=\"" +
           rel_ns +
           "/worksheet\" Target=\"/xl/worksheets/dados.xml\"/>"
           "<Relationship Id=\"rId9\" Type=\"" +
           rel_ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<?xml version=\"1.0\"?><worksheet xmlns=\"" + main_ns +
           "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Concurso</t></is></c>"
           "</row></sheetData></worksheet>"},
      {"xl/worksheets/dados.xml", sheet},
      {"xl/sharedStrings.xml", shared},
  });
}

// The official layout's header: number, date, the 15 numbers, then prize and city columns.
inline std::vector<XCell> official_header() {
  std::vector<XCell> row = {s("Concurso"), s("Data Sorteio")};
  for (int k = 1; k <= 15; ++k) row.push_back(s("Bola" + std::to_string(k)));
  row.push_back(s("Ganhadores 15 acertos"));
  row.push_back(s("Cidade / UF"));
  row.push_back(s("Rateio 15 acertos"));
  return row;
}

// A draw row of the official layout with numeric cells and a date serial.
inline std::vector<XCell> official_row(long long number, long long serial,
                                       const std::vector<int>& numbers) {
  std::vector<XCell> row = {n(std::to_string(number)), n(std::to_string(serial))};
  for (int v : numbers) row.push_back(n(std::to_string(v)));
  row.push_back(n("2"));
  row.push_back(s("SÃO PAULO/SP; CURITIBA/PR"));
  row.push_back(n("1234567.89"));
  return row;
}

}  // namespace dezamar::testing_xlsx
