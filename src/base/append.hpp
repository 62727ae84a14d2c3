#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "analysis/stats.hpp"
#include "base/event.hpp"

namespace dezamar {

// A real draw typed into the update form, validated against the freshly re-read base.
struct RealEvent {
  std::int64_t event_number = 0;
  Date event_date{};
  Combination numbers{};
};

// Number, date and numbers as typed; checks in order (conversion, date, parse_numbers, number
// already in the base, set already drawn). Throws Error with the message to show.
RealEvent validate_real_event(std::string_view number_text, std::string_view date_text,
                              std::string_view numbers_text, const Stats& stats);

// Appends the event's line to the base file, with a line break before it when the file does
// not end with one. Never rewrites earlier content; a write that fails part-way restores the
// former length. Throws Error ("O arquivo TXT da base não está disponível." or the system's
// text).
void append_real_event(const std::filesystem::path& base_path, const RealEvent& event);

// "Evento {number} incluído. Recarregando a base..."
std::string added_status_text(std::int64_t event_number);
// "O concurso {number} foi incluído no arquivo real e no estrutura temporária."
std::string added_message_text(std::int64_t event_number);

// The status once the reload after the append has ended: "Evento {number} incluído. Base
// recarregada." or, when the reload failed, "Evento {number} incluído. A base não foi
// recarregada."
std::string reloaded_after_adding_text(std::int64_t event_number, bool reloaded);

}  // namespace dezamar
