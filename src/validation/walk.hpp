#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/bets.hpp"
#include "analysis/stats.hpp"
#include "base/event.hpp"
#include "generation/configuration_form.hpp"
#include "generation/elimination.hpp"

namespace dezamar {

// Which draws the walk goes over. Either the last `last` draws (default 100) or the draws whose
// event numbers lie in from..to. Only a draw with at least two draws before it is walked.
struct WalkRange {
  std::optional<std::int64_t> last;
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
};
inline constexpr std::int64_t DEFAULT_WALK_LENGTH = 100;
inline constexpr std::size_t FIRST_WALKABLE = 2;  // a draw needs two draws before it

// Positions [first, end) in the history of the draws the range names. Throws Error with the
// user's message when the range is invalid or names no walkable draw.
struct WalkSpan {
  std::size_t first = 0;
  std::size_t end = 0;
};
WalkSpan walk_span(const std::vector<EventRecord>& history, const WalkRange& range);

// The user's filters as the configuration tab holds them, read once. For every draw t the future
// number and date become t's (so the automatic lunar phase is t's); the ticked forces are the
// user's, applied as given even where the history before t has no such force, or, when `forces`
// is empty, the default ticks of the history before t.
struct WalkSettings {
  ConfigurationForm form;
  std::optional<std::vector<int>> forces;
};

// How the walk runs; none of it changes a result.
struct WalkControl {
  int threads = 0;  // 0: every core
  // Called after each draw with the draws done so far, from the walk's threads, one call at a
  // time and with `done` rising.
  std::function<void(std::size_t done, std::size_t total)> progress;
  // Read between draws: once true the walk stops and gives no result.
  const std::atomic<bool>* cancel = nullptr;
};

// How one real draw t would have fared in the run on the history before it.
struct DrawOutcome {
  EventRecord event;
  bool passed = false;
  std::optional<Elimination> eliminated_by;  // the first test that drops t; none when it passed
  std::optional<std::int64_t> rank;          // 1 + approved games ranked above t, when it passed
  std::int64_t approved = 0;
  std::optional<double> percentile;  // rank ÷ approved × 100
  std::int64_t kept = 0;             // the games the run keeps and shows (at most the quantity)
  TierCounts top_hits{};             // kept games with 11…15 hits against t
  int best_hits = 0;                 // the most hits of a kept game against t (0 without any)
  double pass_share = 0;             // chance: share of all games that pass the same filters
};

// What chance gives over the whole walk, beside the outcomes.
struct WalkSummary {
  std::int64_t draws = 0;
  std::int64_t passed = 0;
  double expected_passed = 0;  // the sum of the draws' pass shares
  std::optional<double> median_percentile;
  std::optional<double> mean_percentile;
  std::int64_t kept = 0;
  TierCounts top_hits{};
  std::array<double, TIERS> expected_top_hits{};
  int best_hits = 0;
};

struct WalkResult {
  std::vector<DrawOutcome> draws;  // ascending event number
  WalkSummary summary;
};

// The walk over the chosen draws. Nothing of `history` is changed. Returns nullopt when it was
// cancelled; throws Error with the user's message when the range or the filters are invalid.
std::optional<WalkResult> walk_history(const std::vector<EventRecord>& history,
                                       const WalkRange& range, const WalkSettings& settings,
                                       const WalkControl& control = {});

// The summary of a list of outcomes (in the order given).
WalkSummary summarize(const std::vector<DrawOutcome>& draws);

}  // namespace dezamar
