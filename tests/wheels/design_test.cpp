/*
 * Checks the lower bounds on the number of games, the designs built to meet a guarantee, the
 * reduction of a list of games, and the errors for bad input. A guarantee holds a mask of chosen
 * numbers, the hits promised, and how many drawn numbers must fall among the chosen. Where the
 * exact size is known, bound and design must both equal it. Elsewhere a design is held between its
 * own bound and a fixed ceiling, or only to its bound, and must pass its own verification.
 * Searches are limited by both seconds and moves, so which limit ends a run matters to the tests
 * that compare runs.
 */
#include "wheels/design.hpp"

#include <gtest/gtest.h>

#include <bit>

#include "base/error.hpp"
#include "support/files.hpp"
#include "wheels/bounds.hpp"

namespace dezamar::wheels {
namespace {

Mask first_numbers(int v) {
  // Number n sits at bit n − 1, so v = 16 sets bits 0 to 15, the numbers 1 to 16.
  return (Mask{1} << v) - 1;
}

// The cells whose exact size is known, all 15 drawn numbers among the chosen.
struct KnownCell {
  // v is how many numbers are chosen and t the hits promised; {18, 13, 6} says 18 numbers need 6
  // games for 13 hits.
  int v, t;
  std::uint64_t size;
};
constexpr KnownCell KNOWN[] = {
    {16, 11, 1}, {16, 12, 1}, {16, 13, 1}, {16, 14, 1}, {17, 11, 1}, {17, 12, 1},
    {17, 13, 1}, {17, 14, 8}, {18, 11, 1}, {18, 12, 1}, {18, 13, 6}, {18, 14, 24},
    {19, 11, 1}, {19, 12, 4}, {20, 11, 4}, {20, 12, 4}, {21, 11, 4},
};

TEST(LowerBound, EqualsTheKnownSizeOfEveryExactCell) {
  for (const KnownCell& cell : KNOWN) {
    SCOPED_TRACE(testing::Message() << cell.v << "/" << cell.t);
    EXPECT_EQ(guarantee_lower_bound({first_numbers(cell.v), cell.t, 15}).value, cell.size);
  }
}

TEST(LowerBound, TheFiguresPeersGetWrong) {
  // 18 numbers in 12 games cannot guarantee 14; 21 numbers need at least de Caen's 639 games
  // (the averaging over points raises it further).
  EXPECT_EQ(guarantee_lower_bound({first_numbers(18), 14, 15}).value, 24u);
  EXPECT_GE(guarantee_lower_bound({first_numbers(21), 14, 15}).value, 639u);
  // Turán's theorem and de Caen's bound agree on pairs; a single point needs n − l + 1 sets.
  EXPECT_EQ(turan_lower_bound(18, 3, 2), 72u);
  // By the formula above, 20 − 5 + 1 = 16.
  EXPECT_EQ(turan_lower_bound(20, 5, 1), 16u);
  // Each 5-set lies in 2 of the 7 six-sets, so 7 / 2 rounded up gives 4.
  EXPECT_EQ(turan_lower_bound(7, 6, 5), 4u);
  // The sphere-covering bound: 3,876 draws inside 19 numbers, a game gives 14 to 61 of them.
  EXPECT_EQ(sphere_covering_bound({first_numbers(19), 14, 15}), 64u);
}

TEST(LowerBound, AConditionBelowFifteenStillCoversTheDrawsInsideV) {
  const Guarantee strict{first_numbers(18), 14, 15};
  const Guarantee loose{first_numbers(18), 14, 14};
  // Every draw the strict condition admits is admitted by the loose one too, so its bound can't be
  // smaller.
  EXPECT_GE(guarantee_lower_bound(loose).value, guarantee_lower_bound(strict).value);
  EXPECT_EQ(condition_draws(loose), 816u + 3'060u * 7u);  // C(18,15) + C(18,14)·C(7,1)
}

TEST(Construction, ReachesTheExactSizeAndIsOptimal) {
  for (const KnownCell& cell : KNOWN) {
    SCOPED_TRACE(testing::Message() << cell.v << "/" << cell.t);
    // The chosen numbers scattered over 1–25, not the first v.
    Mask numbers = 0;
    // 3 and 25 share no factor, so the first 25 steps give 25 different bits (0, 3, … 24, 2, 5, …)
    // and the loop ends with exactly v numbers.
    for (int i = 0; numbers == 0 || std::popcount(numbers) < cell.v; ++i) {
      numbers |= Mask{1} << ((i * 3) % 25);
    }
    SearchOptions options;
    options.seconds = 5;
    const WheelDesign design = design_for_guarantee({numbers, cell.t, 15}, options);
    EXPECT_EQ(design.games.size(), cell.size);
    EXPECT_TRUE(design.verified());
    EXPECT_TRUE(design.optimal);
    for (const Combination& game : design.games) {
      EXPECT_EQ(mask_of(game) & ~numbers, 0u) << "a game leaves the chosen numbers";
    }
    // Without any one game some draw is missed.
    if (design.games.size() > 1) {
      // A one-game design is left out, since dropping its game would leave an empty list. Each
      // pass starts from a fresh copy, so only one game is absent at a time.
      for (std::size_t drop = 0; drop < design.games.size(); ++drop) {
        std::vector<Combination> fewer = design.games;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(drop));
        EXPECT_FALSE(verify_games(fewer, {numbers, cell.t, 15}).holds());
      }
    }
  }
}

TEST(Search, ImprovesAGreedyCoveringAndNeverGoesBelowTheBound) {
  // 19 numbers, 13 hits: no construction; the search starts from the greedy covering.
  const Guarantee g{first_numbers(19), 13, 15};
  SearchOptions options;
  options.seconds = 60;
  options.moves = 200'000;
  options.threads = 2;
  const WheelDesign design = design_for_guarantee(g, options);
  EXPECT_TRUE(design.verified());
  EXPECT_GE(design.games.size(), design.bound.value);
  EXPECT_LE(design.games.size(), 12u);
}

TEST(Search, IsTheSameForTheSameSeedAndThreads) {
  const Guarantee g{first_numbers(20), 13, 15};
  SearchOptions options;
  // The move limit has to end these runs, not the clock: a run cut off by time could stop after a
  // different number of moves and break the equality below.
  options.seconds = 600;
  options.moves = 30'000;
  options.threads = 3;
  options.seed = 42;
  const WheelDesign first = design_for_guarantee(g, options);
  const WheelDesign second = design_for_guarantee(g, options);
  EXPECT_EQ(first.games, second.games);
  EXPECT_EQ(first.moves, second.moves);
  options.seed = 43;
  const WheelDesign other = design_for_guarantee(g, options);
  // Another seed may or may not lead to the same games, so only the guarantee is checked.
  EXPECT_TRUE(other.verified());
}

TEST(Search, StopsWhenTheCallerCancels) {
  // Already set before the search starts, and it must outlive the call because the options hold
  // only its address.
  const std::atomic<bool> cancel{true};
  SearchOptions options;
  options.seconds = 600;
  options.cancel = &cancel;
  const WheelDesign design = design_for_guarantee({first_numbers(21), 14, 15}, options);
  EXPECT_TRUE(design.cancelled);
  // What was found so far is still checked and shown.
  EXPECT_TRUE(design.verified());
}

TEST(Search, AConditionBelowFifteenMayUseNumbersOutsideV) {
  const Guarantee g{first_numbers(17), 13, 14};
  SearchOptions options;
  options.seconds = 60;
  options.moves = 20'000;
  options.threads = 2;
  const WheelDesign design = design_for_guarantee(g, options);
  EXPECT_TRUE(design.verified());
  // With 17 chosen numbers and at least 14 drawn among them: C(17,15) + C(17,14)·8 = 136 + 5,440 =
  // 5,576 draws.
  EXPECT_EQ(design.verification.draws_checked, condition_draws(g));
  EXPECT_GE(design.games.size(), design.bound.value);
}

TEST(ListReduction, EveryGameOfTheListGetsTheGuarantee) {
  // Forty games near one another and a few far away.
  std::vector<Combination> list;
  // Each game is 1–15 with one of 1–4 taken out and one of 16–25 put in, giving 40 different
  // games. Any two share at least 13 numbers, so a single one of them gives 13 hits on all forty.
  for (int shift = 0; shift < 10; ++shift) {
    for (int swap = 0; swap < 4; ++swap) {
      Mask m = first_numbers(15);
      m &= ~(Mask{1} << swap);
      m |= Mask{1} << (15 + shift);
      list.push_back(combination_of(m));
    }
  }
  // The game 11–25 shares only 6 numbers with each of the forty, so it needs a game of its own.
  list.push_back(combination_of(first_numbers(25) & ~first_numbers(10)));
  list.push_back(list.front());  // a repeated game counts once
  SearchOptions options;
  options.seconds = 60;
  options.moves = 20'000;
  options.threads = 2;
  const WheelDesign design = design_for_list(list, 13, options);
  EXPECT_TRUE(design.from_list);
  EXPECT_TRUE(design.verified());
  // The list has 42 entries, and the repeated one leaves 41 draws to check.
  EXPECT_EQ(design.verification.draws_checked, list.size() - 1);
  EXPECT_GE(design.games.size(), design.bound.value);
  EXPECT_LE(design.games.size(), 4u);
  // Checks again from outside, against the list as passed in, repeat included.
  EXPECT_TRUE(verify_games_on_list(design.games, list, 13).holds());
}

TEST(Guarantee, TheChosenNumbersAndTheirErrors) {
  EXPECT_EQ(parse_wheel_numbers("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"), first_numbers(16));
  EXPECT_EQ(parse_wheel_numbers("01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,25"),
            first_numbers(16) | (Mask{1} << 24));
  const struct {
    const char* text;
    const char* message;
  } errors[] = {
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "Informe pelo menos 16 dezenas (foram 15)."},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 15", "Não são permitidas dezenas duplicadas."},
      {"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "As dezenas devem estar entre 1 e 25."},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 26", "As dezenas devem estar entre 1 e 25."},
  };
  for (const auto& e : errors) {
    // The count in the first message is of the numbers given. The duplicate case has 16 entries
    // but 15 different numbers, and must report the duplicate, not the shortfall.
    EXPECT_EQ(test::error_text([&] { parse_wheel_numbers(e.text); }), e.message) << e.text;
  }
  EXPECT_EQ(test::error_text([] {
              check_guarantee({first_numbers(18), 15, 15});
            }),
            "Garantia: escolha de 11 a 14 acertos.");
  // The lowest condition allowed follows the hits: with 13 promised, 12 drawn among the chosen is
  // too few, and the message starts its range at 13.
  EXPECT_EQ(test::error_text([] {
              check_guarantee({first_numbers(18), 13, 12});
            }),
            "Condição: escolha de 13 a 15 dezenas sorteadas entre as escolhidas.");
}

}  // namespace
}  // namespace dezamar::wheels
