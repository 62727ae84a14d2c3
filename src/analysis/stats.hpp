#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/features.hpp"
#include "base/event.hpp"

namespace dezamar {

// Count maps over small whole-number keys are arrays: a key that was never counted reads 0, and
// "present" means a count above 0. Maps keyed by number are indexed 1..25 (index 0 unused).
template <typename T>
using NumberMap = std::array<T, HIGHEST_NUMBER + 1>;
using RepeatCounts = std::array<int, GAME_SIZE + 1>;     // repeat or odd count 0..15
using QuadrantCountMap = std::array<int, 6>;             // quadrant count 0..5
using QuadrantCounts = std::array<QuadrantCountMap, 5>;  // in QUADRANTS order
using CategoryCounts = std::array<int, 4>;               // in Category order
using ForceCounts = std::array<int, 23>;                 // global force 0..22
template <typename T>
using PhaseMap = std::array<T, 4>;  // in Phase order

// The set of signature texts of the drawn combinations, in ascending order. Every signature of
// a draw is 44 characters long, so the set keeps them side by side in one block: one allocation
// for the whole history instead of two per draw.
class SignatureSet {
 public:
  static constexpr std::size_t WIDTH = 44;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const char* at) : at_(at) {}
    std::string_view operator*() const { return {at_, WIDTH}; }
    std::string_view operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return at_ += WIDTH, *this; }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    const_iterator& operator--() { return at_ -= WIDTH, *this; }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --*this;
      return old;
    }
    const_iterator& operator+=(difference_type n) {
      return at_ += n * static_cast<difference_type>(WIDTH), *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) {
      return (a.at_ - b.at_) / static_cast<difference_type>(WIDTH);
    }
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

   private:
    const char* at_ = nullptr;
  };

  // Takes the signatures already sorted and without repetition.
  void assign_sorted(std::string texts) { texts_ = std::move(texts); }
  // Adds one signature in its place; nothing when it is there already.
  void insert(std::string_view text);

  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const { return contains(text) ? 1 : 0; }
  std::size_t size() const { return texts_.size() / WIDTH; }
  bool empty() const { return texts_.empty(); }
  const_iterator begin() const { return const_iterator(texts_.data()); }
  const_iterator end() const { return const_iterator(texts_.data() + texts_.size()); }

 private:
  std::string texts_;
};

// The past draws by the part of the last draw they keep. A draw keeps a set of positions of the
// last draw's ascending numbers (bit i for the i-th) and takes a set of positions of the ten
// numbers absent from it (bit j for the j-th, ascending). Every kept set has one bit for each
// taken set of the size that completes a game, at the taken set's rank: a candidate equals a
// past draw exactly when the bit of its two sets is on. The index answers in one load, whatever
// the length of the history.
struct DrawnIndex {
  static constexpr std::size_t KEPT_SETS = std::size_t{1} << GAME_SIZE;
  static constexpr std::size_t WORDS = 4;  // the ranks of taken sets of one size are below 252
  std::vector<std::uint64_t> bits;         // WORDS words by kept set
  // The words that some draw set, which the next build of the same index clears: the rest
  // are 0 already.
  std::vector<std::uint32_t> set_words;

  // The bits of the draws that keep these positions, by the taken set's rank.
  const std::uint64_t* kept(std::uint32_t positions) const {
    return bits.data() + std::size_t{positions} * WORDS;
  }
};
// The rank of a set of positions among the ten absent numbers (bit j for the j-th) among the sets
// of its size: 0 for the first in colexicographic order, up to C(10, size) - 1.
int taken_rank(std::uint32_t taken);
// Fills the index from the masks of the draws, in any order (repetitions allowed), and the last
// draw's mask, reusing the index's memory.
void build_drawn_index(std::span<const std::uint32_t> masks, std::uint32_t last, DrawnIndex& index);

// The statistics of the whole history. Built whole by build_stats and never changed afterwards:
// readers share it as std::shared_ptr<const Stats>.
struct Stats {
  std::vector<EventRecord> events;
  SignatureSet signatures;
  RepeatCounts repeat_counts{};
  QuadrantCounts quadrant_counts{};
  NumberMap<double> stay_probability{};
  NumberMap<double> exit_probability{};
  NumberMap<double> entry_probability{};
  // [x][e]; the diagonal e = x is no entry of the table and stays 0.
  NumberMap<NumberMap<double>> substitution_probability{};
  NumberMap<int> absence_streak{};
  NumberMap<int> presence_streak{};
  NumberMap<int> maximum_absence{};
  NumberMap<int> maximum_presence{};
  ForceCounts global_force_counts{};
  CategoryCounts rule_11_22_counts{};
  PhaseMap<int> moon_phase_counts{};
  PhaseMap<NumberMap<int>> moon_number_counts{};
  PhaseMap<RepeatCounts> moon_odd_counts{};
  PhaseMap<RepeatCounts> moon_repeat_counts{};
  PhaseMap<QuadrantCounts> moon_quadrant_counts{};
  PhaseMap<CategoryCounts> moon_rule_counts{};
  PhaseMap<NumberMap<double>> moon_stay_probability{};
  PhaseMap<NumberMap<double>> moon_entry_probability{};

  // The drawn combinations as 25-bit masks, sorted and unique: the same answers as
  // `signatures`, for the generation's already-drawn test.
  std::vector<std::uint32_t> drawn_masks;
  bool was_drawn(std::uint32_t mask) const;

  // The same drawn combinations split at the last draw, for the generation's already-drawn test.
  DrawnIndex drawn_index;
};

// events: at least one draw, ascending event number.
std::shared_ptr<const Stats> build_stats(std::vector<EventRecord> events);

}  // namespace dezamar
