#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/features.hpp"
#include "generation/configuration.hpp"

namespace dezamar {

// The counts of each quadrant (0 to 5, in QUADRANTS order) that the quadrant filter lets
// through, bit c for a count of c: a game passes when every count of it is let through.
std::array<std::uint32_t, 5> quadrant_allowed_counts(
    const std::vector<std::pair<std::string, QuadrantRule>>& quadrants);

// The quadrant filter over a game's five quadrant counts, in QUADRANTS order.
bool quadrant_counts_match(const std::array<int, 5>& counts,
                           const std::vector<std::pair<std::string, QuadrantRule>>& quadrants);

// The 11–22 filter over a game's category.
bool category_matches(Category category, std::string_view selected_rule);

}  // namespace dezamar
