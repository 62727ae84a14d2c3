#include "generation/choice_groups.hpp"

#include <algorithm>
#include <span>
#include <tuple>

namespace dezamar {

namespace {

constexpr std::size_t SUMS = 271;
using RejectedByKeptSum = decltype(ChoiceSummary::rejected_by_kept_sum);
constexpr std::size_t KEPT_SUMS = std::tuple_size_v<RejectedByKeptSum>;
// By the sum of a game, all bits on when the run does not accept its force; none past the
// highest sum, so that a kept sum plus any choice's sum reads it.
using RejectedSums = std::array<std::int16_t, SUMS + KEPT_SUMS>;

// Sorts a few values in place: the blocks hold at most BLOCK_CHOICES.
void sort_few(std::span<int> values) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    const int value = values[i];
    std::size_t j = i;
    for (; j > 0 && values[j - 1] > value; --j) values[j] = values[j - 1];
    values[j] = value;
  }
}

// Adds `count` to rejected_by_kept_sum[kept] for every kept sum that, with `sum`, makes a sum
// whose force is not accepted.
void add_rejected(RejectedByKeptSum& to, const RejectedSums& rejected, int sum, int count) {
  const auto c = static_cast<std::int16_t>(count);
  const std::int16_t* from = rejected.data() + sum;
  for (std::size_t kept = 0; kept < KEPT_SUMS; ++kept)
    to[kept] = static_cast<std::int16_t>(to[kept] + (from[kept] & c));
}

// The summary of a block of at most BLOCK_CHOICES choices [begin, end).
ChoiceSummary block_summary(const AbsentChoices& choices, const RejectedSums& rejected, int begin,
                            int end) {
  const AbsentColumns& c = choices.columns();
  ChoiceSummary g;
  g.begin = begin;
  g.end = end;
  const int count = end - begin;
  if (count == 0) return g;
  auto highest = [&](double& to, const std::vector<double>& column) {
    to = column[begin];
    for (int at = begin + 1; at < end; ++at) to = std::max(to, column[at]);
  };
  highest(g.entry_strength, c.entry_strength);
  highest(g.entry_delay, c.entry_delay);
  highest(g.moon_number, c.moon_number);
  highest(g.moon_entry, c.moon_entry);
  for (int i = 0; i < LAST_DRAW_SIZE; ++i) highest(g.best_substitution[i], c.best_substitution[i]);
  std::array<int, ChoiceGroup::BLOCK_CHOICES> codes{}, sums{};
  for (int k = 0; k < count; ++k) {
    codes[k] = c.code[begin + k];
    sums[k] = c.sum[begin + k];
    const std::uint32_t mask = c.mask[begin + k];
    g.rule_bits |= 1u << (((mask >> 10) & 1u) | ((mask >> 20) & 2u));
  }
  sort_few(std::span<int>(codes.data(), count));
  sort_few(std::span<int>(sums.data(), count));
  g.codes.reserve(count);
  for (int k = 0; k < count; ++k) {
    if (k > 0 && codes[k] == codes[k - 1]) continue;
    g.codes.push_back(codes[k]);
    for (std::size_t q = 0, rest = static_cast<std::size_t>(codes[k]); q < 5; ++q, rest /= 6)
      g.quadrant_counts[q] |= static_cast<std::uint8_t>(1u << (rest % 6));
  }
  g.sums.reserve(count);
  g.sum_counts.reserve(count);
  for (int k = 0; k < count; ++k) {
    if (k > 0 && sums[k] == sums[k - 1]) {
      ++g.sum_counts.back();
      continue;
    }
    g.sums.push_back(sums[k]);
    g.sum_counts.push_back(1);
  }
  for (std::size_t k = 0; k < g.sums.size(); ++k)
    add_rejected(g.rejected_by_kept_sum, rejected, g.sums[k], g.sum_counts[k]);
  return g;
}

// The summary of the consecutive runs of choices `parts`, [begin, end) in all: the highest of
// each figure is the first highest of the parts' in their order, as it is of the choices'.
template <typename Part>
ChoiceSummary joined_summary(std::span<const Part> parts, int begin, int end) {
  ChoiceSummary g;
  g.begin = begin;
  g.end = end;
  bool first = true;
  std::vector<int> codes;
  std::array<int, SUMS> sum_counts{};
  int lowest_sum = static_cast<int>(SUMS);
  int highest_sum = -1;
  for (const ChoiceSummary& part : parts) {
    if (part.begin == part.end) continue;
    auto highest = [&](double& to, double value) { to = first ? value : std::max(to, value); };
    highest(g.entry_strength, part.entry_strength);
    highest(g.entry_delay, part.entry_delay);
    highest(g.moon_number, part.moon_number);
    highest(g.moon_entry, part.moon_entry);
    for (int i = 0; i < LAST_DRAW_SIZE; ++i)
      highest(g.best_substitution[i], part.best_substitution[i]);
    first = false;
    for (std::size_t q = 0; q < 5; ++q) g.quadrant_counts[q] |= part.quadrant_counts[q];
    codes.insert(codes.end(), part.codes.begin(), part.codes.end());
    g.rule_bits |= part.rule_bits;
    for (std::size_t k = 0; k < part.sums.size(); ++k)
      sum_counts[static_cast<std::size_t>(part.sums[k])] += part.sum_counts[k];
    lowest_sum = std::min(lowest_sum, part.sums.front());
    highest_sum = std::max(highest_sum, part.sums.back());
    for (std::size_t kept = 0; kept < KEPT_SUMS; ++kept)
      g.rejected_by_kept_sum[kept] =
          static_cast<std::int16_t>(g.rejected_by_kept_sum[kept] + part.rejected_by_kept_sum[kept]);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  g.codes = std::move(codes);
  for (int sum = lowest_sum; sum <= highest_sum; ++sum)
    if (const int count = sum_counts[static_cast<std::size_t>(sum)]; count > 0) {
      g.sums.push_back(sum);
      g.sum_counts.push_back(count);
    }
  return g;
}

}  // namespace

ChoiceGroups::ChoiceGroups(const AbsentChoices& choices,
                           const std::array<char, 271>& force_accepted,
                           const CountRange& odd_counts, int kept) {
  RejectedSums rejected{};
  for (std::size_t sum = 0; sum < SUMS; ++sum) rejected[sum] = force_accepted[sum] ? 0 : -1;
  // The blocks first; each group, and each run of groups, joins what it is made of.
  for (int odd = 0; odd <= GAME_SIZE; ++odd) {
    ChoiceGroup& g = by_odd_[odd];
    const int begin = choices.group_begin(odd);
    const int end = std::max(begin, choices.group_begin(odd + 1));
    g.blocks.reserve(static_cast<std::size_t>((end - begin + ChoiceGroup::BLOCK_CHOICES - 1) /
                                              ChoiceGroup::BLOCK_CHOICES));
    for (int at = begin; at < end; at += ChoiceGroup::BLOCK_CHOICES)
      g.blocks.push_back(
          block_summary(choices, rejected, at, std::min(end, at + ChoiceGroup::BLOCK_CHOICES)));
    static_cast<ChoiceSummary&>(g) =
        joined_summary(std::span<const ChoiceSummary>(g.blocks), begin, end);
  }
  // The groups lie in the order of their odd counts, so the groups a kept part may take are
  // one run of choices.
  const int size = GAME_SIZE - kept;
  for (int kept_odd = 0; kept_odd <= kept; ++kept_odd) {
    const int lowest = std::max(0, odd_counts.low - kept_odd);
    const int highest = std::min(size, odd_counts.high - kept_odd);
    if (lowest > highest) continue;
    if (kept_odd > 0 && by_kept_odd_[kept_odd - 1].begin == choices.group_begin(lowest) &&
        by_kept_odd_[kept_odd - 1].end == choices.group_begin(highest + 1)) {
      by_kept_odd_[kept_odd] = by_kept_odd_[kept_odd - 1];
      continue;
    }
    by_kept_odd_[kept_odd] =
        joined_summary(std::span<const ChoiceGroup>(by_odd_.data() + lowest, highest - lowest + 1),
                       choices.group_begin(lowest), choices.group_begin(highest + 1));
  }
  const std::vector<std::int32_t>& ranks = choices.columns().drawn_rank;
  for (int at = 0; at < choices.count(); ++at)
    choice_of_rank_[static_cast<std::size_t>(ranks[at])] = static_cast<std::int16_t>(at);
}

}  // namespace dezamar
