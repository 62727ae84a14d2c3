#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/stats.hpp"

namespace dezamar {

// What a reload suggests for the next draw: the number after the last and the day after its
// date ("" after 9999-12-31, where there is no next day).
struct NextEvent {
  std::int64_t number = 0;
  std::string date;
};
NextEvent next_event_suggestion(const Stats& stats);

// The forces ticked by default after a reload: those with a share of at least 9% of the draws,
// ascending.
std::vector<int> default_ticked_forces(const Stats& stats);

// "Não foi possível ler o arquivo TXT atualizado:\n{error}", the message of every failed
// re-read of the base before an action.
std::string reread_failure_text(std::string_view error);

}  // namespace dezamar
