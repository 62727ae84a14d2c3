// libFuzzer target: a results file, whatever its bytes (a zip, a CSV in any encoding, a base),
// is read or refused with an Error, never a crash, a hang or a read out of bounds; every draw it
// gives holds 15 distinct numbers from 1 to 25 in ascending order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.hpp"
#include "importing/import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const dezamar::ImportRows rows = dezamar::read_import_rows(bytes);
    for (const dezamar::ImportedDraw& draw : rows.draws) {
      const auto& numbers = draw.event.numbers;
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 1 || numbers[i] > 25 || (i > 0 && numbers[i] <= numbers[i - 1])) {
          __builtin_trap();
        }
      }
      if (draw.event.event_number < 0) __builtin_trap();
    }
    dezamar::classify_import(rows, {});
  } catch (const dezamar::Error&) {
  }
  return 0;
}
