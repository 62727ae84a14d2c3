#include "generation/kept_set.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace dezamar {

namespace {

// A function object, so that the sorts inline the comparison.
constexpr auto game_above = [](const KeptGame& a, const KeptGame& b) {
  return key_above(a.key, b.key);
};

// The bits of a double as an unsigned integer that orders as the doubles do (-0 taken as 0).
std::uint64_t ordered_bits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value + 0.0);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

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
  // The games ordered by index with a radix sort over the index's bits, which compares nothing
  // and so has no branch to mispredict (a comparison sort of a few thousand games spent most of
  // its time there); then each run of games with the same index by the whole key.
  struct Item {
    std::uint64_t order;  // ascending: the highest index first
    std::uint32_t at;
  };
  const std::size_t count = games_.size();
  std::vector<Item> items(count), moved(count);
  for (std::size_t i = 0; i < count; ++i)
    items[i] = {~ordered_bits(games_[i].key.final_index), static_cast<std::uint32_t>(i)};
  for (int shift = 0; shift < 64 && count > 1; shift += 8) {
    std::array<std::size_t, 256> start{};
    for (const Item& item : items) ++start[(item.order >> shift) & 255u];
    if (start[(items[0].order >> shift) & 255u] == count) continue;  // one digit for all
    std::size_t total = 0;
    for (std::size_t& digit : start) total += std::exchange(digit, total);
    for (const Item& item : items) moved[start[(item.order >> shift) & 255u]++] = item;
    items.swap(moved);
  }
  std::vector<KeptGame> best;
  best.reserve(count);
  for (const Item& item : items) best.push_back(games_[item.at]);
  for (std::size_t from = 0; from < count;) {
    std::size_t to = from + 1;
    while (to < count && items[to].order == items[from].order) ++to;
    if (to - from > 1)
      std::sort(best.begin() + static_cast<std::ptrdiff_t>(from),
                best.begin() + static_cast<std::ptrdiff_t>(to), game_above);
    from = to;
  }
  if (best.size() > quantity_) best.resize(quantity_);
  games_.clear();
  return best;
}

}  // namespace dezamar
