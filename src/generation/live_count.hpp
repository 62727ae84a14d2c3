#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"

namespace dezamar {

// What the current filters keep: the counters of the whole run for the configuration (every
// filter, the force and lunar tests on the scores included), without its ranked list. Nullopt
// when `cancel` turned true before the end. `threads` as RunOptions (0: every core).
std::optional<GenerationMetadata> count_approved(const Configuration& configuration,
                                                 const Stats& stats,
                                                 const std::atomic<bool>* cancel = nullptr,
                                                 unsigned threads = 0);

// "Com os filtros atuais: 209.467 jogos aprovados de 1.051.050 analisados", grouped like the
// summary of a run ("1 jogo aprovado" for exactly one).
std::string live_count_text(const GenerationMetadata& metadata);

}  // namespace dezamar
