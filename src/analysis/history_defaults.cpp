/*
 * Derives what a reload proposes for the next draw from the loaded history, which must hold at
 * least one draw for next_event_suggestion.
 */
#include "analysis/history_defaults.hpp"

#include "analysis/history_texts.hpp"
#include "base/dates.hpp"

namespace dezamar {

NextEvent next_event_suggestion(const Stats& stats) {
  const EventRecord& last = stats.events.back();
  const std::optional<Date> next = next_day(last.event_date);
  return {last.event_number + 1, next ? iso_text(*next) : std::string()};
}

// Reuses the ticks of force_list, so the threshold and the ascending order are set there.
std::vector<int> default_ticked_forces(const Stats& stats) {
  std::vector<int> forces;
  for (const ForceEntry& entry : force_list(stats)) {
    if (entry.ticked) forces.push_back(entry.force);
  }
  return forces;
}

std::string reread_failure_text(std::string_view error) {
  return "Não foi possível ler o arquivo TXT atualizado:\n" + std::string(error);
}

}  // namespace dezamar
