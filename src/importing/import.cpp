#include "importing/import.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>

#include "base/base_format.hpp"
#include "base/dates.hpp"
#include "base/error.hpp"
#include "base/format.hpp"
#include "base/input_file.hpp"
#include "base/platform.hpp"
#include "base/unicode.hpp"
#include "importing/spreadsheet.hpp"
#include "importing/text_table.hpp"

namespace dezamar {

namespace fs = std::filesystem;

namespace {

bool starts_with(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

// Whether the bytes hold the start of a record of the base grammar: a colon, whitespace, a quote
// and four digits. Tables never do; it spares a CSV or a file of junk the decoding of a base.
bool may_hold_base_record(std::string_view bytes) {
  for (std::size_t at = bytes.find(':'); at != std::string_view::npos;
       at = bytes.find(':', at + 1)) {
    std::size_t i = at + 1;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
      ++i;
    }
    if (i + 5 > bytes.size() || (bytes[i] != '"' && bytes[i] != '\'')) continue;
    if (std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    bytes.begin() + static_cast<std::ptrdiff_t>(i) + 5,
                    [](char c) { return c >= '0' && c <= '9'; })) {
      return true;
    }
  }
  return false;
}

// The line on which each event number's last record starts: the row of a base's draws.
std::unordered_map<std::int64_t, std::size_t> record_lines(std::string_view text) {
  std::unordered_map<std::int64_t, std::size_t> lines;
  std::size_t line = 1;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t i = start;
    while (i < end) {
      const std::size_t space = space_at(text, i);
      if (space == 0) break;
      i += space;
    }
    std::int64_t number = 0;
    std::size_t digits = 0;
    // More than 18 digits is no record of the grammar: such a number is counted, never formed.
    while (i < end && text[i] >= '0' && text[i] <= '9') {
      if (digits < 18) number = number * 10 + (text[i] - '0');
      ++i, ++digits;
    }
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (digits > 0 && digits <= 18 && i < end && text[i] == ':') lines[number] = line;
    start = end + 1;
    ++line;
  }
  return lines;
}

ImportRows base_rows(std::string_view text, const std::vector<EventRecord>& records) {
  const auto lines = record_lines(text);
  ImportRows rows;
  rows.format = ImportFormat::base_file;
  for (const EventRecord& e : records) {
    const auto line = lines.find(e.event_number);
    rows.draws.push_back(
        {line == lines.end() ? 0 : line->second, {e.event_number, e.event_date, e.numbers}});
  }
  std::stable_sort(rows.draws.begin(), rows.draws.end(),
                   [](const ImportedDraw& a, const ImportedDraw& b) { return a.row < b.row; });
  return rows;
}

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return count_text(static_cast<std::int64_t>(count), one, many);
}

// "3, 5 a 9, 12": the numbers, runs of consecutive ones shortened.
std::string number_runs(const std::vector<RealEvent>& events) {
  std::string out;
  for (std::size_t i = 0; i < events.size();) {
    std::size_t j = i;
    while (j + 1 < events.size() && events[j + 1].event_number == events[j].event_number + 1) ++j;
    out += (out.empty() ? "" : ", ") + std::to_string(events[i].event_number);
    if (j > i) out += (j == i + 1 ? ", " : " a ") + std::to_string(events[j].event_number);
    i = j + 1;
  }
  return out;
}

// What a file that no results file can be holds, by its first bytes: an image, a document, or
// any content with a NUL byte early on (no text encoding we read writes one); empty for text.
std::string_view binary_kind(std::string_view bytes) {
  struct Magic {
    std::string_view start;
    std::string_view kind;
  };
  static constexpr Magic MAGICS[] = {
      {"\x89PNG\r\n\x1A\n", "é uma imagem PNG"},
      {"\xFF\xD8\xFF", "é uma imagem JPEG"},
      {"GIF8", "é uma imagem GIF"},
      {"%PDF", "é um documento PDF"},
  };
  for (const Magic& magic : MAGICS) {
    if (starts_with(bytes, magic.start)) return magic.kind;
  }
  // UTF-16 text, with its byte-order mark or without, is read as text.
  if (utf16_order(bytes)) return {};
  if (bytes.substr(0, 4096).find('\0') != std::string_view::npos)
    return "o seu conteúdo não é texto";
  return {};
}

// The row of the file each draw number was read from.
std::unordered_map<std::int64_t, std::size_t> rows_of(const ImportRows& rows) {
  std::unordered_map<std::int64_t, std::size_t> out;
  for (const ImportedDraw& draw : rows.draws) out.emplace(draw.event.event_number, draw.row);
  return out;
}

// A new draw dated before the draw that precedes it by number, or after the one that follows
// it, in the base or among the new ones, is refused with the reason: it is how a date read in
// the wrong order (11/07 for 07/11) shows when no field above 12 betrays it.
void refuse_out_of_order(ImportPlan& plan, const std::vector<EventRecord>& events,
                         const std::unordered_map<std::int64_t, std::size_t>& rows) {
  std::map<std::int64_t, Date> dates;
  for (const EventRecord& e : events) dates.emplace(e.event_number, e.event_date);
  for (const RealEvent& e : plan.added) dates.emplace(e.event_number, e.event_date);
  std::erase_if(plan.added, [&](const RealEvent& e) {
    const auto at = dates.find(e.event_number);
    const auto previous = at == dates.begin() ? dates.end() : std::prev(at);
    const auto next = std::next(at);
    const std::string reason = date_order_fault(
        e.event_number, e.event_date, previous == dates.end() ? -1 : previous->first,
        previous == dates.end() ? Date{} : previous->second, next == dates.end() ? -1 : next->first,
        next == dates.end() ? Date{} : next->second);
    if (reason.empty()) return false;
    const auto row = rows.find(e.event_number);
    plan.refused.push_back({row == rows.end() ? 0 : row->second, reason});
    return true;
  });
}

}  // namespace

std::string_view format_name(ImportFormat format) {
  switch (format) {
    case ImportFormat::spreadsheet:
      return "planilha XLSX";
    case ImportFormat::base_file:
      return "base TXT";
    case ImportFormat::text_table:
      break;
  }
  return "texto CSV";
}

ImportRows read_import_rows(std::string_view bytes) {
  if (starts_with(bytes, "PK\x03\x04") || starts_with(bytes, "PK\x05\x06")) {
    return read_spreadsheet(bytes);
  }
  if (starts_with(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    throw Error(
        "Planilhas no formato antigo do Excel (.xls) não são lidas: salve-a como .xlsx ou .csv.");
  }
  // A file of another kind chosen by mistake is said to be one, not searched for draws.
  if (const std::string_view kind = binary_kind(bytes); !kind.empty()) {
    throw Error("O arquivo não é uma planilha nem um CSV: " + std::string(kind) + ".");
  }
  // UTF-16 text is read as the same text in UTF-8.
  if (const std::optional<Utf16Order> order = utf16_order(bytes)) {
    const std::string text = utf8_from_utf16(bytes, *order);
    if (!utf16_order(text)) return read_import_rows(text);
  }
  // Another base: what the loader reads of it, as it reads it.
  if (may_hold_base_record(bytes)) {
    const std::string base_text = decode_base_text(bytes);
    const std::vector<EventRecord> records = parse_event_text(base_text);
    if (!records.empty()) {
      // The format is told from the whole file: a CSV that holds one line of the base grammar
      // is no base, and a file that holds both is refused rather than half read.
      const std::string text = decode_import_text(bytes);
      std::size_t table_line = first_bare_draw_line(text);
      if (table_line == 0) {
        try {
          table_line = read_text_table(text).draws.front().row;
        } catch (const Error&) {
          return base_rows(base_text, records);
        }
      }
      ImportRows base = base_rows(base_text, records);
      throw Error("O arquivo mistura linhas da base TXT (linha " +
                  std::to_string(base.draws.front().row) + ") e linhas de CSV (linha " +
                  std::to_string(table_line) + "): separe-as em dois arquivos.");
    }
  }
  return read_text_table(decode_import_text(bytes));
}

ImportRows read_import_file(const fs::path& path) {
  const std::string bytes = read_input_file(path, "de resultados", MAX_IMPORT_FILE_BYTES);
  try {
    return read_import_rows(bytes);
  } catch (const Error& e) {
    throw Error("Não foi possível importar " + platform::text_of(path) + ":\n" + e.what());
  }
}

ImportPlan classify_import(const ImportRows& rows, const std::vector<EventRecord>& events) {
  struct Known {
    EventRecord record;
    std::size_t row = 0;  // 0: a draw of the base; else the row of the file that added it
  };
  std::unordered_map<std::int64_t, Known> by_number;
  std::unordered_map<std::uint32_t, std::int64_t> by_numbers;
  by_number.reserve(events.size() + rows.draws.size());
  by_numbers.reserve(events.size() + rows.draws.size());
  for (const EventRecord& e : events) {
    by_number[e.event_number] = {e, 0};
    by_numbers.emplace(number_mask(e.numbers), e.event_number);
  }

  ImportPlan plan;
  plan.refused = rows.refused;
  // Rows of the file that another row contradicts: neither side is appended.
  std::unordered_map<std::int64_t, std::size_t> contradicted;
  for (const ImportedDraw& draw : rows.draws) {
    const RealEvent& event = draw.event;
    const auto same_number = by_number.find(event.event_number);
    if (same_number != by_number.end()) {
      const EventRecord& known = same_number->second.record;
      const bool same_date = known.event_date == event.event_date;
      const bool same_numbers = known.numbers == event.numbers;
      if (same_date && same_numbers) {
        ++plan.already_present;
        continue;
      }
      const std::string where = same_number->second.row == 0
                                    ? "na base"
                                    : "na linha " + std::to_string(same_number->second.row);
      // Both sides in full, so that the reader sees which one is right.
      const auto side = [&](const Date date, const Combination& numbers) {
        std::string out;
        if (!same_date) out += iso_text(date);
        if (!same_date && !same_numbers) out += ", ";
        if (!same_numbers) out += numbers_text(numbers);
        return out;
      };
      std::string reason =
          "O concurso " + std::to_string(event.event_number) + " já está " + where + " com ";
      if (!same_date) reason += "outra data";
      if (!same_date && !same_numbers) reason += " e ";
      if (!same_numbers) reason += "outras dezenas";
      reason += " — " + where + ": " + side(known.event_date, known.numbers) + "; " +
                (same_number->second.row == 0 ? "no arquivo" : "nesta linha") + ": " +
                side(event.event_date, event.numbers);
      plan.conflicts.push_back({draw.row, event.event_number, reason + "."});
      const std::size_t earlier = same_number->second.row;
      if (earlier != 0 && contradicted.emplace(event.event_number, earlier).second) {
        plan.conflicts.push_back({earlier, event.event_number,
                                  "O concurso " + std::to_string(event.event_number) +
                                      " tem outra versão na linha " + std::to_string(draw.row) +
                                      " — nesta linha: " + side(known.event_date, known.numbers) +
                                      "; na linha " + std::to_string(draw.row) + ": " +
                                      side(event.event_date, event.numbers) + "."});
      }
      continue;
    }
    const std::uint32_t mask = number_mask(event.numbers);
    if (const auto same_set = by_numbers.find(mask); same_set != by_numbers.end()) {
      plan.refused.push_back({draw.row, "Esse conjunto de 15 dezenas já existe na base (concurso " +
                                            std::to_string(same_set->second) + ")."});
      continue;
    }
    by_number[event.event_number] = {{event.event_number, event.event_date, event.numbers},
                                     draw.row};
    by_numbers.emplace(mask, event.event_number);
    plan.added.push_back(event);
  }
  std::erase_if(plan.added,
                [&](const RealEvent& e) { return contradicted.contains(e.event_number); });
  refuse_out_of_order(plan, events, rows_of(rows));
  std::sort(plan.added.begin(), plan.added.end(),
            [](const RealEvent& a, const RealEvent& b) { return a.event_number < b.event_number; });
  std::stable_sort(plan.conflicts.begin(), plan.conflicts.end(),
                   [](const ConflictRow& a, const ConflictRow& b) { return a.row < b.row; });
  std::stable_sort(plan.refused.begin(), plan.refused.end(),
                   [](const RefusedRow& a, const RefusedRow& b) { return a.row < b.row; });
  return plan;
}

ChooseEvents import_chooser(const ImportRows& rows, ImportPlan& plan) {
  return [&rows, &plan](const std::vector<EventRecord>& events) {
    plan = classify_import(rows, events);
    return plan.added;
  };
}

ImportPlan append_import(const fs::path& base_path, const ImportRows& rows) {
  ImportPlan plan;
  try {
    append_real_events(base_path, import_chooser(rows, plan));
  } catch (const Error& error) {
    throw Error(std::string(error.what()) + "\nNenhum concurso foi incluído.");
  }
  return plan;
}

std::string import_report_text(const ImportPlan& plan, bool dry_run) {
  std::string out;
  if (plan.added.empty()) {
    out = "Nenhum concurso novo para incluir.\n";
  } else if (dry_run) {
    out = plural(plan.added.size(), "concurso seria incluído", "concursos seriam incluídos") +
          " (nada foi gravado): " + number_runs(plan.added) + ".\n";
  } else {
    out = plural(plan.added.size(), "concurso incluído", "concursos incluídos") +
          " na base: " + number_runs(plan.added) + ".\n";
  }
  out += "Já na base: " + std::to_string(plan.already_present) + ".\n";
  if (!plan.conflicts.empty()) {
    out += "Conflitos: " + std::to_string(plan.conflicts.size()) + "\n";
    for (const ConflictRow& c : plan.conflicts) {
      out += "  Linha " + std::to_string(c.row) + ": " + c.reason + "\n";
    }
  }
  if (!plan.refused.empty()) {
    out += "Linhas recusadas: " + std::to_string(plan.refused.size()) + "\n";
    for (const RefusedRow& r : plan.refused) {
      out += "  Linha " + std::to_string(r.row) + ": " + r.reason + "\n";
    }
  }
  return out;
}

}  // namespace dezamar
