#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/stats.hpp"
#include "base/event.hpp"
#include "generation/configuration.hpp"

namespace dezamar {

inline constexpr std::array<std::string_view, 8> DETAIL_LABELS = {"Força de entrada",
                                                                  "Permanências",
                                                                  "Substituições",
                                                                  "Pressão de saída",
                                                                  "Atraso de entrada",
                                                                  "Frequência das repetidas",
                                                                  "Distribuição dos quadrantes",
                                                                  "Compatibilidade lunar"};

// At most 15 numbers held in place, in the order they were added (ascending in a record), one
// byte each, so that a record is built without an allocation and stays small.
class NumberList {
 public:
  using value_type = int;
  using iterator = const std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  NumberList() = default;
  NumberList(std::initializer_list<int> numbers) {
    for (int n : numbers) push_back(n);
  }
  explicit NumberList(std::span<const int> numbers) {
    for (int n : numbers) push_back(n);
  }

  // A number beyond the fifteenth is not kept.
  void push_back(int n) {
    if (size_ < numbers_.size()) numbers_[size_++] = static_cast<std::uint8_t>(n);
  }
  const std::uint8_t* begin() const { return numbers_.data(); }
  const std::uint8_t* end() const { return numbers_.data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int operator[](std::size_t i) const { return numbers_[i]; }

  // The numbers as ints, for what reads a span of them; the span lives as long as this value.
  struct Ints {
    std::array<int, GAME_SIZE> values{};
    std::size_t size = 0;
    operator std::span<const int>() const { return {values.data(), size}; }
  };
  Ints ints() const {
    Ints out;
    std::copy(begin(), end(), out.values.begin());
    out.size = size_;
    return out;
  }

  friend bool operator==(const NumberList& a, const NumberList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<std::uint8_t, GAME_SIZE> numbers_{};
  std::uint8_t size_ = 0;
};

// The scores of one game; fields in the system's order.
struct ScoreRecord {
  Combination numbers{};
  double final_index = 0;
  double lunar_score = 0;
  double lunar_occurrence = 0;
  double first_step = 0;
  double second_step = 0;
  double third_step = 0;
  int odd_quantity = 0;
  int repeated_quantity = 0;
  std::string rule_11_22;
  int force = 0;
  double force_percentage = 0;
  int group_sum = 0;
  std::array<int, 5> quadrants{};  // in QUADRANTS order
  NumberList stayed;
  NumberList exited;
  NumberList entered;
  std::string phase;
  std::string sidereal_name;
  double sidereal_hour = 0;
  std::array<double, 8> details{};  // in DETAIL_LABELS order

  friend bool operator==(const ScoreRecord&, const ScoreRecord&) = default;
};

double clamp(double value);
double normalized_occurrence(double rate, double floor = 0.09, double ceiling = 0.4);
double streak_score(double current, double maximum);

// The exact arithmetic mean of the values, converted once to the nearest double (the mean of
// 0.1, 0.2 and 0.3 is 0.2); 0 for no values. Independent of the order of the values.
double exact_mean(std::span<const double> values);

// Scores one game against the run's configuration and statistics snapshot.
ScoreRecord score_game(const Combination& game, const Configuration& configuration,
                       const Stats& stats);

}  // namespace dezamar
