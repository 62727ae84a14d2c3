#include "importing/spreadsheet.hpp"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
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

// The value of the attribute of that local name among expat's name/value pairs; nullptr when
// the element has none.
const char* attribute(const XML_Char** attributes, std::string_view name) {
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
    if (local_name(a[0]) == name) return a[1];
  }
  return nullptr;
}

// An archive opened over bytes in memory; its parts are inflated a piece at a time, their sizes
// watched.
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

  // Gives the part's inflated bytes to `piece`, one piece after another; false when the archive
  // has no such part. A part that declares more than `limit` bytes is refused before a byte is
  // inflated, and one that gives more than it declared at the first byte beyond.
  bool stream(const std::string& name, std::uint64_t limit,
              const std::function<void(std::string_view)>& piece) {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
      throw Error("Não foi possível ler " + name + " na planilha XLSX: " + zip_strerror(archive_) +
                  ".");
    }
    if (stat.size > limit) {
      throw Error("A planilha foi recusada: " + name + " ocupa " + megabytes(stat.size) +
                  " descompactado, acima do limite de " + megabytes(limit) + ".");
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0), &zip_fclose);
    if (!file) {
      throw Error("Não foi possível ler " + name + " na planilha XLSX: " + zip_strerror(archive_) +
                  ".");
    }
    std::vector<char> buffer(1 << 16);
    std::uint64_t inflated = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
      if (n < 0) {
        throw Error("Não foi possível ler " + name +
                    " na planilha XLSX: " + zip_file_strerror(file.get()) + ".");
      }
      if (n == 0) return true;
      inflated += static_cast<std::uint64_t>(n);
      if (inflated > stat.size) {
        throw Error("A planilha foi recusada: " + name + " descompacta mais bytes do que declara.");
      }
      piece(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
  }

 private:
  zip_t* archive_ = nullptr;
};

// What a part's XML is read for: its elements and their text, as they come.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void start(std::string_view name, const XML_Char** attributes) = 0;
  virtual void end(std::string_view name) = 0;
  virtual void text(std::string_view text) = 0;
};

// What the parser's callbacks share: the handler, and the first error it threw.
struct XmlState {
  XmlHandler& handler;
  XML_Parser parser;
  std::exception_ptr failure;
  bool doctype = false;
};

// Calls the handler from a callback of the parser; what it throws stops the parser, to be thrown
// again once the parser has returned (an exception must not cross the parser's C frames).
template <typename Call>
void guarded(void* data, Call&& call) {
  auto& state = *static_cast<XmlState*>(data);
  if (state.failure) return;
  try {
    call(state.handler);
  } catch (...) {
    state.failure = std::current_exception();
    XML_StopParser(state.parser, XML_FALSE);
  }
}

// Reads one part of the archive as a stream through expat, so that no part is ever held whole,
// let alone as a tree. A document type declaration is refused (no workbook writes one, and its
// entities are how a small file inflates). An error thrown by the handler stops the parser and
// is thrown again here.
void read_xml(Archive& archive, const std::string& part, std::uint64_t limit, XmlHandler& handler,
              bool required) {
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
      XML_ParserCreate(nullptr), &XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  XmlState state{handler, parser.get(), nullptr};
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        guarded(data, [&](XmlHandler& h) { h.start(local_name(name), attributes); });
      },
      [](void* data, const XML_Char* name) {
        guarded(data, [&](XmlHandler& h) { h.end(local_name(name)); });
      });
  XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
    guarded(data, [&](XmlHandler& h) { h.text(std::string_view(text, std::size_t(length))); });
  });
  XML_SetStartDoctypeDeclHandler(
      parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto& s = *static_cast<XmlState*>(data);
        s.doctype = true;
        XML_StopParser(s.parser, XML_FALSE);
      });
  const auto parse = [&](std::string_view piece, bool last) {
    if (XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), last ? 1 : 0) ==
        XML_STATUS_OK) {
      return;
    }
    if (state.failure) std::rethrow_exception(state.failure);
    if (state.doctype) {
      throw Error("A planilha XLSX foi recusada: " + part + " traz uma declaração DOCTYPE.");
    }
    throw Error("A planilha XLSX tem um XML ilegível em " + part + ": " +
                XML_ErrorString(XML_GetErrorCode(parser.get())) + " (linha " +
                std::to_string(XML_GetCurrentLineNumber(parser.get())) + ").");
  };
  if (!archive.stream(part, limit, [&](std::string_view piece) { parse(piece, false); })) {
    if (required) throw Error(NOT_A_WORKBOOK + part + ".");
    return;
  }
  parse({}, true);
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

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
};

// The relationships of a part, from its "_rels/….rels" part; none when it has no such part.
std::vector<Relationship> relationships(Archive& archive, const std::string& part) {
  class Links : public XmlHandler {
   public:
    explicit Links(std::string folder) : folder_(std::move(folder)) {}
    void start(std::string_view name, const XML_Char** attributes) override {
      if (name != "Relationship") return;
      const auto value = [&](std::string_view key) {
        const char* v = attribute(attributes, key);
        return std::string(v == nullptr ? "" : v);
      };
      list.push_back({value("Id"), value("Type"), resolved(folder_, value("Target"))});
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}
    std::vector<Relationship> list;

   private:
    std::string folder_;
  };
  const std::string folder = folder_of(part);
  Links links(folder);
  read_xml(archive, folder + "_rels/" + part.substr(folder.size()) + ".rels",
           MAX_WORKBOOK_PART_BYTES, links, false);
  return std::move(links.list);
}

std::string typed_target(const std::vector<Relationship>& list, std::string_view type,
                         std::string fallback) {
  for (const Relationship& r : list) {
    if (std::string_view(r.type).ends_with(type)) return r.target;
  }
  return fallback;
}

// The text of a string item (<si> of the shared strings, <is> of an inline string): its own
// <t>, or its runs' <t> joined; phonetic runs (<rPh>) are left out.
class ItemText {
 public:
  void start(std::string_view name) {
    if (name == "rPh") ++phonetic_;
    if (name == "t" && phonetic_ == 0) in_text_ = true;
  }
  void end(std::string_view name) {
    if (name == "rPh" && phonetic_ > 0) --phonetic_;
    if (name == "t") in_text_ = false;
  }
  void text(std::string_view piece, std::string& out) const {
    if (in_text_) out.append(piece);
  }
  void reset() { phonetic_ = 0, in_text_ = false; }

 private:
  int phonetic_ = 0;
  bool in_text_ = false;
};

// The shared strings, all in one buffer.
class SharedStrings : public XmlHandler {
 public:
  explicit SharedStrings(std::string part) : part_(std::move(part)) {}

  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(from, ends_[i] - from);
  }

  void start(std::string_view name, const XML_Char**) override {
    if (name == "si") {
      in_item_ = true;
      item_.reset();
    } else if (in_item_) {
      item_.start(name);
    }
  }
  void end(std::string_view name) override {
    if (name != "si") {
      if (in_item_) item_.end(name);
      return;
    }
    in_item_ = false;
    if (ends_.size() >= MAX_SHARED_STRINGS) {
      throw Error("A planilha foi recusada: " + part_ + " tem mais de " +
                  std::to_string(MAX_SHARED_STRINGS) + " textos.");
    }
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
  void text(std::string_view piece) override {
    if (in_item_) item_.text(piece, text_);
  }

 private:
  std::string part_;
  std::string text_;
  // Where each string ends in text_; a part of at most MAX_SPREADSHEET_PART_BYTES holds no more.
  std::vector<std::uint32_t> ends_;
  bool in_item_ = false;
  ItemText item_;
};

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

// The rows of a sheet, each given to the visitor when it ends.
class SheetRows : public XmlHandler {
 public:
  SheetRows(const SharedStrings& strings, const RowVisitor& visit)
      : strings_(strings), visit_(visit) {}

  void start(std::string_view name, const XML_Char** attributes) override {
    if (name == "row") {
      const char* r = attribute(attributes, "r");
      const unsigned long long number = r == nullptr ? 0 : std::strtoull(r, nullptr, 10);
      row_number_ = number > 0 ? static_cast<std::size_t>(number) : row_number_ + 1;
      in_row_ = true;
      cells_.clear();
      next_column_ = 0;
    } else if (name == "c" && in_row_) {
      const char* reference = attribute(attributes, "r");
      const std::optional<std::size_t> column =
          reference != nullptr ? column_of(reference) : std::optional<std::size_t>(next_column_);
      in_cell_ = column && *column < MAX_COLUMNS;
      if (!in_cell_) return;
      column_ = *column;
      next_column_ = *column + 1;
      const char* type = attribute(attributes, "t");
      type_ = type == nullptr ? "" : type;
      value_.clear();
      inline_text_.clear();
      item_.reset();
    } else if (in_cell_ && name == "v") {
      in_value_ = true;
    } else if (in_cell_ && name == "is") {
      in_inline_ = true;
    } else if (in_inline_) {
      item_.start(name);
    }
  }

  void end(std::string_view name) override {
    if (name == "row" && in_row_) {
      in_row_ = false;
      visit_(row_number_, cells_);
    } else if (name == "c" && in_cell_) {
      in_cell_ = false;
      if (cells_.size() <= column_) cells_.resize(column_ + 1);
      cells_[column_] = cell();
    } else if (name == "v") {
      in_value_ = false;
    } else if (name == "is") {
      in_inline_ = false;
    } else if (in_inline_) {
      item_.end(name);
    }
  }

  void text(std::string_view piece) override {
    if (in_value_) value_.append(piece);
    if (in_inline_) item_.text(piece, inline_text_);
  }

 private:
  Cell cell() const {
    if (type_ == "s") {
      std::size_t index = 0;
      for (char ch : value_) {
        if (ch < '0' || ch > '9' || index > strings_.size()) return {};
        index = index * 10 + static_cast<std::size_t>(ch - '0');
      }
      return index < strings_.size() && !value_.empty() ? Cell{std::string(strings_[index]), false}
                                                        : Cell{};
    }
    if (type_ == "inlineStr") return {inline_text_, false};
    if (type_ == "str" || type_ == "b" || type_ == "e" || type_ == "d") return {value_, false};
    return {value_, true};  // "n" or no type: a number
  }

  const SharedStrings& strings_;
  const RowVisitor& visit_;
  std::vector<Cell> cells_;
  std::size_t row_number_ = 0;
  std::size_t next_column_ = 0;
  std::size_t column_ = 0;
  std::string type_;
  std::string value_;
  std::string inline_text_;
  ItemText item_;
  bool in_row_ = false;
  bool in_cell_ = false;
  bool in_value_ = false;
  bool in_inline_ = false;
};

// The workbook's date system and the relationship id of its first sheet.
class WorkbookSheets : public XmlHandler {
 public:
  void start(std::string_view name, const XML_Char** attributes) override {
    if (name == "workbookPr") {
      const char* system = attribute(attributes, "date1904");
      const std::string_view value = system == nullptr ? "" : system;
      date_1904 = value == "1" || value == "true";
    } else if (name == "sheets") {
      in_sheets_ = true;
    } else if (name == "sheet" && in_sheets_ && !first_sheet) {
      const char* id = attribute(attributes, "id");
      first_sheet = id == nullptr ? "" : id;
    }
  }
  void end(std::string_view name) override {
    if (name == "sheets") in_sheets_ = false;
  }
  void text(std::string_view) override {}

  bool date_1904 = false;
  std::optional<std::string> first_sheet;

 private:
  bool in_sheets_ = false;
};

}  // namespace

ImportRows read_spreadsheet(std::string_view bytes) {
  Archive archive(bytes);

  // The workbook, through the package's relationships; its first sheet through its own.
  const std::string workbook_part =
      typed_target(relationships(archive, ""), "/officeDocument", "xl/workbook.xml");
  WorkbookSheets workbook;
  read_xml(archive, workbook_part, MAX_WORKBOOK_PART_BYTES, workbook, true);
  if (!workbook.first_sheet) throw Error("A planilha XLSX não tem nenhuma folha.");

  const std::vector<Relationship> workbook_links = relationships(archive, workbook_part);
  std::string sheet_part;
  for (const Relationship& r : workbook_links) {
    if (r.id == *workbook.first_sheet) sheet_part = r.target;
  }
  if (sheet_part.empty()) throw Error(std::string(NOT_A_WORKBOOK) + "a primeira folha.");
  const std::string strings_part = typed_target(workbook_links, "/sharedStrings",
                                                folder_of(workbook_part) + "sharedStrings.xml");
  SharedStrings strings(strings_part);
  read_xml(archive, strings_part, MAX_SPREADSHEET_PART_BYTES, strings, false);

  // The sheet is read again for each look the table takes at its rows, never held.
  return read_table(ImportFormat::spreadsheet, workbook.date_1904, [&](const RowVisitor& visit) {
    SheetRows rows(strings, visit);
    read_xml(archive, sheet_part, MAX_SPREADSHEET_PART_BYTES, rows, true);
  });
}

}  // namespace dezamar
