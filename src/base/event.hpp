#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.hpp"
#include "base/platform.hpp"

namespace dezamar {

inline constexpr int GAME_SIZE = 15;
inline constexpr int HIGHEST_NUMBER = 25;

// An ascending sequence of 15 distinct numbers from 1 to 25.
using Combination = std::array<int, GAME_SIZE>;

// Event numbers are read into 64 bits; a record whose number has more than this value is
// refused, so that the global force's raw sum never overflows.
inline constexpr std::int64_t MAX_EVENT_NUMBER = 999'999'999'999'999'999;

struct EventRecord {
  std::int64_t event_number = 0;
  Date event_date{};
  Combination numbers{};

  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

// The numbers with two digits each, ascending, joined by "-" (44 characters for a Combination).
std::string signature(std::span<const int> numbers);

// The 25-bit mask of a combination (bit n-1 for number n): the same key as the signature.
std::uint32_t number_mask(std::span<const int> numbers);

// 15 numbers typed freely: every run of digits is one number.
Combination parse_numbers(std::string_view text);

// The whole text of a base (already decoded) → its records in ascending event number.
std::vector<EventRecord> parse_event_text(std::string_view text);

// Bytes of a base file → text: a leading byte-order mark skipped, invalid UTF-8 dropped,
// CR LF and lone CR turned into LF.
std::string decode_base_text(std::string_view bytes);

// Reads, decodes and parses a base file; at least one record.
std::vector<EventRecord> load_events(const std::filesystem::path& path);

// The same, over bytes already read (the reload hashes and parses one read of the file).
std::vector<EventRecord> load_events_from_bytes(std::string_view bytes);

// The line appended for a new draw, ended by the platform's line break:
// 812: "2024-01-05" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),
std::string event_line(std::int64_t event_number, Date date, const Combination& numbers);

// The checks of a base file's path ("A base não foi encontrada:\n{path}", "Selecione o arquivo
// TXT da base, não uma pasta."), then its bytes.
std::string read_base_bytes(const std::filesystem::path& path);

// Reads a whole file as bytes; fails with the operating system's description.
std::string read_file_bytes(const std::filesystem::path& path);

}  // namespace dezamar
