#include "generation/choice_groups.hpp"

#include <algorithm>
#include <map>

namespace dezamar {

ChoiceGroups::ChoiceGroups(const AbsentChoices& choices) {
  const AbsentColumns& c = choices.columns();
  for (int odd = 0; odd <= GAME_SIZE; ++odd) {
    ChoiceGroup& g = by_odd_[odd];
    g.begin = choices.group_begin(odd);
    g.end = std::max(g.begin, choices.group_begin(odd + 1));
    std::map<int, int> sums;
    for (int at = g.begin; at < g.end; ++at) {
      const AbsentChoice& e = choices[at];
      const bool first = at == g.begin;
      g.entry_strength = first ? e.entry_strength : std::max(g.entry_strength, e.entry_strength);
      g.entry_delay = first ? e.entry_delay : std::max(g.entry_delay, e.entry_delay);
      g.moon_number = first ? e.moon_number : std::max(g.moon_number, e.moon_number);
      g.moon_entry = first ? e.moon_entry : std::max(g.moon_entry, e.moon_entry);
      for (int i = 0; i < LAST_DRAW_SIZE; ++i)
        g.best_substitution[i] = first ? e.best_substitution[i]
                                       : std::max(g.best_substitution[i], e.best_substitution[i]);
      g.codes.push_back(c.code[at]);
      g.rule_bits |= 1u << (((e.mask >> 10) & 1u) | ((e.mask >> 20) & 2u));
      ++sums[e.sum];
      choice_of_rank_[static_cast<std::size_t>(e.drawn_rank)] = static_cast<std::int16_t>(at);
    }
    std::sort(g.codes.begin(), g.codes.end());
    g.codes.erase(std::unique(g.codes.begin(), g.codes.end()), g.codes.end());
    for (const auto& [sum, count] : sums) {
      g.sums.push_back(sum);
      g.sum_counts.push_back(count);
    }
  }
}

}  // namespace dezamar
