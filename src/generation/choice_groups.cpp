#include "generation/choice_groups.hpp"

#include <algorithm>
#include <map>

namespace dezamar {

namespace {

ChoiceSummary summary_of(const AbsentChoices& choices, const std::array<char, 271>& accepted,
                         int begin, int end) {
  const AbsentColumns& c = choices.columns();
  ChoiceSummary g;
  g.begin = begin;
  g.end = end;
  std::map<int, int> sums;
  for (int at = begin; at < end; ++at) {
    const AbsentChoice& e = choices[at];
    const bool first = at == begin;
    auto highest = [&](double& to, double value) { to = first ? value : std::max(to, value); };
    highest(g.entry_strength, e.entry_strength);
    highest(g.entry_delay, e.entry_delay);
    highest(g.moon_number, e.moon_number);
    highest(g.moon_entry, e.moon_entry);
    for (int i = 0; i < LAST_DRAW_SIZE; ++i)
      highest(g.best_substitution[i], e.best_substitution[i]);
    g.codes.push_back(c.code[at]);
    for (std::size_t q = 0, rest = static_cast<std::size_t>(c.code[at]); q < 5; ++q, rest /= 6)
      g.quadrant_counts[q] |= static_cast<std::uint8_t>(1u << (rest % 6));
    g.rule_bits |= 1u << (((e.mask >> 10) & 1u) | ((e.mask >> 20) & 2u));
    ++sums[e.sum];
  }
  std::sort(g.codes.begin(), g.codes.end());
  g.codes.erase(std::unique(g.codes.begin(), g.codes.end()), g.codes.end());
  for (const auto& [sum, count] : sums) {
    g.sums.push_back(sum);
    g.sum_counts.push_back(count);
    for (std::size_t kept = 0; kept + static_cast<std::size_t>(sum) < accepted.size(); ++kept)
      if (!accepted[kept + static_cast<std::size_t>(sum)])
        g.rejected_by_kept_sum[kept] =
            static_cast<std::int16_t>(g.rejected_by_kept_sum[kept] + count);
  }
  return g;
}

}  // namespace

ChoiceGroups::ChoiceGroups(const AbsentChoices& choices,
                           const std::array<char, 271>& force_accepted,
                           const CountRange& odd_counts, int kept) {
  for (int odd = 0; odd <= GAME_SIZE; ++odd) {
    ChoiceGroup& g = by_odd_[odd];
    const int begin = choices.group_begin(odd);
    const int end = std::max(begin, choices.group_begin(odd + 1));
    static_cast<ChoiceSummary&>(g) = summary_of(choices, force_accepted, begin, end);
    for (int at = begin; at < end; at += ChoiceGroup::BLOCK_CHOICES)
      g.blocks.push_back(
          summary_of(choices, force_accepted, at, std::min(end, at + ChoiceGroup::BLOCK_CHOICES)));
  }
  // The groups lie in the order of their odd counts, so the groups a kept part may take are
  // one run of choices.
  const int size = GAME_SIZE - kept;
  for (int kept_odd = 0; kept_odd <= kept; ++kept_odd) {
    const int lowest = std::max(0, odd_counts.low - kept_odd);
    const int highest = std::min(size, odd_counts.high - kept_odd);
    if (lowest > highest) continue;
    by_kept_odd_[kept_odd] =
        kept_odd > 0 && by_kept_odd_[kept_odd - 1].begin == choices.group_begin(lowest) &&
                by_kept_odd_[kept_odd - 1].end == choices.group_begin(highest + 1)
            ? by_kept_odd_[kept_odd - 1]
            : summary_of(choices, force_accepted, choices.group_begin(lowest),
                         choices.group_begin(highest + 1));
  }
  for (int at = 0; at < choices.count(); ++at)
    choice_of_rank_[static_cast<std::size_t>(choices[at].drawn_rank)] =
        static_cast<std::int16_t>(at);
}

}  // namespace dezamar
