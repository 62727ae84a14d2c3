#pragma once

// A straightforward scorer kept beside the tests: it follows the scoring rules one step after
// the other, with lists and plain loops, and its own exact mean (a big-integer sum and a search
// for the nearest double), so that the engine's shortcuts have something independent to be
// checked against bit for bit.

#include <span>

#include "analysis/stats.hpp"
#include "base/event.hpp"
#include "generation/configuration.hpp"
#include "generation/score.hpp"

namespace reference {

// The double nearest to the exact mean of finite doubles, ties to even; 0 for no values.
double exact_mean(std::span<const double> values);

dezamar::ScoreRecord score(const dezamar::Combination& game,
                           const dezamar::Configuration& configuration,
                           const dezamar::Stats& stats);

// The descending order of the ranking key, written out as the five parts.
bool ranks_above(const dezamar::ScoreRecord& a, const dezamar::ScoreRecord& b);

// Every double of the two records has the same bits and every other field is equal.
bool same_bits(const dezamar::ScoreRecord& a, const dezamar::ScoreRecord& b);

}  // namespace reference
