/*
 * Turns the walk's data into user-facing texts and the user's typed range into a WalkRange.
 * read_walk_range comes before the walk, progress_text serves during it, and walk_cells and
 * walk_span_note describe its draws and span.
 */
#include "validation/walk_table.hpp"

#include "base/dates.hpp"
#include "base/format.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace {

constexpr std::string_view NOT_APPLICABLE = "—";

// A blank text is an open end of the interval, not an error.
std::optional<std::int64_t> optional_integer(const std::string& text, std::string_view field) {
  if (trim(text).empty()) return std::nullopt;
  return read_integer(text, field);
}

}  // namespace

// The row has the same number of cells for every draw, with a dash where a value does not apply.
// Best hits show a dash when no game was kept, so that this is not mistaken for a best of 0.
std::vector<std::string> walk_cells(const DrawOutcome& d) {
  const std::string none(NOT_APPLICABLE);
  std::vector<std::string> cells = {
      std::to_string(d.event.event_number),
      iso_text(d.event.event_date),
      d.passed ? "Sim" : "Não",
      d.eliminated_by ? std::string(label_of(*d.eliminated_by)) : none,
      d.rank ? grouped(*d.rank) : none,
      grouped(d.approved),
      d.percentile ? percentage_text(*d.percentile) : none,
      d.kept > 0 ? std::to_string(d.best_hits) : none,
  };
  for (std::int64_t count : d.top_hits) cells.push_back(std::to_string(count));
  return cells;
}

std::string progress_text(std::size_t done, std::size_t total) {
  return "Validando no histórico: " + grouped(static_cast<std::int64_t>(done)) + " de " +
         count_text(static_cast<std::int64_t>(total), "concurso", "concursos", Digits::grouped);
}

// The span must hold at least one draw, since its first and last positions are read. An empty text
// means that the request was met in full.
std::string walk_span_note(const std::vector<EventRecord>& history, const WalkRange& range,
                           const WalkSpan& span) {
  const auto walked = static_cast<std::int64_t>(span.end - span.first);
  if (range.from || range.to) {
    // The interval's own ends, when the base starts later or the first draws cannot be walked.
    const std::int64_t first = history[span.first].event_number;
    const std::int64_t last = history[span.end - 1].event_number;
    // Asking for 1 to 50 in a base that starts at 1 walks 3 to 50, so the note appears; an end
    // left open never causes one.
    if ((!range.from || *range.from >= first) && (!range.to || *range.to <= last)) return {};
    return "Validados os concursos " + std::to_string(first) + " a " + std::to_string(last) + " (" +
           count_text(walked, "concurso", "concursos", Digits::grouped) +
           "): são os do intervalo que estão na base com dois concursos antes deles.";
  }
  const std::int64_t asked = range.last.value_or(DEFAULT_WALK_LENGTH);
  // Asking for 100 in a base of 60 draws walks 58, and the note says so.
  if (asked <= walked) return {};
  return "Pedidos " + count_text(asked, "concurso", "concursos", Digits::grouped) +
         ": a base tem " + grouped(walked) +
         " com dois concursos antes deles, e todos foram validados.";
}

// Only the texts of the chosen mode are read, so the range never holds both a count and an
// interval, which walk_span refuses. An interval with both ends blank gives an empty range, which
// walk_span takes as the default length.
WalkRange read_walk_range(const WalkRangeTexts& texts) {
  WalkRange range;
  if (texts.interval) {
    range.from = optional_integer(texts.from, "Concurso inicial");
    range.to = optional_integer(texts.to, "Concurso final");
  } else {
    range.last = read_integer(texts.last, "Últimos concursos");
  }
  return range;
}

}  // namespace dezamar
