#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"
#include "generation/score.hpp"
#include "validation/walk.hpp"

namespace dezamar::cli {

using Json = nlohmann::ordered_json;

// The system's records under their own names; map keys as texts ("7", "Lua Cheia",
// "Quadrante 1"), count maps with their present keys only.
Json stats_json(const Stats& stats);
// What players read before choosing: {"cycle", "pairs", "trios", "delays", "gaps"}.
Json number_statistics_json(std::span<const EventRecord> events);
Json configuration_json(const Configuration& configuration);
Json metadata_json(const GenerationMetadata& metadata);
// [1, 2, …] and {"event_number", "event_date", "numbers"}.
Json numbers_json(std::span<const int> numbers);
Json event_json(std::int64_t event_number, Date event_date, const Combination& numbers);
// An amount of money in reais, from its centavos (2856.0, 3.5).
Json money_json(std::int64_t centavos);
// {"draws": [...], "summary": {...}, "chance": {...}}; a figure without a value is null.
Json walk_json(const WalkResult& result);

// Pretty JSON text written straight into a string, in json_text's layout: two spaces a level,
// one member or element a line, "[]" and "{}" when empty, doubles in their shortest form.
class JsonText {
 public:
  // `depth`: how deep the first value nests, for the indentation of its inner lines. The text
  // is appended to `out`, which holds it whole once the writer is gone.
  JsonText(std::string& out, int depth);
  ~JsonText();
  JsonText(const JsonText&) = delete;
  JsonText& operator=(const JsonText&) = delete;
  // What `out` holds so far: what it held before, then the text written.
  std::string_view text() const { return {out_.data(), used_}; }

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view name);
  void value(std::int64_t number);
  void value(int number) { value(static_cast<std::int64_t>(number)); }
  void value(double number);
  void value(std::string_view text);
  void value(const std::string& text) { value(std::string_view(text)); }
  template <typename Value>
  void member(std::string_view name, const Value& v) {
    key(name);
    value(v);
  }

 private:
  friend class JsonObjectWriter;
  friend class GameLayout;
  friend class GameText;
  // Writes `start` then the value after the first `kept` bytes of `room`, over what it holds
  // past them, and leaves `room` as long as it has grown: the next writer reuses it without
  // making it again.
  JsonText(std::string& room, std::size_t kept, std::string_view start, int depth);

  void before_value();
  // Writes what comes before a value whose text the caller writes whole; the depth it nests at.
  int begin_whole_value() {
    before_value();
    return depth_ + static_cast<int>(items_.size());
  }
  void put_integer(std::int64_t number);
  void put_double(double number);
  void new_line(int depth);
  void open(char bracket);
  void close(char bracket);
  void append_string(std::string_view text);
  // `size` bytes more of text, to be written at once.
  char* room(std::size_t size) {
    if (used_ + size > out_.size()) grow(size);
    char* at = out_.data() + used_;
    used_ += size;
    return at;
  }
  void grow(std::size_t size);
  void put(std::string_view text) { std::memcpy(room(text.size()), text.data(), text.size()); }
  // Room for `size` bytes more of text, written through the pointer returned; `end_room` is
  // given the end of what was written.
  char* begin_room(std::size_t size) {
    if (used_ + size > out_.size()) grow(size);
    return out_.data() + used_;
  }
  void end_room(const char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }
  // A value's text at `to`, which has INTEGER_ROOM or SHORT_PIECE bytes of room; its end.
  static constexpr std::size_t INTEGER_ROOM = 20;  // "-9223372036854775808"
  static constexpr std::size_t SHORT_PIECE = 32;
  static char* write_integer(char* to, std::int64_t number);
  static char* write_double(char* to, double number);

  std::string& out_;
  std::size_t used_;  // the bytes of `out_` that hold text: past them, room to write
  bool keep_room_ = false;
  int depth_;
  std::vector<int> items_;  // per open container: how many members or elements it has
  bool after_key_ = false;
};

// A generated game: the record under its own names, then the table row's cells.
void write_game_json(JsonText& json, const ScoreRecord& record, std::span<const std::string> cells);

// The document and a final line feed. Doubles come out in their shortest form that reads back
// to the same bits; text that is not UTF-8 (a path, say) is replaced rather than refused.
std::string json_text(const Json& document);

// A top-level object written as it goes, with the same bytes as json_text of the whole
// document: its members one at a time, and an array member whose elements come one at a time.
// The elements go to the sink a few tens of kilobytes at a time and every other piece as soon
// as it is made, so the whole text never stands in memory.
class JsonObjectWriter {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit JsonObjectWriter(Sink sink);

  void member(std::string_view key, const Json& value);
  void begin_array(std::string_view key);
  // One element of the open array, written by `write`.
  void element(const std::function<void(JsonText&)>& write);
  void end_array();
  // The closing brace and the final line feed.
  void finish();

 private:
  void open_member(std::string_view key);
  // The elements not yet put, to the sink.
  void put_elements();
  // Those, then `text`.
  void put(std::string_view text);

  Sink sink_;
  std::string piece_;
  std::size_t pending_ = 0;  // the bytes of `piece_` that hold elements not yet put
  bool first_member_ = true;
  bool first_element_ = true;
};

}  // namespace dezamar::cli
