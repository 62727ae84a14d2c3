#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "generation/kept_set.hpp"

namespace {

using dezamar::KeptGame;
using dezamar::KeptSet;
using dezamar::key_above;

// The best `quantity` of `games` in ranking order, as a plain sort gives them.
std::vector<std::uint32_t> sorted_masks(std::vector<KeptGame> games, std::size_t quantity) {
  std::sort(games.begin(), games.end(),
            [](const KeptGame& a, const KeptGame& b) { return key_above(a.key, b.key); });
  games.resize(std::min(quantity, games.size()));
  std::vector<std::uint32_t> masks;
  for (const KeptGame& game : games) masks.push_back(game.key.mask);
  return masks;
}

std::vector<std::uint32_t> kept_masks(const std::vector<KeptGame>& games, std::size_t quantity) {
  KeptSet kept(quantity);
  for (const KeptGame& game : games)
    if (kept.could_keep(game.key)) kept.offer(game);
  std::vector<std::uint32_t> masks;
  for (const KeptGame& game : kept.take_best()) masks.push_back(game.key.mask);
  return masks;
}

// Indices drawn from a few values, so that most games tie on the index and the later parts of
// the key decide; and the same index as -0 and 0, which rank alike.
TEST(KeptSet, TakesTheBestInRankingOrder) {
  std::mt19937 random(7);
  const double indices[] = {0.0, -0.0, 12.5, 12.5 + 1e-13, 57.97, 100.0};
  std::vector<KeptGame> games;
  for (std::uint32_t i = 0; i < 3000; ++i) {
    KeptGame game;
    game.key.final_index = indices[random() % std::size(indices)];
    game.key.lunar_score = static_cast<double>(random() % 3);
    game.key.first_step = static_cast<double>(random() % 2);
    game.key.mask = i * 2654435761u;  // distinct masks
    games.push_back(game);
  }
  for (std::size_t quantity : {1u, 50u, 700u, 2999u, 3000u, 5000u})
    EXPECT_EQ(kept_masks(games, quantity), sorted_masks(games, quantity)) << quantity;
}

TEST(KeptSet, KeepsNothingOfNoGamesOrNoQuantity) {
  EXPECT_TRUE(kept_masks({}, 10).empty());
  EXPECT_TRUE(kept_masks({KeptGame{}}, 0).empty());
}

}  // namespace
