// The example files that the README's examples use: what the generator writes, and what a
// newcomer gets from them on the sample base.

#include <gtest/gtest.h>

#include "base/base_file.hpp"
#include "checking/games_check.hpp"
#include "generation/filter_file.hpp"
#include "importing/example_files.hpp"
#include "importing/import.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;

// The folder stands beside the sample base file, so moving that base without data/exemplos/ breaks
// all three tests.
const fs::path EXAMPLES = fs::path(DEZAMAR_SAMPLE_BASE).parent_path() / "exemplos";

TEST(ExampleFiles, AreWhatTheGeneratorWrites) {
  for (const auto& [name, bytes] : examples::example_files()) {
    SCOPED_TRACE(name);
    // Equality inside EXPECT_TRUE reports a mismatch without printing the bytes of the workbook;
    // the trace names the file.
    EXPECT_TRUE(test::read_text(EXAMPLES / name) == bytes)
        << "run scripts/make-examples.sh and commit data/exemplos/";
  }
}

TEST(ExampleFiles, TheResultsAreTheTwoDrawsAfterTheSampleBase) {
  const std::vector<EventRecord> sample = load_events(DEZAMAR_SAMPLE_BASE);
  std::vector<RealEvent> expected;
  for (const examples::ExampleDraw& d : examples::example_draws()) {
    RealEvent event{d.number, d.date, {}};
    std::copy(d.numbers.begin(), d.numbers.end(), event.numbers.begin());
    expected.push_back(event);
  }
  // The first example draw must follow the last record of the sample base: draw 3823 needs a base
  // that ends at 3822. A sample base extended by one draw stops the test here, before either file
  // is read.
  ASSERT_EQ(expected.front().event_number, sample.back().event_number + 1);
  for (const char* name : {"resultados.xlsx", "resultados.csv"}) {
    SCOPED_TRACE(name);
    const ImportPlan plan = classify_import(read_import_file(EXAMPLES / name), sample);
    // Vectors compare in order, so each file must give draw 3823 first and 3824 second.
    EXPECT_EQ(plan.added, expected);
    EXPECT_EQ(plan.already_present, 0u);
    EXPECT_TRUE(plan.conflicts.empty());
    EXPECT_TRUE(plan.refused.empty());
  }
}

TEST(ExampleFiles, TheGamesAndTheFiltersRead) {
  const GamesFile games = read_games_file(EXAMPLES / "jogos.txt");
  EXPECT_EQ(games.games.size(), 5u);
  EXPECT_TRUE(games.invalid_lines.empty());
  EXPECT_EQ(read_filter_file(EXAMPLES / "filtros.json").result_quantity, 20);
}

}  // namespace
}  // namespace dezamar
