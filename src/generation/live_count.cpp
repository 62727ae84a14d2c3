/*
 * Gets the live counters by running a whole generation on a copy of the configuration, so the
 * caller's own settings stay as they were, and by handing back just the metadata for the sentence
 * shown to the user.
 */
#include "generation/live_count.hpp"

#include "base/format.hpp"

namespace dezamar {

std::optional<GenerationMetadata> count_approved(const Configuration& configuration,
                                                 const Stats& stats,
                                                 const std::atomic<bool>* cancel,
                                                 unsigned threads) {
  // The counters do not depend on how many games are kept: keeping one costs the least.
  Configuration counted = configuration;
  counted.result_quantity = 1;
  RunOptions options;
  options.threads = threads;
  options.cancel = cancel;
  const GenerationResult result = run_generation(counted, stats, options);
  // A cancelled run yields no counters at all, so a caller never shows its figures as a result.
  if (result.cancelled) return std::nullopt;
  return result.metadata;
}

std::string live_count_text(const GenerationMetadata& metadata) {
  return "Com os filtros atuais: " +
         count_text(metadata.approved, "jogo aprovado", "jogos aprovados", Digits::grouped) +
         " de " + grouped(metadata.examined) + " analisados";
}

}  // namespace dezamar
