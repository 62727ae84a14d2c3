#include "validation/walk_table.hpp"

#include "base/dates.hpp"
#include "base/format.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace {

constexpr std::string_view NOT_APPLICABLE = "—";

std::optional<std::int64_t> optional_integer(const std::string& text, std::string_view field) {
  if (trim(text).empty()) return std::nullopt;
  return read_integer(text, field);
}

}  // namespace

std::vector<std::string> walk_cells(const DrawOutcome& d) {
  const std::string none(NOT_APPLICABLE);
  std::vector<std::string> cells = {
      std::to_string(d.event.event_number),
      iso_text(d.event.event_date),
      d.passed ? "Sim" : "Não",
      d.eliminated_by ? std::string(ELIMINATION_LABELS[static_cast<int>(*d.eliminated_by)]) : none,
      d.rank ? grouped(*d.rank) : none,
      grouped(d.approved),
      d.percentile ? two_decimals(*d.percentile) + "%" : none,
      d.kept > 0 ? std::to_string(d.best_hits) : none,
  };
  for (std::int64_t count : d.top_hits) cells.push_back(std::to_string(count));
  return cells;
}

std::string progress_text(std::size_t done, std::size_t total) {
  return "Validando no histórico: " + std::to_string(done) + " de " + std::to_string(total) +
         " concursos";
}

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
