#include "generation/kept_set.hpp"

#include <algorithm>

namespace dezamar {

namespace {

// A function object, so that the sorts inline the comparison.
constexpr auto game_above = [](const KeptGame& a, const KeptGame& b) {
  return key_above(a.key, b.key);
};

}  // namespace

void KeptSet::offer(const KeptGame& game) {
  if (games_.empty()) games_.reserve(std::min<std::size_t>(2 * quantity_, 1u << 14));
  games_.push_back(game);
  if (games_.size() >= 2 * quantity_) {
    cut_to_quantity();
  } else if (!has_floor_ && games_.size() == quantity_) {
    // The first floor as soon as the set is full: the smallest of the games in.
    floor_ =
        std::min_element(games_.begin(), games_.end(), [](const KeptGame& a, const KeptGame& b) {
          return game_above(b, a);
        })->key;
    has_floor_ = true;
  }
}

void KeptSet::merge(KeptSet&& other) {
  for (const KeptGame& game : other.games_)
    if (could_keep(game.key)) offer(game);
  other.games_.clear();
}

void KeptSet::cut_to_quantity() {
  if (games_.size() <= quantity_) return;
  std::nth_element(games_.begin(), games_.begin() + static_cast<std::ptrdiff_t>(quantity_ - 1),
                   games_.end(), game_above);
  games_.resize(quantity_);
  floor_ = games_.back().key;
  has_floor_ = true;
}

std::vector<KeptGame> KeptSet::take_best() {
  cut_to_quantity();
  std::sort(games_.begin(), games_.end(), game_above);
  return std::move(games_);
}

}  // namespace dezamar
