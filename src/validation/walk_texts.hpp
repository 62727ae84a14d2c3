#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "validation/walk.hpp"

namespace dezamar {

// One line for one draw:
// "3815 (2025-08-30): passou • posição 1.234 de 209.467 aprovados • percentil 0,59% • melhor
// acerto 12 • 11 a 15 acertos: 3 1 0 0 0"
std::string draw_line(const DrawOutcome& draw);

// The summary, ours beside what chance gives, one sentence a line.
std::vector<std::string> summary_lines(const WalkSummary& summary);

// What the figures mean, for whoever reads them for the first time.
extern const std::string_view READING_GUIDE;

// An expected count: two decimals from 0,01 up; below that the chance of seeing one, "1 em N",
// so that a small chance does not read 0.
std::string expected_text(double value);

}  // namespace dezamar
