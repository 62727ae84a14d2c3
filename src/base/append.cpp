#include "base/append.hpp"

#include <algorithm>
#include <system_error>

#include "base/error.hpp"
#include "base/platform.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace fs = std::filesystem;

RealEvent validate_real_event(std::string_view number_text, std::string_view date_text,
                              std::string_view numbers_text, const Stats& stats) {
  RealEvent event;
  event.event_number = read_integer(number_text);
  // The grammar of the base reads no sign and no number above this bound: such a line would
  // be written and never read back.
  if (event.event_number < 0) throw Error("O número do concurso não pode ser negativo.");
  if (event.event_number > MAX_EVENT_NUMBER) {
    throw Error("O número do concurso deve ter no máximo 18 algarismos.");
  }

  const std::optional<Date> date = parse_iso_date(date_text);
  if (!date) {
    throw Error("Não foi possível ler \"" + std::string(trim(date_text)) +
                "\" como data no formato AAAA-MM-DD.");
  }
  event.event_date = *date;

  event.numbers = parse_numbers(numbers_text);

  const auto same_number = std::lower_bound(
      stats.events.begin(), stats.events.end(), event.event_number,
      [](const EventRecord& e, std::int64_t number) { return e.event_number < number; });
  if (same_number != stats.events.end() && same_number->event_number == event.event_number) {
    throw Error("Esse número de concurso já existe na base.");
  }
  if (stats.signatures.contains(signature(event.numbers))) {
    throw Error("Esse conjunto de 15 dezenas já existe na base.");
  }
  return event;
}

void append_real_event(const fs::path& base_path, const RealEvent& event) {
  std::error_code ec;
  if (!fs::is_regular_file(base_path, ec)) {
    throw Error("O arquivo TXT da base não está disponível.");
  }
  platform::AppendFile file(base_path);

  // The line break goes first only when the file's text does not already end with one, so
  // that no blank line results and the last record is not glued to the new one.
  const std::string text = decode_base_text(file.read_all());
  std::string addition;
  if (!text.empty() && text.back() != '\n') addition += LINE_BREAK;
  addition += event_line(event.event_number, event.event_date, event.numbers);

  // One write of the whole addition; a failure part-way leaves the former content.
  file.append(addition);
  file.close();
}

std::string added_status_text(std::int64_t event_number) {
  return "Evento " + std::to_string(event_number) + " incluído. Recarregando a base...";
}

std::string added_message_text(std::int64_t event_number) {
  return "O concurso " + std::to_string(event_number) +
         " foi incluído no arquivo real e no estrutura temporária.";
}

}  // namespace dezamar
