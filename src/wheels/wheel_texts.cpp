/*
 * Scores a finished design against past events and turns the design, its verification and those
 * scores into Portuguese lines and export texts. wheel_history does the counting, and
 * history_facts only words its totals, so it must be given the history of the same design. A
 * design states its condition either as a list of draws or as a number of hits within a chosen
 * set, and the condition test, the draw count and the wording all branch on from_list alike.
 * Nothing here runs a verification: design_facts and missed_lines report the result already
 * stored.
 */
#include "wheels/wheel_texts.hpp"

#include <algorithm>
#include <bit>

#include "base/file_io.hpp"
#include "base/format.hpp"
#include "base/price.hpp"

namespace dezamar::wheels {

namespace {

bool meets(const WheelDesign& design, Mask draw) {
  // The binary search needs design.list in ascending order of masks; in an unsorted list a listed
  // draw could be taken as absent.
  if (design.from_list) return std::binary_search(design.list.begin(), design.list.end(), draw);
  return std::popcount(draw & design.guarantee.numbers) >= design.guarantee.condition;
}

std::string tiers_text(const std::array<std::int64_t, 5>& tiers) {
  std::string text;
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    if (i > 0) text += " • ";
    // Slot i counts the games with 11 + i hits, so the five slots run from 11 to 15; only the
    // first label carries the word "acertos".
    text += std::to_string(11 + i) + (i == 0 ? " acertos: " : ": ") + grouped(tiers[i]);
  }
  return text;
}

std::string condition_text(const WheelDesign& design) {
  const Guarantee& g = design.guarantee;
  const std::string hits = std::to_string(g.hits) + " acertos";
  if (design.from_list) return hits + " se o sorteio for um dos jogos da lista";
  const std::string among =
      " entre as " + std::to_string(std::popcount(g.numbers)) + " dezenas escolhidas";
  // With a condition of 15 the whole draw must lie inside the chosen numbers, so "pelo menos"
  // would add nothing.
  if (g.condition == 15) return hits + " se as 15 dezenas sorteadas estiverem" + among;
  return hits + " se pelo menos " + std::to_string(g.condition) +
         " das 15 dezenas sorteadas estiverem" + among;
}

}  // namespace

std::uint64_t target_draws(const WheelDesign& design) {
  return design.from_list ? design.list.size() : condition_draws(design.guarantee);
}

double condition_chance(const WheelDesign& design) {
  // Both counts become doubles before the division, which keeps the fraction.
  return static_cast<double>(target_draws(design)) / static_cast<double>(ALL_DRAWS);
}

WheelHistory wheel_history(const WheelDesign& design, std::span<const EventRecord> events) {
  WheelHistory history;
  // The masks are made once, so scoring a game against an event takes one AND and one popcount.
  std::vector<Mask> games;
  for (const Combination& game : design.games) games.push_back(mask_of(game));
  for (const EventRecord& event : events) {
    const Mask draw = number_mask(event.numbers);
    DrawScore score{event.event_number, event.event_date, 0, {}};
    for (Mask game : games) {
      const int hits = std::popcount(game & draw);
      score.best = std::max(score.best, hits);
      // Thirteen hits go to tiers[2]; ten or fewer can still raise score.best but count in no
      // tier.
      if (hits >= 11) ++score.tiers[hits - 11];
    }
    ++history.draws;
    const bool met = meets(design, draw);
    for (std::size_t i = 0; i < score.tiers.size(); ++i) {
      history.tiers[i] += score.tiers[i];
      // The same event feeds both totals, so tiers_when_met never exceeds tiers in any slot.
      if (met) history.tiers_when_met[i] += score.tiers[i];
    }
    if (met) {
      ++history.condition_met;
      // Only events that meet the condition are kept one by one, in the order given; the others
      // survive just in the totals.
      history.met.push_back(score);
    }
  }
  return history;
}

std::vector<std::string> design_facts(const WheelDesign& design, std::int64_t price) {
  std::vector<std::string> lines;
  const auto size = static_cast<std::int64_t>(design.games.size());
  const std::uint64_t draws = target_draws(design);
  lines.push_back(count_text(size, "jogo", "jogos", Digits::grouped) + ": " +
                  condition_text(design) + ".");
  const std::string where = design.from_list
                                ? count_text(static_cast<std::int64_t>(draws), "jogo da lista",
                                             "jogos da lista", Digits::grouped)
                                : count_text(static_cast<std::int64_t>(draws), "sorteio possível",
                                             "sorteios possíveis", Digits::grouped);
  const Verification& v = design.verification;
  // holds() also fails when no draw was checked, so an empty verification is worded as not
  // verified, with 0 of 0 draws.
  if (v.holds()) {
    lines.push_back(
        (draws == 1 ? "Garantia verificada no único " : "Garantia verificada em todos os ") +
        where + ".");
  } else {
    lines.push_back("Garantia NÃO verificada: " +
                    count_text(static_cast<std::int64_t>(v.draws_missed), "sorteio", "sorteios",
                               Digits::grouped) +
                    " de " + grouped(static_cast<std::int64_t>(v.draws_checked)) + " ficam sem " +
                    std::to_string(v.hits) + " acertos.");
  }
  std::string bound =
      "Limite inferior: " +
      count_text(static_cast<std::int64_t>(design.bound.value), "jogo", "jogos", Digits::grouped) +
      " (" + design.bound.reason + ")";
  if (design.optimal) {
    bound += "; este fechamento é ótimo.";
  } else if (v.holds()) {
    // Games that keep the guarantee prove that their own number suffices, so the smallest size
    // lies between the bound and it: a bound of 20 with 24 games reads "de 20 a 24". Without the
    // guarantee the size proves no upper limit, and only the bound is given.
    bound += "; o menor fechamento possível tem de " +
             grouped(static_cast<std::int64_t>(design.bound.value)) + " a " + grouped(size) +
             " jogos.";
  } else {
    bound += ".";
  }
  lines.push_back(bound);
  lines.push_back("Chance da condição num sorteio: " + chance_text(condition_chance(design)) + ".");
  lines.push_back("Custo: " + reais_text(games_cost(size, price)) + " (" +
                  count_text(size, "jogo", "jogos", Digits::grouped) + " de " + reais_text(price) +
                  ").");
  return lines;
}

std::vector<std::string> history_facts(const WheelDesign& design, const WheelHistory& history) {
  std::vector<std::string> lines;
  const std::string condition =
      design.from_list ? "o sorteio foi um dos jogos da lista" : "a condição aconteceu";
  lines.push_back("Na base (" +
                  count_text(static_cast<std::int64_t>(history.draws), "concurso", "concursos",
                             Digits::grouped) +
                  "), " + condition + " " +
                  count_text(static_cast<std::int64_t>(history.condition_met), "vez", "vezes",
                             Digits::grouped) +
                  ".");
  // If the condition never occurred, these tiers are all zero and the line is left out.
  if (history.condition_met > 0) {
    lines.push_back(
        "Prêmios do fechamento nesses concursos: " + tiers_text(history.tiers_when_met) + ".");
  }
  lines.push_back("Prêmios do fechamento em todos os concursos: " + tiers_text(history.tiers) +
                  ".");
  return lines;
}

std::vector<std::string> missed_lines(const Verification& verification) {
  std::vector<std::string> lines;
  for (Mask draw : verification.missed_examples) {
    const std::vector<int> numbers = numbers_of(draw);
    lines.push_back("Sem " + std::to_string(verification.hits) +
                    " acertos: " + numbers_text(numbers));
  }
  // The examples stop at MISSED_EXAMPLES while draws_missed counts every miss: 37 misses give ten
  // lines and then "27 sorteios". The test also keeps the unsigned subtraction from wrapping.
  if (verification.draws_missed > verification.missed_examples.size()) {
    lines.push_back("… e mais " +
                    count_text(static_cast<std::int64_t>(verification.draws_missed -
                                                         verification.missed_examples.size()),
                               "sorteio", "sorteios", Digits::grouped) +
                    ".");
  }
  return lines;
}

std::string wheel_games_text(std::span<const Combination> games) {
  std::string text;
  // Every game ends with a newline, the last one too; no games give an empty text.
  for (const Combination& game : games) text += numbers_text(game) + "\n";
  return text;
}

void save_wheel_games(const std::filesystem::path& path, std::span<const Combination> games,
                      const std::filesystem::path& base) {
  replace_file(path, wheel_games_text(games), base);
}

std::string wheel_csv_text(std::span<const Combination> games) {
  // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding. The last escape ends before "Jogo" because J is not a hexadecimal digit; a header
  // starting with A to F would be absorbed into it.
  std::string text = "\xEF\xBB\xBFJogo";
  // The header has fixed columns D1 to D15, so rows line up with it only when each game holds 15
  // numbers.
  for (int i = 1; i <= 15; ++i) text += ";D" + std::to_string(i);
  text += "\r\n";
  for (std::size_t g = 0; g < games.size(); ++g) {
    text += std::to_string(g + 1);
    for (int n : games[g]) text += ";" + std::to_string(n);
    text += "\r\n";
  }
  return text;
}

}  // namespace dezamar::wheels
