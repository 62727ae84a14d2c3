#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/append.hpp"
#include "base/event.hpp"

namespace dezamar {

// What a results file holds, told from its bytes rather than its name.
enum class ImportFormat { spreadsheet, text_table, base_file };

// "planilha XLSX", "texto CSV", "base TXT".
std::string_view format_name(ImportFormat format);

// A row that reads as a draw, with the row (or line) of the file it came from.
struct ImportedDraw {
  std::size_t row = 0;
  RealEvent event;
};

// A row that looks like a draw but cannot be one, and why.
struct RefusedRow {
  std::size_t row = 0;
  std::string reason;
};

// Everything read from a results file, before it meets the base.
struct ImportRows {
  ImportFormat format = ImportFormat::text_table;
  std::vector<ImportedDraw> draws;  // in the order of the file
  std::vector<RefusedRow> refused;
};

struct ConflictRow {
  std::size_t row = 0;
  std::int64_t event_number = 0;
  std::string reason;
};

// The rows against the base: what would be appended and what is left out.
struct ImportPlan {
  std::vector<RealEvent> added;  // ascending event number
  std::size_t already_present = 0;
  std::vector<ConflictRow> conflicts;
  std::vector<RefusedRow> refused;  // by row
};

// Files larger than this are refused before they are read: the official history is a few MB.
inline constexpr std::uintmax_t MAX_IMPORT_FILE_BYTES = 64u << 20;

// Reads the rows of a results file, its format told from the bytes: a zip is a spreadsheet, a
// text with a record of the base grammar is a base, any other text a table. Throws Error when
// the file cannot be read as any of them or holds no row that reads as a draw.
ImportRows read_import_rows(std::string_view bytes);

// The file at `path` (a regular file, at most MAX_IMPORT_FILE_BYTES), then read_import_rows.
ImportRows read_import_file(const std::filesystem::path& path);

// Sorts the rows against the events of the base. A row equal to a draw of the base (or to an
// earlier row of the file) is already present; the same number with another date or other
// numbers is a conflict; a new number whose 15 numbers were already drawn is refused, as the
// update form refuses it; the rest are added, in ascending event number.
ImportPlan classify_import(const ImportRows& rows, const std::vector<EventRecord>& events);

// The chooser handed to the appending routine: it classifies against the events that the routine
// has just read, keeps the plan, and gives the draws to append.
ChooseEvents import_chooser(const ImportRows& rows, ImportPlan& plan);

// Appends the new draws of the rows to the base at `base_path`: under the base's exclusive lock
// the base is read again, the rows classified against it, and what is new appended in ascending
// event number, in one write. Gives the plan it followed. A failure throws Error with the reason
// and "Nenhum concurso foi incluído."; the base then keeps its former bytes.
ImportPlan append_import(const std::filesystem::path& base_path, const ImportRows& rows);

// "N concursos incluídos na base." / "Nenhum concurso novo foi encontrado." and the lines of the
// conflicts and refused rows, for the command line's text output and the window's status.
std::string import_report_text(const ImportPlan& plan, bool dry_run);

}  // namespace dezamar
