#include "analysis/base_snapshot.hpp"

#include "base/base_file.hpp"
#include "base/platform.hpp"

namespace dezamar {

BaseSnapshot read_base_snapshot(std::string_view entry_text) {
  // One read: whatever fingerprint a caller takes is that of the very bytes that are parsed.
  CheckedBase base = read_checked_base(entry_text);
  BaseSnapshot snapshot;
  snapshot.stats = build_stats(load_events_from_bytes(base.bytes));
  snapshot.bytes = std::move(base.bytes);
  snapshot.path_text = platform::text_of(base.path);
  snapshot.path = std::move(base.path);
  return snapshot;
}

}  // namespace dezamar
