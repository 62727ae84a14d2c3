#include "cli/json_output.hpp"

#include <charconv>
#include <cstring>

#include "base/dates.hpp"
#include "base/format.hpp"

namespace dezamar::cli {

namespace {

// Count maps: the keys counted at least once.
template <typename Map>
Json count_map(const Map& map) {
  Json out = Json::object();
  for (std::size_t key = 0; key < map.size(); ++key) {
    if (map[key] > 0) out[std::to_string(key)] = map[key];
  }
  return out;
}

template <typename Map>
Json category_count_map(const Map& map) {
  Json out = Json::object();
  for (std::size_t c = 0; c < CATEGORY_NAMES.size(); ++c) {
    if (map[c] > 0) out[std::string(CATEGORY_NAMES[c])] = map[c];
  }
  return out;
}

// Maps by number with every key 1..25.
template <typename Map>
Json number_map(const Map& map) {
  Json out = Json::object();
  for (int n = 1; n <= HIGHEST_NUMBER; ++n) out[std::to_string(n)] = map[n];
  return out;
}

Json quadrant_counts_json(const QuadrantCounts& counts) {
  Json out = Json::object();
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    out[std::string(QUADRANTS[q].name)] = count_map(counts[q]);
  }
  return out;
}

template <typename PerPhase, typename Convert>
Json phase_map(const PerPhase& map, Convert convert) {
  Json out = Json::object();
  for (std::size_t p = 0; p < PHASE_NAMES.size(); ++p) {
    out[std::string(PHASE_NAMES[p])] = convert(map[p]);
  }
  return out;
}

}  // namespace

Json numbers_json(std::span<const int> numbers) {
  Json out = Json::array();
  for (int n : numbers) out.push_back(n);
  return out;
}

Json event_json(std::int64_t event_number, Date event_date, const Combination& numbers) {
  return Json{{"event_number", event_number},
              {"event_date", iso_text(event_date)},
              {"numbers", numbers_json(numbers)}};
}

Json stats_json(const Stats& stats) {
  Json out = Json::object();
  Json events = Json::array();
  for (const EventRecord& e : stats.events) {
    events.push_back(event_json(e.event_number, e.event_date, e.numbers));
  }
  out["events"] = std::move(events);
  Json signatures = Json::array();  // in ascending order already
  for (std::string_view text : stats.signatures) signatures.push_back(std::string(text));
  out["signatures"] = std::move(signatures);
  out["repeat_counts"] = count_map(stats.repeat_counts);
  out["quadrant_counts"] = quadrant_counts_json(stats.quadrant_counts);
  out["stay_probability"] = number_map(stats.stay_probability);
  out["exit_probability"] = number_map(stats.exit_probability);
  out["entry_probability"] = number_map(stats.entry_probability);
  Json substitution = Json::object();
  for (int x = 1; x <= HIGHEST_NUMBER; ++x) {
    Json row = Json::object();
    for (int e = 1; e <= HIGHEST_NUMBER; ++e) {
      if (e != x) row[std::to_string(e)] = stats.substitution_probability[x][e];
    }
    substitution[std::to_string(x)] = std::move(row);
  }
  out["substitution_probability"] = std::move(substitution);
  out["absence_streak"] = number_map(stats.absence_streak);
  out["presence_streak"] = number_map(stats.presence_streak);
  out["maximum_absence"] = number_map(stats.maximum_absence);
  out["maximum_presence"] = number_map(stats.maximum_presence);
  out["global_force_counts"] = count_map(stats.global_force_counts);
  out["rule_11_22_counts"] = category_count_map(stats.rule_11_22_counts);
  Json phases = Json::object();
  for (std::size_t p = 0; p < PHASE_NAMES.size(); ++p) {
    if (stats.moon_phase_counts[p] > 0) {
      phases[std::string(PHASE_NAMES[p])] = stats.moon_phase_counts[p];
    }
  }
  out["moon_phase_counts"] = std::move(phases);
  out["moon_number_counts"] = phase_map(stats.moon_number_counts, [](const NumberMap<int>& m) {
    Json counts = Json::object();
    for (int n = 1; n <= HIGHEST_NUMBER; ++n) {
      if (m[n] > 0) counts[std::to_string(n)] = m[n];
    }
    return counts;
  });
  out["moon_odd_counts"] =
      phase_map(stats.moon_odd_counts, [](const RepeatCounts& m) { return count_map(m); });
  out["moon_repeat_counts"] =
      phase_map(stats.moon_repeat_counts, [](const RepeatCounts& m) { return count_map(m); });
  out["moon_quadrant_counts"] = phase_map(
      stats.moon_quadrant_counts, [](const QuadrantCounts& m) { return quadrant_counts_json(m); });
  out["moon_rule_counts"] = phase_map(
      stats.moon_rule_counts, [](const CategoryCounts& m) { return category_count_map(m); });
  out["moon_stay_probability"] = phase_map(
      stats.moon_stay_probability, [](const NumberMap<double>& m) { return number_map(m); });
  out["moon_entry_probability"] = phase_map(
      stats.moon_entry_probability, [](const NumberMap<double>& m) { return number_map(m); });
  return out;
}

Json configuration_json(const Configuration& c) {
  Json quadrants = Json::object();
  for (const auto& [name, rule] : c.quadrants) {
    quadrants[name] = Json{{"mode", rule.mode}, {"value", rule.value}};
  }
  Json forces = Json::array();
  for (int force : c.accepted_forces) forces.push_back(force);  // a std::set: ascending
  return Json{
      {"event_number", c.event_number},
      {"event_date", iso_text(c.event_date)},
      {"result_quantity", c.result_quantity},
      {"exact_odd", c.exact_odd},
      {"exact_repeated", c.exact_repeated},
      {"quadrants", std::move(quadrants)},
      {"rule_11_22", c.rule_11_22},
      {"accepted_forces", std::move(forces)},
      {"active_steps", Json{{"first", c.active_steps.first},
                            {"second", c.active_steps.second},
                            {"third", c.active_steps.third}}},
      {"lunar_enabled", c.lunar_enabled},
      {"lunar_phase", c.lunar_phase},
      {"lunar_mode", c.lunar_mode},
      {"lunar_minimum", c.lunar_minimum},
  };
}

Json metadata_json(const GenerationMetadata& m) {
  return Json{
      {"examined", m.examined},
      {"eliminated_history", m.eliminated_history},
      {"eliminated_odd", m.eliminated_odd},
      {"eliminated_quadrants", m.eliminated_quadrants},
      {"eliminated_rule", m.eliminated_rule},
      {"eliminated_force", m.eliminated_force},
      {"eliminated_lunar", m.eliminated_lunar},
      {"approved", m.approved},
  };
}

Json score_json(const ScoreRecord& r) {
  Json quadrants = Json::object();
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) {
    quadrants[std::string(QUADRANTS[q].name)] = r.quadrants[q];
  }
  Json details = Json::object();
  for (std::size_t i = 0; i < DETAIL_LABELS.size(); ++i) {
    details[std::string(DETAIL_LABELS[i])] = r.details[i];
  }
  return Json{
      {"numbers", numbers_json(r.numbers)},
      {"final_index", r.final_index},
      {"lunar_score", r.lunar_score},
      {"lunar_occurrence", r.lunar_occurrence},
      {"first_step", r.first_step},
      {"second_step", r.second_step},
      {"third_step", r.third_step},
      {"odd_quantity", r.odd_quantity},
      {"repeated_quantity", r.repeated_quantity},
      {"rule_11_22", r.rule_11_22},
      {"force", r.force},
      {"force_percentage", r.force_percentage},
      {"group_sum", r.group_sum},
      {"quadrants", std::move(quadrants)},
      {"stayed", numbers_json(r.stayed)},
      {"exited", numbers_json(r.exited)},
      {"entered", numbers_json(r.entered)},
      {"phase", r.phase},
      {"sidereal_name", r.sidereal_name},
      {"sidereal_hour", r.sidereal_hour},
      {"details", std::move(details)},
  };
}

std::string json_text(const Json& document) {
  // The library writes doubles that read back to the same bits, though not always in the
  // shortest such form: each one is written again by to_chars, outside the strings.
  const std::string dumped = document.dump(2, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size() + 1);
  bool in_string = false;
  for (std::size_t i = 0; i < dumped.size();) {
    const char c = dumped[i];
    if (in_string) {
      out.push_back(c);
      if (c == '\\' && i + 1 < dumped.size()) {
        out.push_back(dumped[i + 1]);
        i += 2;
        continue;
      }
      if (c == '"') in_string = false;
      ++i;
      continue;
    }
    if (c == '"') {
      in_string = true;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      bool is_double = false;
      while (end < dumped.size() && std::strchr("+-0123456789.eE", dumped[end]) != nullptr) {
        is_double = is_double || std::strchr(".eE", dumped[end]) != nullptr;
        ++end;
      }
      double value = 0;
      if (is_double &&
          std::from_chars(dumped.data() + i, dumped.data() + end, value).ec == std::errc()) {
        out += shortest_decimal(value);
      } else {
        out.append(dumped, i, end - i);
      }
      i = end;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  out.push_back('\n');
  return out;
}

}  // namespace dezamar::cli
