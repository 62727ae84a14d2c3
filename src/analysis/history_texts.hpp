#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/stats.hpp"

namespace dezamar {

// "FONTE ÚNICA: TXT • {count} eventos • último concurso {N} em {D} • arquivo: {path}", with
// "1 evento" for a base of one draw (every count text here is singular for one), followed by
// " • Faltam na base os concursos …" when the base skips draw numbers.
std::string base_info_text(const Stats& stats, std::string_view path_text);
// "TXT relido agora. Último concurso utilizado: {N}."
std::string reloaded_status_text(const Stats& stats);

struct ForceEntry {
  int force = 0;
  int count = 0;
  std::string text;     // "Força {force}: {percentage}% ({count} eventos)"
  bool ticked = false;  // the default tick: share of at least 9%
};
// The forces that occur, ascending.
std::vector<ForceEntry> force_list(const Stats& stats);

struct RuleEntry {
  std::string option;  // one of RULE_OPTIONS
  int count = 0;
  std::string text;  // "{label}: {percentage}% ({count} eventos)"
};
std::vector<RuleEntry> rule_list(const Stats& stats);

// The lunar summary for the current choices of the tab. An odd or repeated choice that is no
// exact count (a range, "Livre") has no share of its own in it.
std::string lunar_summary(const Stats& stats, std::string_view lunar_selection,
                          std::string_view future_date_text, std::optional<std::int64_t> exact_odd,
                          std::optional<std::int64_t> exact_repeat, std::string_view rule_11_22);

}  // namespace dezamar
