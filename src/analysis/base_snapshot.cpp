#include "analysis/base_snapshot.hpp"

#include "base/base_file.hpp"
#include "base/event.hpp"

namespace dezamar {

BaseSnapshot read_base_snapshot(std::string_view entry_text) {
  const std::filesystem::path path = checked_base_path(entry_text);
  // One read: the fingerprint is that of the very bytes that are parsed.
  const std::string bytes = read_base_bytes(path);
  BaseSnapshot snapshot;
  snapshot.stats = build_stats(load_events_from_bytes(bytes));
  snapshot.fingerprint = sha256_hex(bytes);
  snapshot.path_text = platform::text_of(path);
  return snapshot;
}

}  // namespace dezamar
