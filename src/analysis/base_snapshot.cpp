#include "analysis/base_snapshot.hpp"

#include "base/base_file.hpp"
#include "base/event.hpp"

namespace dezamar {

BaseSnapshot read_base_snapshot(std::string_view entry_text) {
  const std::filesystem::path path = checked_base_path(entry_text);
  // One read: whatever fingerprint a caller takes is that of the very bytes that are parsed.
  BaseSnapshot snapshot;
  snapshot.bytes = read_base_bytes(path);
  snapshot.stats = build_stats(load_events_from_bytes(snapshot.bytes));
  snapshot.path_text = path.string();
  return snapshot;
}

}  // namespace dezamar
