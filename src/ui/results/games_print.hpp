#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/dates.hpp"
#include "generation/score.hpp"

class QPagedPaintDevice;

namespace dezamar::ui {

// What a printed sheet of generated games shows: the future event they were generated for, the
// run's summary and the games, best first.
struct GamesSheet {
  std::int64_t event_number = 0;
  Date event_date{};
  QString summary;
  std::shared_ptr<const std::vector<ScoreRecord>> records;
};

// Lays the sheet out on the device's pages, in the page size the device has (A4 portrait as the
// print action sets it): the title, the event and the summary on the first page, then the games
// (position, the 15 numbers, the final index) with the headings repeated on every page and
// "Página N de M" at its foot. Gives the number of pages painted.
int paint_games_sheet(QPagedPaintDevice& device, const GamesSheet& sheet);

}  // namespace dezamar::ui
