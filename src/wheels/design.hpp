#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/event.hpp"
#include "wheels/bounds.hpp"
#include "wheels/guarantee.hpp"
#include "wheels/search.hpp"
#include "wheels/verify.hpp"

namespace dezamar::wheels {

// A design and everything shown beside it.
struct WheelDesign {
  Guarantee guarantee;
  bool from_list = false;          // the target is a list of games, not the condition's draws
  std::vector<Mask> list;          // that list, each game once, ascending
  std::vector<Combination> games;  // ascending games, in ascending order
  LowerBound bound;
  bool optimal = false;       // verified, and as small as the bound
  Verification verification;  // the exhaustive check of exactly `games`
  std::uint64_t moves = 0;
  double seconds = 0;
  bool cancelled = false;

  bool verified() const { return verification.holds(); }
};

// The exact constructions of the left-out form, for a guarantee whose condition is 15: one game
// when s ≤ 0; when s = 1, ⌈16/c⌉ left-out sets that together leave out 16 numbers; when s = 2,
// left-out sets that cover V with at most c − 1 of them, or, for 18 numbers, two affine planes
// of order 3 on a 9 + 9 split. Empty when none applies.
std::vector<Combination> construct_design(const Guarantee& guarantee);

// The fewest games found for the guarantee: the construction or a greedy covering, improved by
// the search within the options' budget, then checked against every draw of the condition.
WheelDesign design_for_guarantee(const Guarantee& guarantee, const SearchOptions& options);

// Few games such that every game of `list`, taken as a draw, gets `hits` hits from one of them.
// Repeated games of the list count once.
WheelDesign design_for_list(std::span<const Combination> list, int hits,
                            const SearchOptions& options);

// Any list of games checked against the guarantee (every draw of the condition).
Verification verify_games(std::span<const Combination> games, const Guarantee& guarantee,
                          unsigned threads = 0);
// Against a list of draws.
Verification verify_games_on_list(std::span<const Combination> games,
                                  std::span<const Combination> list, int hits,
                                  unsigned threads = 0);

Mask mask_of(const Combination& game);
Combination combination_of(Mask numbers);

}  // namespace dezamar::wheels
