#include "base/append.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>

#include "base/base_file.hpp"
#include "base/base_format.hpp"
#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/typed_values.hpp"
#include "base/unicode.hpp"

namespace dezamar {

namespace {

namespace fs = std::filesystem;

constexpr const char* UNAVAILABLE = "O arquivo TXT da base não está disponível.";
constexpr const char* BUSY = "A base está sendo alterada por outro programa; tente novamente.";
// How many times a writer opens the base again when another program replaced it meanwhile.
constexpr int MAX_ATTEMPTS = 5;
constexpr std::string_view JOURNAL_HEADING = "dezamar: acréscimo em andamento\n";

// Waits for the exclusive lock on the open base; another writer holds it for the length of one
// re-read and one write.
void lock_exclusively(const FileHandle& file, const fs::path& path,
                      std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (try_lock_exclusive(file, path)) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      throw Error(BUSY);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Beside the base, while an append is under way: the base's former length and the bytes being
// appended.
fs::path journal_path(const fs::path& base_path) {
  fs::path journal = base_path;
  journal += ".journal";
  return journal;
}

std::string journal_text(std::uint64_t former_length, std::string_view addition) {
  return std::string(JOURNAL_HEADING) + std::to_string(former_length) + "\n" +
         std::string(addition);
}

// A journal left by a writer that was killed during its append: the base is cut back to its
// former length when what follows that length is a torn piece of the journal's addition (the
// only time the base is shortened). A whole addition stays; a base that was changed otherwise
// since (by hand, by another copy) is left as it is. The journal goes in every case.
void recover_unfinished_append(const FileHandle& file, const fs::path& base_path,
                               const fs::path& journal) {
  const std::optional<std::string> found = read_small_file(journal, 1u << 26);
  if (!found) return;
  const std::string& text = *found;
  if (text.starts_with(JOURNAL_HEADING)) {
    const std::size_t start = JOURNAL_HEADING.size();
    const std::size_t lf = text.find('\n', start);
    std::uint64_t former = 0;
    const char* first = text.data() + start;
    const char* last = lf == std::string::npos ? first : text.data() + lf;
    const auto [end, failed] = std::from_chars(first, last, former);
    if (failed == std::errc() && end == last && last != first) {
      const std::string_view addition = std::string_view(text).substr(lf + 1);
      const std::string bytes = read_base_file(file, base_path);
      if (bytes.size() > former && bytes.size() < former + addition.size() &&
          addition.starts_with(std::string_view(bytes).substr(former))) {
        truncate_durably(file, base_path, former);
      }
    }
  }
  std::error_code ignored;
  fs::remove(journal, ignored);
}

// Whether the file at the path holds `addition` at `offset`.
bool holds_at(const fs::path& path, std::uint64_t offset, std::string_view addition) {
  try {
    const std::string bytes = read_file_bytes(path);
    return bytes.size() >= offset + addition.size() &&
           std::string_view(bytes).substr(offset, addition.size()) == addition;
  } catch (const Error&) {
    return false;
  }
}

// The text a reader sees where the new lines would join a record left open: from the start of
// the line that opens the last unclosed list, or else the last line that holds anything.
std::string unfinished_text(std::string_view text) {
  std::size_t from = std::string_view::npos;
  const std::size_t open = text.rfind('(');
  if (open != std::string_view::npos && text.find(')', open) == std::string_view::npos) {
    const std::size_t lf = text.rfind('\n', open);
    from = lf == std::string_view::npos ? 0 : lf + 1;
  } else {
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos) return {};
    const std::size_t lf = text.rfind('\n', last);
    from = lf == std::string_view::npos ? 0 : lf + 1;
  }
  return shown_text(trim(text.substr(from)));
}

// Reads the existing text followed by the addition as the loader would; every appended event
// must come back as itself, or the addition would corrupt what a later read sees.
void check_reads_back(const std::string& text, const std::string& addition,
                      const std::vector<RealEvent>& chosen) {
  bool reads_back = true;
  try {
    const std::vector<EventRecord> records = parse_event_text(text + addition);
    for (const RealEvent& event : chosen) {
      const auto found = std::lower_bound(
          records.begin(), records.end(), event.event_number,
          [](const EventRecord& e, std::int64_t number) { return e.event_number < number; });
      if (found == records.end() ||
          *found != EventRecord{event.event_number, event.event_date, event.numbers}) {
        reads_back = false;
        break;
      }
    }
  } catch (const Error&) {
    reads_back = false;
  }
  if (!reads_back) {
    throw Error("A base termina com um registro incompleto: \"" + unfinished_text(text) +
                "\". Corrija o arquivo TXT antes de incluir um novo concurso.");
  }
}

}  // namespace

RealEvent validate_real_event(std::string_view number_text, std::string_view date_text,
                              std::string_view numbers_text, std::span<const EventRecord> events,
                              std::span<const std::uint32_t> drawn_masks) {
  RealEvent event;
  event.event_number = read_integer(number_text);
  // The grammar of the base reads no sign and no number above this bound: such a line would
  // be written and never read back.
  if (event.event_number < 0) throw Error("O número do concurso não pode ser negativo.");
  if (event.event_number > MAX_EVENT_NUMBER) {
    throw Error("O número do concurso deve ter no máximo 18 algarismos.");
  }

  const std::optional<Date> date = parse_iso_date(date_text);
  if (!date) {
    throw Error("Não foi possível ler \"" + std::string(trim(date_text)) +
                "\" como data no formato AAAA-MM-DD.");
  }
  check_draw_year(*date, "Data");
  event.event_date = *date;

  event.numbers = parse_numbers(numbers_text);

  const auto same_number = std::lower_bound(
      events.begin(), events.end(), event.event_number,
      [](const EventRecord& e, std::int64_t number) { return e.event_number < number; });
  if (same_number != events.end() && same_number->event_number == event.event_number) {
    throw Error("Esse número de concurso já existe na base.");
  }
  if (std::binary_search(drawn_masks.begin(), drawn_masks.end(), number_mask(event.numbers))) {
    throw Error("Esse conjunto de 15 dezenas já existe na base.");
  }
  // A draw is never dated before the draw before it nor after the draw after it.
  const EventRecord* previous = same_number == events.begin() ? nullptr : &*(same_number - 1);
  const EventRecord* next = same_number == events.end() ? nullptr : &*same_number;
  if (const std::string reason = date_order_fault(
          event.event_number, event.event_date, previous ? previous->event_number : -1,
          previous ? previous->event_date : Date{}, next ? next->event_number : -1,
          next ? next->event_date : Date{});
      !reason.empty()) {
    throw Error(reason);
  }
  return event;
}

std::vector<RealEvent> append_real_events(const fs::path& base_path, const ChooseEvents& choose,
                                          std::chrono::milliseconds lock_timeout) {
  const auto deadline = std::chrono::steady_clock::now() + lock_timeout;
  for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
    // Step 1. The lock on the file the path names once the lock is held: a sync tool or an
    // editor's safe save may rename a new copy over the path while this writer waits.
    OpenedFile opened = open_regular_file(base_path, FileAccess::append);
    if (opened.outcome != OpenOutcome::opened) throw Error(UNAVAILABLE);
    FileHandle& file = opened.file;
    lock_exclusively(file, base_path,
                     std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::max(deadline - std::chrono::steady_clock::now(),
                                  std::chrono::steady_clock::duration::zero())));
    if (!path_names_file(base_path, file)) continue;

    // Step 2. An append that a killed writer left unfinished is cut back first.
    const fs::path journal = journal_path(base_path);
    recover_unfinished_append(file, base_path, journal);

    // Step 3. Under the lock the base is what every other writer left: read it once, choose.
    const std::string bytes = read_base_file(file, base_path);
    const std::string text = decode_base_text(bytes);
    std::vector<RealEvent> chosen = choose(parse_event_text(text));
    if (chosen.empty()) return chosen;
    std::stable_sort(chosen.begin(), chosen.end(), [](const RealEvent& a, const RealEvent& b) {
      return a.event_number < b.event_number;
    });

    // The line break goes first only when the file's text does not already end with one, so
    // that no blank line results and the last record is not glued to the new one. The new
    // lines end as the file's own lines do.
    const std::string_view line_break = line_break_of(bytes);
    std::string addition;
    if (!text.empty() && text.back() != '\n') addition += line_break;
    for (const RealEvent& event : chosen) {
      addition += event_line(event.event_number, event.event_date, event.numbers, line_break);
    }
    check_reads_back(text, addition, chosen);

    // Step 4. The journal first, then one write of the whole addition; whatever went wrong
    // part-way is cut off again, so the base keeps exactly its former content. No other writer
    // can have moved the end meanwhile.
    replace_file_bytes(journal, journal_text(bytes.size(), addition));
    append_durably(file, base_path, addition, bytes.size());
    std::error_code ignored;
    fs::remove(journal, ignored);

    // Step 5. Success only once the path is seen to hold the new lines: a program that
    // replaced the file without taking the lock has left them in the orphaned copy, and the
    // addition is chosen again on the file the path now names.
    const bool seen = holds_at(base_path, bytes.size(), addition);
    // Closing releases the lock.
    file.close(base_path);
    if (seen) return chosen;
  }
  throw Error(BUSY);
}

RealEvent add_real_event(const fs::path& base_path, std::string_view number_text,
                         std::string_view date_text, std::string_view numbers_text) {
  // The typed values are checked first, as they were typed, whatever the state of the file.
  validate_real_event(number_text, date_text, numbers_text, {}, {});
  const std::vector<RealEvent> added =
      append_real_events(base_path, [&](const std::vector<EventRecord>& events) {
        return std::vector<RealEvent>{validate_real_event(number_text, date_text, numbers_text,
                                                          events, drawn_number_masks(events))};
      });
  return added.front();
}

std::string added_status_text(std::int64_t event_number) {
  return "Evento " + std::to_string(event_number) + " incluído. Recarregando a base...";
}

std::string added_message_text(std::int64_t event_number) {
  return "O concurso " + std::to_string(event_number) +
         " foi incluído no arquivo real e na estrutura temporária.";
}

std::string reloaded_after_adding_text(std::int64_t event_number, bool reloaded) {
  return "Evento " + std::to_string(event_number) + " incluído. " +
         (reloaded ? "Base recarregada." : "A base não foi recarregada.");
}

}  // namespace dezamar
