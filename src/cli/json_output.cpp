#include "cli/json_output.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <type_traits>

#include "analysis/number_statistics.hpp"
#include "base/dates.hpp"
#include "base/format.hpp"
#include "base/price.hpp"
#include "validation/chance.hpp"
#include "validation/walk_texts.hpp"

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

namespace {

template <typename T>
Json optional_json(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// {"11": …, "12": …, "13": …, "14": …, "15": …}
template <typename Tiers>
Json tiers_json(const Tiers& tiers) {
  Json out = Json::object();
  for (int t = 0; t < TIERS; ++t) out[std::to_string(LOWEST_TIER + t)] = tiers[t];
  return out;
}

}  // namespace

Json money_json(std::int64_t centavos) {
  return Json(reais_value(centavos));
}

Json event_json(std::int64_t event_number, Date event_date, const Combination& numbers) {
  return Json{{"event_number", event_number},
              {"event_date", iso_text(event_date)},
              {"numbers", numbers_json(numbers)}};
}

Json number_statistics_json(std::span<const EventRecord> events) {
  Json out = Json::object();
  const NumberCycles cycles = number_cycles(events);
  Json current = Json::object();
  current["first_event"] =
      cycles.current.first_event ? Json(*cycles.current.first_event) : Json(nullptr);
  current["draws"] = cycles.current.draws;
  current["missing"] = cycles.current.missing;
  const bool closed = !cycles.lengths.empty();
  out["cycle"] = Json{{"current", std::move(current)},
                      {"lengths", cycles.lengths},
                      {"mean", closed ? Json(cycles.mean) : Json(nullptr)},
                      {"shortest", closed ? Json(cycles.shortest) : Json(nullptr)},
                      {"longest", closed ? Json(cycles.longest) : Json(nullptr)}};

  const auto groups_json = [](const std::vector<NumberGroupCount>& groups) {
    Json list = Json::array();
    for (const NumberGroupCount& g : groups)
      list.push_back(Json{{"numbers", g.numbers}, {"count", g.count}});
    return list;
  };
  const PairStatistics pairs = pair_statistics(events);
  Json counts = Json::array();  // row a - 1, column b - 1
  for (int a = 1; a <= HIGHEST_NUMBER; ++a)
    counts.push_back(std::vector<int>(pairs.counts[a].begin() + 1, pairs.counts[a].end()));
  out["pairs"] = Json{{"counts", std::move(counts)},
                      {"expected", pairs.expected},
                      {"top", groups_json(pairs.top)},
                      {"bottom", groups_json(pairs.bottom)}};
  out["trios"] = Json{{"top", groups_json(top_trios(events))}};

  const NumberMap<NumberDelay> delays = number_delays(events);
  Json delay_map = Json::object();
  for (int n = 1; n <= HIGHEST_NUMBER; ++n)
    delay_map[std::to_string(n)] = Json{
        {"current", delays[n].current}, {"longest", delays[n].longest}, {"mean", delays[n].mean}};
  out["delays"] = std::move(delay_map);

  Json gaps = Json::array();
  for (const EventGap& gap : event_gaps(events))
    gaps.push_back(Json{{"first", gap.first}, {"last", gap.last}});
  out["gaps"] = std::move(gaps);
  return out;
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

namespace {

// The exact count as a number, as always; a range as its text ("6–9") or "Livre".
Json count_choice_json(std::int64_t exact, const std::optional<CountRange>& range) {
  if (!range) return exact;
  return count_choice_text(exact, range);
}

Json game_filters_json(const GameFilters& f);

}  // namespace

Json configuration_json(const Configuration& c) {
  Json quadrants = Json::object();
  for (const auto& [name, rule] : c.quadrants) {
    quadrants[name] = Json{{"mode", rule.mode}, {"value", rule.value}};
  }
  Json forces = Json::array();
  for (int force : c.accepted_forces) forces.push_back(force);  // a std::set: ascending
  Json out = Json{
      {"event_number", c.event_number},
      {"event_date", iso_text(c.event_date)},
      {"result_quantity", c.result_quantity},
      {"exact_odd", count_choice_json(c.exact_odd, c.odd_range)},
      {"exact_repeated", count_choice_json(c.exact_repeated, c.repeated_range)},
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
  // Only the filters that are on, so that a run without them echoes what it always did.
  if (c.filters.any_on()) out["filters"] = game_filters_json(c.filters);
  return out;
}

Json metadata_json(const GenerationMetadata& m) {
  Json out = Json{
      {"examined", m.examined},
      {"eliminated_history", m.eliminated_history},
      {"eliminated_odd", m.eliminated_odd},
      {"eliminated_quadrants", m.eliminated_quadrants},
      {"eliminated_rule", m.eliminated_rule},
  };
  // The counter of each filter of the game's numbers that was on, in the order of the tests.
  for (int f = 0; f < GAME_FILTER_COUNT; ++f)
    if ((m.filters_on >> f) & 1u)
      out["eliminated_" + std::string(GAME_FILTERS[f].key)] = m.eliminated_by_filter[f];
  out["eliminated_force"] = m.eliminated_force;
  out["eliminated_lunar"] = m.eliminated_lunar;
  out["approved"] = m.approved;
  return out;
}

namespace {

Json game_filters_json(const GameFilters& f) {
  Json out = Json::object();
  const auto range = [&](GameFilter filter, const std::optional<CountRange>& r) {
    if (r) out[std::string(info_of(filter).key)] = range_text(*r);
  };
  if (!f.fixed.empty()) out["fixed"] = f.fixed;
  if (!f.excluded.empty()) out["excluded"] = f.excluded;
  range(GameFilter::primes, f.primes);
  range(GameFilter::fibonacci, f.fibonacci);
  range(GameFilter::frame, f.frame);
  range(GameFilter::multiples_of_3, f.multiples_of_3);
  range(GameFilter::sum, f.sum);
  range(GameFilter::max_run, f.max_run);
  if (f.is_on(GameFilter::columns)) {
    Json columns = Json::object();
    for (int c = 0; c < 5; ++c)
      if (f.columns[c]) columns[std::to_string(c + 1)] = range_text(*f.columns[c]);
    out["columns"] = std::move(columns);
  }
  return out;
}

}  // namespace

namespace {

// A comma, a line feed and the indentation of the deepest lines a document has, from which each
// line's start is one piece.
constexpr std::string_view LINE_START =
    ",\n                                                                ";

// The bytes below 0x80 that go into a JSON string as they are.
constexpr std::array<bool, 128> PLAIN_ASCII = [] {
  std::array<bool, 128> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

// Whether none of the eight bytes of a word is below 0x20 or from 0x80, a quote or a backslash.
constexpr bool plain_word(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101010101010101u;
  constexpr std::uint64_t HIGH = 0x8080808080808080u;
  const auto zero_byte = [](std::uint64_t x) { return (x - ONES) & ~x & HIGH; };
  const std::uint64_t below_space = (word - 0x20 * ONES) & ~word & HIGH;
  return ((word & HIGH) | below_space | zero_byte(word ^ ('"' * ONES)) |
          zero_byte(word ^ ('\\' * ONES))) == 0;
}

// Whether the text goes into a JSON string as it is: well-formed UTF-8 with no control
// character, quote or backslash, which the library would write unchanged too.
bool needs_no_escape(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  for (std::uint64_t word = 0; end - at >= 8; at += 8) {
    std::memcpy(&word, at, 8);
    if (!plain_word(word)) break;
  }
  while (at < end && *at < 0x80 && PLAIN_ASCII[*at]) ++at;
  auto continuation = [&](const unsigned char* p, unsigned char low, unsigned char high) {
    return p < end && *p >= low && *p <= high;
  };
  while (at < end) {
    const unsigned char c = *at;
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\') return false;
      at += 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (!continuation(at + 1, 0x80, 0xBF)) return false;
      at += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned char high = c == 0xED ? 0x9F : 0xBF;
      if (!continuation(at + 1, low, high) || !continuation(at + 2, 0x80, 0xBF)) return false;
      at += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
      if (!continuation(at + 1, low, high) || !continuation(at + 2, 0x80, 0xBF) ||
          !continuation(at + 3, 0x80, 0xBF))
        return false;
      at += 4;
    } else {
      return false;
    }
  }
  return true;
}

// A text as a JSON string, as json_text writes it.
std::string quoted(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

JsonText::JsonText(std::string& out, int depth) : out_(out), used_(out.size()), depth_(depth) {}

JsonText::JsonText(std::string& room, std::size_t kept, std::string_view start, int depth)
    : out_(room), used_(kept), keep_room_(true), depth_(depth) {
  put(start);
}

JsonText::~JsonText() {
  if (!keep_room_) out_.resize(used_);
}

void JsonText::grow(std::size_t size) {
  out_.resize(std::max(2 * out_.size(), used_ + size + 4096));
}

void JsonText::new_line(int depth) {
  const std::size_t indent = static_cast<std::size_t>(depth) * 2;
  if (indent + 2 <= LINE_START.size()) {
    put(LINE_START.substr(1, indent + 1));
    return;
  }
  put("\n");
  std::memset(room(indent), ' ', indent);
}

void JsonText::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (items_.empty()) return;  // the outermost value
  const int depth = depth_ + static_cast<int>(items_.size());
  if (items_.back()++ > 0) {
    const std::size_t indent = static_cast<std::size_t>(depth) * 2;
    if (indent + 2 <= LINE_START.size()) {
      put(LINE_START.substr(0, indent + 2));  // the comma, the line feed and the indentation
      return;
    }
    put(",");
  }
  new_line(depth);
}

void JsonText::open(char bracket) {
  before_value();
  *room(1) = bracket;
  items_.push_back(0);
}

void JsonText::close(char bracket) {
  const int items = items_.back();
  items_.pop_back();
  if (items > 0) new_line(depth_ + static_cast<int>(items_.size()));
  *room(1) = bracket;
}

void JsonText::key(std::string_view name) {
  before_value();
  append_string(name);
  put(": ");
  after_key_ = true;
}

void JsonText::value(std::int64_t number) {
  before_value();
  put_integer(number);
}

void JsonText::put_integer(std::int64_t number) {
  end_room(write_integer(begin_room(INTEGER_ROOM), number));
}

char* JsonText::write_integer(char* to, std::int64_t number) {
  return std::to_chars(to, to + INTEGER_ROOM, number).ptr;
}

void JsonText::value(double number) {
  before_value();
  put_double(number);
}

void JsonText::put_double(double number) {
  end_room(write_double(begin_room(SHORT_PIECE), number));
}

char* JsonText::write_double(char* to, double number) {
  // A game's figures repeat from game to game (the second step of its sum, the run's repeat
  // score, the hour, an absent part's entry strength): the texts of recent values are kept, by
  // their bits.
  struct Written {
    std::array<char, SHORT_PIECE> text{};
    std::uint64_t bits = 0;
    std::uint8_t length = 0;  // 0: nothing kept yet
  };
  static_assert(SHORTEST_DECIMAL_ROOM <= SHORT_PIECE);
  // Made by the first double a thread writes, so that no other thread carries it.
  constexpr std::size_t KEPT = 4096;
  thread_local std::unique_ptr<std::array<Written, KEPT>> written;
  if (!written) written = std::make_unique<std::array<Written, KEPT>>();
  const auto bits = std::bit_cast<std::uint64_t>(number);
  Written& w = (*written)[(bits ^ (bits >> 23) ^ (bits >> 41)) % KEPT];
  if (w.length == 0 || w.bits != bits) {
    w.bits = bits;
    w.length =
        static_cast<std::uint8_t>(write_shortest_decimal(w.text.data(), number) - w.text.data());
  }
  std::memcpy(to, w.text.data(), SHORT_PIECE);
  return to + w.length;
}

void JsonText::value(std::string_view text) {
  before_value();
  append_string(text);
}

void JsonText::append_string(std::string_view text) {
  // Anything that needs escaping or replacing is left to the library, as json_text does.
  if (needs_no_escape(text)) {
    char* to = room(text.size() + 2);
    to[0] = '"';
    std::memcpy(to + 1, text.data(), text.size());
    to[text.size() + 1] = '"';
  } else {
    put(quoted(text));
  }
}

namespace {

// A game's members, in the order they are written.
constexpr std::array<std::string_view, 22> GAME_MEMBERS = {
    "numbers",           "final_index", "lunar_score",   "lunar_occurrence",
    "first_step",        "second_step", "third_step",    "odd_quantity",
    "repeated_quantity", "rule_11_22",  "force",         "force_percentage",
    "group_sum",         "quadrants",   "stayed",        "exited",
    "entered",           "phase",       "sidereal_name", "sidereal_hour",
    "details",           "cells"};

consteval std::size_t member_at(std::string_view key) {
  for (std::size_t m = 0; m < GAME_MEMBERS.size(); ++m)
    if (GAME_MEMBERS[m] == key) return m;
  throw "not a member of a game";
}

// The numbers an array of numbers has a ready line for: every number of the card, every count.
constexpr int LINED_NUMBERS = 100;

}  // namespace

// The text between a game's values when the game nests `depth` levels deep, the same for every
// game: made once per depth, each piece is one copy.
class GameLayout {
 public:
  explicit GameLayout(int depth);
  GameLayout(const GameLayout&) = delete;
  GameLayout& operator=(const GameLayout&) = delete;

  // (",\n" or "{\n", the first), the indentation, the quoted key and ": ".
  std::array<std::string_view, GAME_MEMBERS.size()> members;
  std::array<std::string_view, QUADRANTS.size()> quadrants;  // a level deeper
  std::array<std::string_view, DETAIL_LABELS.size()> details;
  std::string_view element;  // ",\n" and the indentation of an array's elements
  std::array<std::string_view, LINED_NUMBERS> number_lines;  // the same, then the number
  std::string_view member_object_end;                        // "\n", the members' indentation, "}"
  std::string_view member_array_end;                         // the same with "]"
  std::string_view end;  // "\n", the game's own indentation, "}"
  // The room one piece's copy takes: SHORT_PIECE, or the longest piece's size if more.
  std::size_t longest = JsonText::SHORT_PIECE;

 private:
  // Every piece, then room enough past the last that any piece can be copied as a short one.
  std::string text_;
};

GameLayout::GameLayout(int depth) {
  std::vector<std::pair<std::string_view*, std::string>> pieces;
  const auto line = [](int level) {
    return "\n" + std::string(static_cast<std::size_t>(level) * 2, ' ');
  };
  const auto starts = [&](auto keys, auto& views, int level) {
    for (std::size_t k = 0; k < keys.size(); ++k)
      pieces.emplace_back(&views[k], (k == 0 ? "{" : ",") + line(level) + quoted(keys[k]) + ": ");
  };
  starts(GAME_MEMBERS, members, depth + 1);
  std::array<std::string_view, QUADRANTS.size()> quadrant_names{};
  for (std::size_t q = 0; q < QUADRANTS.size(); ++q) quadrant_names[q] = QUADRANTS[q].name;
  starts(quadrant_names, quadrants, depth + 2);
  starts(DETAIL_LABELS, details, depth + 2);
  const std::string element_start = "," + line(depth + 2);
  pieces.emplace_back(&element, element_start);
  for (int n = 0; n < LINED_NUMBERS; ++n)
    pieces.emplace_back(&number_lines[n], element_start + std::to_string(n));
  pieces.emplace_back(&member_object_end, line(depth + 1) + "}");
  pieces.emplace_back(&member_array_end, line(depth + 1) + "]");
  pieces.emplace_back(&end, line(depth) + "}");

  for (const auto& piece : pieces) {
    text_ += piece.second;
    longest = std::max(longest, piece.second.size());
  }
  text_.append(JsonText::SHORT_PIECE, ' ');
  std::size_t at = 0;
  for (const auto& [view, piece] : pieces) {
    *view = std::string_view(text_).substr(at, piece.size());
    at += piece.size();
  }
}

namespace {

const GameLayout& game_layout(int depth) {
  thread_local std::vector<std::unique_ptr<const GameLayout>> layouts;  // by depth
  const auto at = static_cast<std::size_t>(depth);
  if (at >= layouts.size()) layouts.resize(at + 1);
  if (!layouts[at]) layouts[at] = std::make_unique<const GameLayout>(depth);
  return *layouts[at];
}

}  // namespace

// A game's text written from its layout: each member's pieces and value go into room made once
// for them, and a piece of the layout is one copy of a fixed size.
class GameText {
 public:
  // What comes before the game is written by `json`; the layout is that of the game's depth.
  explicit GameText(JsonText& json) : json_(json), layout_(game_layout(json.begin_whole_value())) {}

  void member(std::size_t m, int number) {
    finish(JsonText::write_integer(start(m, JsonText::INTEGER_ROOM), number));
  }
  void member(std::size_t m, double number) {
    finish(JsonText::write_double(start(m, JsonText::SHORT_PIECE), number));
  }
  void member(std::size_t m, std::string_view text) {
    finish(start(m, 0));
    json_.append_string(text);
  }
  void member(std::size_t m, std::span<const int> numbers) {
    const std::size_t pieces = numbers.size() + 1;  // and the end
    char* at = start(m, 2 + pieces * (layout_.longest + JsonText::INTEGER_ROOM));
    *at++ = '[';
    if (numbers.empty()) {
      *at++ = ']';
      return finish(at);
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const int n = numbers[i];
      const bool lined = n >= 0 && n < LINED_NUMBERS;
      at = copy(at, (lined ? layout_.number_lines[n] : layout_.element).substr(i == 0 ? 1 : 0));
      if (!lined) at = JsonText::write_integer(at, n);
    }
    finish(copy(at, layout_.member_array_end));
  }
  void member(std::size_t m, std::span<const std::string> texts) {
    char* at = start(m, 2);
    *at++ = '[';
    if (texts.empty()) {
      *at++ = ']';
      return finish(at);
    }
    finish(at);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      finish(copy(json_.begin_room(layout_.longest), layout_.element.substr(i == 0 ? 1 : 0)));
      json_.append_string(texts[i]);
    }
    finish(copy(json_.begin_room(layout_.longest), layout_.member_array_end));
  }
  void member(std::size_t m, const std::array<int, QUADRANTS.size()>& counts) {
    object_member(m, layout_.quadrants, counts);
  }
  void member(std::size_t m, const std::array<double, DETAIL_LABELS.size()>& details) {
    object_member(m, layout_.details, details);
  }
  void end() { finish(copy(json_.begin_room(layout_.longest), layout_.end)); }

 private:
  // The member's key into room for it and `value_room` bytes more; where its value goes.
  char* start(std::size_t m, std::size_t value_room) {
    return copy(json_.begin_room(layout_.longest + value_room), layout_.members[m]);
  }
  void finish(const char* end) { json_.end_room(end); }
  // A piece of the layout, which has SHORT_PIECE bytes to read from any piece's start, into room
  // for layout_.longest bytes.
  static char* copy(char* to, std::string_view piece) {
    if (piece.size() <= JsonText::SHORT_PIECE) {
      std::memcpy(to, piece.data(), JsonText::SHORT_PIECE);
    } else {
      std::memcpy(to, piece.data(), piece.size());
    }
    return to + piece.size();
  }

  // An object member of fixed keys, whose starts `starts` holds.
  template <typename Values>
  void object_member(std::size_t m, std::span<const std::string_view> starts,
                     const Values& values) {
    const std::size_t pieces = starts.size() + 1;  // and the end
    char* at = start(m, pieces * (layout_.longest + JsonText::SHORT_PIECE));
    for (std::size_t k = 0; k < starts.size(); ++k) {
      at = copy(at, starts[k]);
      if constexpr (std::is_same_v<typename Values::value_type, double>) {
        at = JsonText::write_double(at, values[k]);
      } else {
        at = JsonText::write_integer(at, values[k]);
      }
    }
    finish(copy(at, layout_.member_object_end));
  }

  JsonText& json_;
  const GameLayout& layout_;
};

void write_game_json(JsonText& json, const ScoreRecord& r, std::span<const std::string> cells) {
  GameText game(json);
  game.member(member_at("numbers"), std::span<const int>(r.numbers));
  game.member(member_at("final_index"), r.final_index);
  game.member(member_at("lunar_score"), r.lunar_score);
  game.member(member_at("lunar_occurrence"), r.lunar_occurrence);
  game.member(member_at("first_step"), r.first_step);
  game.member(member_at("second_step"), r.second_step);
  game.member(member_at("third_step"), r.third_step);
  game.member(member_at("odd_quantity"), r.odd_quantity);
  game.member(member_at("repeated_quantity"), r.repeated_quantity);
  game.member(member_at("rule_11_22"), std::string_view(r.rule_11_22));
  game.member(member_at("force"), r.force);
  game.member(member_at("force_percentage"), r.force_percentage);
  game.member(member_at("group_sum"), r.group_sum);
  game.member(member_at("quadrants"), r.quadrants);
  game.member(member_at("stayed"), std::span<const int>(r.stayed.ints()));
  game.member(member_at("exited"), std::span<const int>(r.exited.ints()));
  game.member(member_at("entered"), std::span<const int>(r.entered.ints()));
  game.member(member_at("phase"), std::string_view(r.phase));
  game.member(member_at("sidereal_name"), std::string_view(r.sidereal_name));
  game.member(member_at("sidereal_hour"), r.sidereal_hour);
  game.member(member_at("details"), r.details);
  game.member(member_at("cells"), cells);
  game.end();
}

namespace {

// The dumped text of a value nested `depth` levels deep: every line after the first indented by
// two spaces a level (a string never holds a raw line feed), and every double written again by
// to_chars in its shortest form. The library writes doubles that read back to the same bits,
// though not always in the shortest such form.
std::string value_text(const Json& value, int depth) {
  const std::string dumped = value.dump(2, ' ', false, Json::error_handler_t::replace);
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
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
    if (c == '\n') {
      out.push_back(c);
      out += indent;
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
      double number = 0;
      if (is_double &&
          std::from_chars(dumped.data() + i, dumped.data() + end, number).ec == std::errc()) {
        out += shortest_decimal(number);
      } else {
        out.append(dumped, i, end - i);
      }
      i = end;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace

std::string json_text(const Json& document) {
  return value_text(document, 0) + "\n";
}

JsonObjectWriter::JsonObjectWriter(Sink sink) : sink_(std::move(sink)) {
  sink_("{");
}

void JsonObjectWriter::put_elements() {
  if (pending_ > 0) sink_(std::string_view(piece_.data(), pending_));
  pending_ = 0;
}

void JsonObjectWriter::put(std::string_view text) {
  put_elements();
  sink_(text);
}

void JsonObjectWriter::open_member(std::string_view key) {
  put(first_member_ ? "\n  " : ",\n  ");
  first_member_ = false;
  sink_(quoted(key));
  sink_(": ");
}

void JsonObjectWriter::member(std::string_view key, const Json& value) {
  open_member(key);
  sink_(value_text(value, 1));
}

void JsonObjectWriter::begin_array(std::string_view key) {
  open_member(key);
  sink_("[");
  first_element_ = true;
}

void JsonObjectWriter::element(const std::function<void(JsonText&)>& write) {
  {
    JsonText json(piece_, pending_, first_element_ ? "\n    " : ",\n    ", 2);
    first_element_ = false;
    write(json);
    pending_ = json.text().size();
  }
  // One write for many elements rather than one each.
  constexpr std::size_t PUT_SIZE = 64 * 1024;
  if (pending_ >= PUT_SIZE) put_elements();
}

void JsonObjectWriter::end_array() {
  put(first_element_ ? "]" : "\n  ]");
}

void JsonObjectWriter::finish() {
  put(first_member_ ? "}\n" : "\n}\n");
}

Json walk_json(const WalkResult& result) {
  Json draws = Json::array();
  for (const DrawOutcome& d : result.draws) {
    draws.push_back({
        {"event_number", d.event.event_number},
        {"event_date", iso_text(d.event.event_date)},
        {"passed", d.passed},
        {"eliminated_by", d.eliminated_by ? Json(key_of(*d.eliminated_by)) : Json(nullptr)},
        {"rank", optional_json(d.rank)},
        {"approved", d.approved},
        {"percentile", optional_json(d.percentile)},
        {"top_hits", tiers_json(d.top_hits)},
        {"best_hits", d.kept > 0 ? Json(d.best_hits) : Json(nullptr)},
        {"kept", d.kept},
        {"pass_share", d.pass_share},
    });
  }
  const WalkSummary& s = result.summary;
  Json lines = Json::array();
  for (std::string& line : summary_lines(s)) lines.push_back(std::move(line));
  std::array<double, TIERS> probabilities{};
  for (int t = 0; t < TIERS; ++t) probabilities[t] = hit_probability(LOWEST_TIER + t);
  return Json{
      {"draws", std::move(draws)},
      {"summary",
       {{"draws", s.draws},
        {"passed", s.passed},
        {"median_percentile", optional_json(s.median_percentile)},
        {"mean_percentile", optional_json(s.mean_percentile)},
        {"kept", s.kept},
        {"top_hits", tiers_json(s.top_hits)},
        {"best_hits", s.best_hits},
        {"text", std::move(lines)}}},
      {"chance",
       {{"games", ALL_GAMES},
        {"expected_passed", s.expected_passed},
        {"expected_percentile", CHANCE_PERCENTILE},
        {"hit_probability", tiers_json(probabilities)},
        {"expected_top_hits", tiers_json(s.expected_top_hits)},
        {"reading", READING_GUIDE}}},
  };
}

}  // namespace dezamar::cli
