#include "importing/spreadsheet.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "importing/table.hpp"

namespace dezamar {

namespace {

constexpr const char* NOT_A_WORKBOOK = "O arquivo é um zip, mas não é uma planilha XLSX: falta ";

std::string megabytes(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

// The name of an element or attribute without its namespace prefix: "x:row" → "row".
std::string_view local_name(const char* name) {
  const std::string_view text(name);
  const std::size_t colon = text.find(':');
  return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

pugi::xml_node child_named(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child : parent.children()) {
    if (local_name(child.name()) == name) return child;
  }
  return {};
}

pugi::xml_attribute attribute_named(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute a : node.attributes()) {
    if (local_name(a.name()) == name) return a;
  }
  return {};
}

// An archive opened over bytes in memory; the parts are read with their sizes watched.
class Archive {
 public:
  explicit Archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
      archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      if (archive_ == nullptr) zip_source_free(source);
    }
    if (archive_ == nullptr) {
      const std::string text = zip_error_strerror(&error);
      zip_error_fini(&error);
      throw Error("Não foi possível abrir a planilha XLSX: " + text + ".");
    }
    zip_error_fini(&error);
  }
  ~Archive() { zip_discard(archive_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // The part's bytes, or nullopt when the archive has no such part.
  std::optional<std::string> read(const std::string& name) {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
      throw Error("Não foi possível ler " + name + " na planilha XLSX: " + zip_strerror(archive_) +
                  ".");
    }
    // A zip bomb is refused on what it declares, before a byte is inflated.
    if (stat.size > MAX_SPREADSHEET_PART_BYTES ||
        inflated_ + stat.size > 2 * MAX_SPREADSHEET_PART_BYTES) {
      throw Error("A planilha foi recusada: " + name + " ocupa " + megabytes(stat.size) +
                  " descompactado, acima do limite de " + megabytes(MAX_SPREADSHEET_PART_BYTES) +
                  ".");
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0), &zip_fclose);
    if (!file) {
      throw Error("Não foi possível ler " + name + " na planilha XLSX: " + zip_strerror(archive_) +
                  ".");
    }
    // Inflated a piece at a time, so that what a part declares costs no memory before its bytes
    // come; a part that gives more than it declared is refused at the first byte beyond.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(stat.size, 1u << 20)));
    char piece[1 << 16];
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), piece, sizeof piece);
      if (n < 0) {
        throw Error("Não foi possível ler " + name +
                    " na planilha XLSX: " + zip_file_strerror(file.get()) + ".");
      }
      if (n == 0) break;
      if (bytes.size() + static_cast<std::size_t>(n) > stat.size) {
        throw Error("A planilha foi recusada: " + name + " descompacta mais bytes do que declara.");
      }
      bytes.append(piece, static_cast<std::size_t>(n));
    }
    const std::size_t filled = bytes.size();
    inflated_ += filled;
    return bytes;
  }

  std::string read_required(const std::string& name) {
    std::optional<std::string> bytes = read(name);
    if (!bytes) throw Error(NOT_A_WORKBOOK + name + ".");
    return std::move(*bytes);
  }

 private:
  zip_t* archive_ = nullptr;
  std::uint64_t inflated_ = 0;
};

// Parses XML in place; the document keeps pointers into `bytes`.
void parse_xml(pugi::xml_document& document, std::string& bytes, const std::string& name) {
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default);
  if (!result) {
    throw Error("A planilha XLSX tem um XML ilegível em " + name + ": " + result.description() +
                ".");
  }
}

// The folder of a part, with its final "/": "xl/workbook.xml" → "xl/".
std::string folder_of(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target, relative to the folder of its source part or absolute from the
// archive's root, with "." and ".." resolved.
std::string resolved(const std::string& folder, std::string_view target) {
  std::string path =
      target.starts_with('/') ? std::string(target.substr(1)) : folder + std::string(target);
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string piece = path.substr(start, slash - start);
    if (piece == "..") {
      if (!pieces.empty()) pieces.pop_back();
    } else if (!piece.empty() && piece != ".") {
      pieces.push_back(piece);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& piece : pieces) out += (out.empty() ? "" : "/") + piece;
  return out;
}

// The targets of a relationships part whose type ends with `type` (".../officeDocument").
struct Relationship {
  std::string id;
  std::string type;
  std::string target;
};

std::vector<Relationship> relationships(Archive& archive, const std::string& part) {
  std::vector<Relationship> out;
  const std::string name =
      folder_of(part) + "_rels/" + part.substr(folder_of(part).size()) + ".rels";
  std::optional<std::string> bytes = archive.read(name);
  if (!bytes) return out;
  pugi::xml_document document;
  parse_xml(document, *bytes, name);
  for (pugi::xml_node r : child_named(document, "Relationships").children()) {
    if (local_name(r.name()) != "Relationship") continue;
    out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                   resolved(folder_of(part), r.attribute("Target").value())});
  }
  return out;
}

std::string typed_target(const std::vector<Relationship>& list, std::string_view type,
                         std::string fallback) {
  for (const Relationship& r : list) {
    if (std::string_view(r.type).ends_with(type)) return r.target;
  }
  return fallback;
}

// The text of a string item: its own <t>, or its runs' <t> joined; phonetic runs are left out.
std::string item_text(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    const std::string_view name = local_name(child.name());
    if (name == "t") {
      text += child.child_value();
    } else if (name == "r") {
      text += child_named(child, "t").child_value();
    }
  }
  return text;
}

std::vector<std::string> shared_strings(Archive& archive, const std::string& part) {
  std::vector<std::string> strings;
  std::optional<std::string> bytes = archive.read(part);
  if (!bytes) return strings;
  pugi::xml_document document;
  parse_xml(document, *bytes, part);
  for (pugi::xml_node item : child_named(document, "sst").children()) {
    if (local_name(item.name()) == "si") strings.push_back(item_text(item));
  }
  return strings;
}

// "BC12" → 54 (zero-based column); nullopt without letters or beyond the columns read.
std::optional<std::size_t> column_of(std::string_view reference) {
  std::size_t column = 0;
  std::size_t letters = 0;
  for (char c : reference) {
    if (c >= 'A' && c <= 'Z') {
      column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    } else if (c >= 'a' && c <= 'z') {
      column = column * 26 + static_cast<std::size_t>(c - 'a' + 1);
    } else {
      break;
    }
    if (++letters > 3) return std::nullopt;
  }
  if (letters == 0) return std::nullopt;
  return column - 1;
}

Cell cell_of(pugi::xml_node c, const std::vector<std::string>& strings) {
  const std::string_view type = c.attribute("t").value();
  const char* value = child_named(c, "v").child_value();
  if (type == "s") {
    const std::string_view index_text(value);
    std::size_t index = 0;
    for (char ch : index_text) {
      if (ch < '0' || ch > '9' || index > strings.size()) return {};
      index = index * 10 + static_cast<std::size_t>(ch - '0');
    }
    return index < strings.size() && !index_text.empty() ? Cell{strings[index], false} : Cell{};
  }
  if (type == "inlineStr") return {item_text(child_named(c, "is")), false};
  if (type == "str" || type == "b" || type == "e" || type == "d") return {value, false};
  return {value, true};  // "n" or no type: a number
}

}  // namespace

ImportRows read_spreadsheet(std::string_view bytes) {
  Archive archive(bytes);

  // The workbook, through the package's relationships; its first sheet through its own.
  const std::string workbook_part =
      typed_target(relationships(archive, ""), "/officeDocument", "xl/workbook.xml");
  std::string workbook_bytes = archive.read_required(workbook_part);
  pugi::xml_document workbook;
  parse_xml(workbook, workbook_bytes, workbook_part);
  const pugi::xml_node root = child_named(workbook, "workbook");
  const std::string_view date_system =
      attribute_named(child_named(root, "workbookPr"), "date1904").value();
  const bool date_1904 = date_system == "1" || date_system == "true";
  const pugi::xml_node first_sheet = child_named(child_named(root, "sheets"), "sheet");
  if (!first_sheet) throw Error("A planilha XLSX não tem nenhuma folha.");
  const std::string sheet_id = attribute_named(first_sheet, "id").value();

  const std::vector<Relationship> workbook_links = relationships(archive, workbook_part);
  std::string sheet_part;
  for (const Relationship& r : workbook_links) {
    if (r.id == sheet_id) sheet_part = r.target;
  }
  if (sheet_part.empty()) throw Error(std::string(NOT_A_WORKBOOK) + "a primeira folha.");
  const std::vector<std::string> strings =
      shared_strings(archive, typed_target(workbook_links, "/sharedStrings",
                                           folder_of(workbook_part) + "sharedStrings.xml"));

  std::string sheet_bytes = archive.read_required(sheet_part);
  pugi::xml_document sheet;
  parse_xml(sheet, sheet_bytes, sheet_part);

  // Rows in the order of the sheet, numbered as the spreadsheet shows them.
  const pugi::xml_node sheet_data = child_named(child_named(sheet, "worksheet"), "sheetData");
  return read_table(ImportFormat::spreadsheet, date_1904, [&](const RowVisitor& visit) {
    std::size_t row_number = 0;
    std::vector<Cell> cells;
    for (pugi::xml_node row : sheet_data.children()) {
      if (local_name(row.name()) != "row") continue;
      const unsigned long long r = row.attribute("r").as_ullong(0);
      row_number = r > 0 ? static_cast<std::size_t>(r) : row_number + 1;
      cells.clear();
      std::size_t next_column = 0;
      for (pugi::xml_node c : row.children()) {
        if (local_name(c.name()) != "c") continue;
        const pugi::xml_attribute reference = c.attribute("r");
        const std::optional<std::size_t> column =
            reference ? column_of(reference.value()) : std::optional<std::size_t>(next_column);
        if (!column || *column >= MAX_COLUMNS) continue;
        next_column = *column + 1;
        if (cells.size() <= *column) cells.resize(*column + 1);
        cells[*column] = cell_of(c, strings);
      }
      visit(row_number, cells);
    }
  });
}

}  // namespace dezamar
