/*
 * Builds the Portuguese texts and option lists that present a loaded history, from the counts
 * already held in Stats. Percentages go through share, which turns a zero total into 0, and are
 * printed with two decimals. base_info_text and reloaded_status_text read the last event, so they
 * need at least one draw; the lists and the lunar summary also work on an empty history.
 */
#include "analysis/history_texts.hpp"

#include <algorithm>

#include "analysis/number_statistics.hpp"
#include "base/dates.hpp"
#include "base/format.hpp"

namespace dezamar {

namespace {

// count ÷ total × 100, 0 for an empty total.
double share(std::int64_t count, std::int64_t total) {
  if (total == 0) return 0.0;
  return static_cast<double>(count) / static_cast<double>(total) * 100;
}

// A count map over small keys: a key outside the map reads 0.
template <typename Map>
int count_at(const Map& map, std::int64_t key) {
  // The range is checked in 64 bits before the cast, since a negative key would otherwise become a
  // huge index.
  if (key < 0 || key >= static_cast<std::int64_t>(map.size())) return 0;
  return map[static_cast<std::size_t>(key)];
}

// " • Faltam na base os concursos …" when the base skips draw numbers, so the user knows the
// file is incomplete.
std::string gaps_suffix(std::span<const EventRecord> events) {
  const std::string gaps = gaps_text(event_gaps(events));
  return gaps.empty() ? gaps : " • " + gaps;
}

}  // namespace

std::string base_info_text(const Stats& stats, std::string_view path_text) {
  const EventRecord& last = stats.events.back();
  return "FONTE ÚNICA: TXT • " +
         count_text(static_cast<std::int64_t>(stats.events.size()), "evento", "eventos") +
         " • último concurso " + std::to_string(last.event_number) + " em " +
         iso_text(last.event_date) + " • arquivo: " + std::string(path_text) +
         gaps_suffix(stats.events);
}

std::string reloaded_status_text(const Stats& stats) {
  return "TXT relido agora. Último concurso utilizado: " +
         std::to_string(stats.events.back().event_number) + ".";
}

std::vector<ForceEntry> force_list(const Stats& stats) {
  const auto total = static_cast<std::int64_t>(stats.events.size());
  std::vector<ForceEntry> entries;
  for (std::size_t force = 0; force < stats.global_force_counts.size(); ++force) {
    const int count = stats.global_force_counts[force];
    // Forces that no draw had get no entry, so an empty history gives an empty list.
    if (count <= 0) continue;
    const double percentage = share(count, total);
    ForceEntry entry;
    entry.force = static_cast<int>(force);
    entry.count = count;
    entry.text = "Força " + std::to_string(force) + ": " + two_decimals(percentage) + "% (" +
                 count_text(count, "evento", "eventos") + ")";
    // Compares the unrounded share: 2 of 20 draws is 10% and is ticked, while 8.996% is not,
    // whatever its two-decimal text shows.
    entry.ticked = percentage >= 9;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<RuleEntry> rule_list(const Stats& stats) {
  const auto total = static_cast<std::int64_t>(stats.events.size());
  const auto& counts = stats.rule_11_22_counts;
  const int both = counts[static_cast<int>(Category::both)];
  const int only_11 = counts[static_cast<int>(Category::only_11)];
  const int only_22 = counts[static_cast<int>(Category::only_22)];
  const int neither = counts[static_cast<int>(Category::neither)];
  // Must follow the order of RULE_OPTIONS, because the loop below pairs the two by index. Each
  // draw has one category, so 40 both, 20 only 11, 10 only 22 and 30 neither give 100, 40, 20, 10,
  // 70 and 30.
  const std::array<std::int64_t, 6> option_counts = {
      total, both, only_11, only_22, both + only_11 + only_22, neither};
  std::vector<RuleEntry> entries;
  for (std::size_t i = 0; i < RULE_OPTIONS.size(); ++i) {
    RuleEntry entry;
    entry.option = std::string(RULE_OPTIONS[i]);
    entry.count = static_cast<int>(option_counts[i]);
    entry.text = entry.option + ": " + two_decimals(share(option_counts[i], total)) + "% (" +
                 count_text(option_counts[i], "evento", "eventos") + ")";
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string lunar_summary(const Stats& stats, std::string_view lunar_selection,
                          std::string_view future_date_text, std::optional<std::int64_t> exact_odd,
                          std::optional<std::int64_t> exact_repeat, std::string_view rule_11_22) {
  const auto total = static_cast<std::int64_t>(stats.events.size());
  std::string out;
  for (std::size_t p = 0; p < PHASE_NAMES.size(); ++p) {
    if (p > 0) out += " | ";
    const int count = stats.moon_phase_counts[p];
    out += std::string(PHASE_NAMES[p]) + ": " + two_decimals(share(count, total)) + "% (" +
           count_text(count, "concurso", "concursos") + ")";
  }

  std::optional<Phase> selected;
  if (lunar_selection == LUNAR_AUTOMATIC) {
    // An unreadable future date falls back to the first phase, without a word.
    const std::optional<Date> date = parse_iso_date(future_date_text);
    // Uses the same default hour as build_stats does for past draws, so the future date falls into
    // the same buckets as the counts.
    selected = date ? moon_phase_4(*date) : Phase::nova;
  } else {
    selected = phase_from_name(lunar_selection);
  }
  // Without a selected phase, or with one that no draw fell in, the summary ends after the four
  // phase shares.
  if (!selected) return out;
  const auto p = static_cast<std::size_t>(*selected);
  const int n = stats.moon_phase_counts[p];
  if (n < 1) return out;

  out += " | Selecionada: " + std::string(phase_name(*selected));
  if (exact_odd) {
    // Each draw of the phase adds one to its odd counts, so n is their total: 3 of 12 draws give
    // 25%.
    const double odd_share = share(count_at(stats.moon_odd_counts[p], *exact_odd), n);
    out += " • " + std::to_string(*exact_odd) + " ímpares: " + two_decimals(odd_share) + "%";
  }
  if (exact_repeat) {
    const double repeated_share =
        share(count_at(stats.moon_repeat_counts[p], *exact_repeat), std::max(1, n - 1));
    out +=
        " • " + std::to_string(*exact_repeat) + " repetidas: " + two_decimals(repeated_share) + "%";
  }
  // "Livre" and "Pelo menos um" are not among CATEGORY_NAMES, so they add no share here.
  if (const std::optional<Category> rule = category_from_name(rule_11_22)) {
    const double rule_share = share(stats.moon_rule_counts[p][static_cast<int>(*rule)], n);
    out += " • " + std::string(rule_11_22) + ": " + two_decimals(rule_share) + "%";
  }
  return out;
}

}  // namespace dezamar
