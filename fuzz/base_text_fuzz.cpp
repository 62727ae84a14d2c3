// libFuzzer target: the base grammar and the free entry of numbers must never crash, hang or
// read out of bounds, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/base_format.hpp"
#include "base/error.hpp"
#include "base/event.hpp"
#include "base/unicode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto records = dezamar::parse_event_text(dezamar::decode_base_text(bytes));
    for (const auto& record : records) {
      // Every record read must be one the appended line reproduces.
      const auto again = dezamar::parse_event_text(
          dezamar::event_line(record.event_number, record.event_date, record.numbers));
      if (again.size() != 1 || !(again[0] == record)) __builtin_trap();
    }
  } catch (const dezamar::Error&) {
  }
  try {
    dezamar::parse_numbers(bytes);
  } catch (const dezamar::Error&) {
  }
  return 0;
}
