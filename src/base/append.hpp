#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.hpp"

namespace dezamar {

// A real draw typed into the update form, validated against the freshly re-read base.
struct RealEvent {
  std::int64_t event_number = 0;
  Date event_date{};
  Combination numbers{};

  friend bool operator==(const RealEvent&, const RealEvent&) = default;
};

// Number, date and numbers as typed; checks in order (conversion, date, parse_numbers, number
// already among `events`, set already drawn). `events` ascending by number; `drawn_masks` the
// number masks of the drawn sets, ascending (the same key as their signatures). Throws Error
// with the message to show.
RealEvent validate_real_event(std::string_view number_text, std::string_view date_text,
                              std::string_view numbers_text, std::span<const EventRecord> events,
                              std::span<const std::uint32_t> drawn_masks);

// How long a writer waits for another one to finish with the base.
inline constexpr std::chrono::milliseconds BASE_LOCK_TIMEOUT{5000};

// What a writer appends, chosen from the events read under the lock.
using ChooseEvents = std::function<std::vector<RealEvent>(const std::vector<EventRecord>& events)>;

// Under an exclusive lock on the base: re-reads the base (one snapshot), calls `choose` with
// the events read, appends the events it returns (ascending event number, each as the line the
// update form writes) in one write with one fsync, restoring the former length on any failure.
// Nothing is written when an appended record would not read back as itself (the base ends with
// an unfinished record). Gives what was appended. Throws Error with the user's message ("O
// arquivo TXT da base não está disponível.", the lock timeout's "A base está sendo alterada por
// outro programa; tente novamente.", whatever `choose` throws, or the system's text).
std::vector<RealEvent> append_real_events(
    const std::filesystem::path& base_path, const ChooseEvents& choose,
    std::chrono::milliseconds lock_timeout = BASE_LOCK_TIMEOUT);

// The single add of the update form and of `dezamar-cli add`: the typed texts validated against
// the base as read under the lock, then appended. Gives the event added.
RealEvent add_real_event(const std::filesystem::path& base_path, std::string_view number_text,
                         std::string_view date_text, std::string_view numbers_text);

// "Evento {number} incluído. Recarregando a base..."
std::string added_status_text(std::int64_t event_number);
// "O concurso {number} foi incluído no arquivo real e na estrutura temporária."
std::string added_message_text(std::int64_t event_number);

// The status once the reload after the append has ended: "Evento {number} incluído. Base
// recarregada." or, when the reload failed, "Evento {number} incluído. A base não foi
// recarregada."
std::string reloaded_after_adding_text(std::int64_t event_number, bool reloaded);

}  // namespace dezamar
