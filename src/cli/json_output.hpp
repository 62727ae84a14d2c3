#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"
#include "generation/score.hpp"

namespace dezamar::cli {

using Json = nlohmann::ordered_json;

// The system's records under their own names; map keys as texts ("7", "Lua Cheia",
// "Quadrante 1"), count maps with their present keys only.
Json stats_json(const Stats& stats);
Json configuration_json(const Configuration& configuration);
Json metadata_json(const GenerationMetadata& metadata);
Json score_json(const ScoreRecord& record);
// [1, 2, …] and {"event_number", "event_date", "numbers"}.
Json numbers_json(std::span<const int> numbers);
Json event_json(std::int64_t event_number, Date event_date, const Combination& numbers);

// The document and a final line feed. Doubles come out in their shortest form that reads back
// to the same bits; text that is not UTF-8 (a path, say) is replaced rather than refused.
std::string json_text(const Json& document);

}  // namespace dezamar::cli
