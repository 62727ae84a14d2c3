#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generation/ranking.hpp"

namespace dezamar {

// One game of the kept set: its key, and what its record needs besides the parts it is made
// of (the kept part of the last draw and the choice of absent numbers, by index).
struct KeptGame {
  RankingKey key;
  double substitution_strength = 0;
  double permanence_strength = 0;  // the kept part's, so that the record needs no more of it
  double exit_pressure = 0;
  std::uint16_t kept_part = 0;
  std::uint16_t absent_choice = 0;
};

// The best `quantity` games offered, by ranking key. Games go into a buffer of twice the
// quantity; when it is full it is cut back to the best `quantity` with nth_element, and the
// smallest key left becomes the floor that a game must beat from then on (the first floor is
// the smallest key as soon as `quantity` games are in).
class KeptSet {
 public:
  explicit KeptSet(std::size_t quantity) : quantity_(quantity) {}

  // False when the game cannot be among the best: at least `quantity` games beat it.
  bool could_keep(const RankingKey& key) const {
    return quantity_ > 0 && (!has_floor_ || key_above(key, floor_));
  }
  // The floor's index, once there is one: a game whose index is below it is not kept.
  bool has_floor() const { return has_floor_; }
  double floor_index() const { return floor_.final_index; }

  // Takes a game that could_keep accepted.
  void offer(const KeptGame& game);
  // Adds the games of another set over the same quantity.
  void merge(KeptSet&& other);
  // The best `quantity` games, best first.
  std::vector<KeptGame> take_best();

 private:
  void cut_to_quantity();

  std::size_t quantity_;
  std::vector<KeptGame> games_;
  RankingKey floor_;
  bool has_floor_ = false;
};

}  // namespace dezamar
