// The live count: the run's counters for the configuration, whatever it keeps, and its line.
#include "generation/live_count.hpp"

#include <gtest/gtest.h>

#include "analysis/history_defaults.hpp"
#include "generation/configuration_form.hpp"
#include "generation/sample_data.hpp"

namespace dezamar {
namespace {

// Uses a full run_generation as the yardstick: count_approved must arrive at the same metadata.
TEST(LiveCount, GivesTheCountersOfTheWholeRunAndStopsWhenCancelled) {
  const Stats& stats = test_data::sample();
  ConfigurationForm texts;
  const NextEvent next = next_event_suggestion(stats);
  texts.future_number = std::to_string(next.number);
  texts.future_date = next.date;
  texts.ticked_forces = default_ticked_forces(stats);
  texts.lunar_selection = "Lua Cheia";
  texts.lunar_mode = "Filtrar obrigatoriamente";
  texts.result_quantity = "5000";
  const Configuration configuration = texts.read();

  const GenerationResult run = run_generation(configuration, stats);
  // Both eliminations must really happen in the sample; with counters at zero, the equality below
  // would say little about them.
  ASSERT_GT(run.metadata.eliminated_lunar, 0);
  ASSERT_GT(run.metadata.eliminated_force, 0);
  EXPECT_EQ(count_approved(configuration, stats), run.metadata);
  // Passing no cancel flag and a last argument of 1 must not change any counter.
  EXPECT_EQ(count_approved(configuration, stats, nullptr, 1), run.metadata);

  // The flag is set before the call, so the count has to give up and return no value rather than
  // partial counters.
  const std::atomic<bool> cancelled{true};
  EXPECT_EQ(count_approved(configuration, stats, &cancelled), std::nullopt);
}

TEST(LiveCount, TheLineGroupsThousandsLikeTheSummary) {
  GenerationMetadata m;
  m.examined = 1051050;
  m.approved = 209467;
  EXPECT_EQ(live_count_text(m),
            "Com os filtros atuais: 209.467 jogos aprovados de 1.051.050 analisados");
  // Exactly 1 takes the singular, while 0 goes with the plural; the examined total keeps its own
  // plural in both.
  m.approved = 1;
  EXPECT_EQ(live_count_text(m), "Com os filtros atuais: 1 jogo aprovado de 1.051.050 analisados");
  m.approved = 0;
  EXPECT_EQ(live_count_text(m), "Com os filtros atuais: 0 jogos aprovados de 1.051.050 analisados");
}

}  // namespace
}  // namespace dezamar
