/*
 * Turns one draw's outcome and the walk's totals into Portuguese lines for a reader. The figures
 * arrive already computed in the structs, and only the shares of draws are worked out here. Both
 * line builders list the hit tiers from the lowest up, and the summary sends its expected counts
 * through expected_text so that small ones stay readable. No state is kept between calls.
 */
#include "validation/walk_texts.hpp"

#include "base/dates.hpp"
#include "base/format.hpp"
#include "validation/chance.hpp"

namespace dezamar {

namespace {

// Joins the counts with single spaces, lowest tier first, so the caller's label has to say which
// tiers they are.
std::string tiers_text(const TierCounts& tiers) {
  std::string out;
  for (int t = 0; t < TIERS; ++t) out += (t ? " " : "") + std::to_string(tiers[t]);
  return out;
}

}  // namespace

// The header's extern declaration, included above, gives this const external linkage; without it
// the definition would be local to this source file.
const std::string_view READING_GUIDE =
    "Como ler: para cada concurso, a geração roda sobre a base cortada antes dele, com os "
    "filtros escolhidos. \"Passou\" diz se o resultado real estaria entre os jogos aprovados; "
    "o acaso é a parcela de todos os 3.268.760 jogos que passam nos mesmos filtros. A posição "
    "conta o resultado real entre todos os aprovados, pelo índice histórico, e o percentil é "
    "posição ÷ aprovados × 100: perto de 0% é o topo da lista, 50% = o mesmo que o acaso, "
    "acima de 50% é pior que o acaso. Os acertos são os dos jogos mantidos contra o resultado "
    "real, ao lado do que o mesmo número de jogos aleatórios daria.";

std::string expected_text(double value) {
  // Written as a negation so that NaN also ends here, along with zero and negative values.
  if (!(value > 0)) return "0";
  if (value >= 0.01) return decimal_text(value, 2);
  // A small chance in the words a reader weighs it by, not a row of zeros.
  return chance_text(value);
}

std::string draw_line(const DrawOutcome& d) {
  std::string line =
      std::to_string(d.event.event_number) + " (" + iso_text(d.event.event_date) + "): ";
  // The fallbacks only keep the line printable when an optional is empty: a passed draw without a
  // rank would read position 0.
  if (d.passed) {
    line += "passou • posição " + grouped(d.rank.value_or(0)) + " de " + grouped(d.approved) +
            " aprovados • percentil " + percentage_text(d.percentile.value_or(0));
  } else {
    line += "eliminado por " +
            std::string(label_of(d.eliminated_by.value_or(Elimination::repeated))) + " • " +
            grouped(d.approved) + " aprovados";
  }
  // Without kept games there are no hits to report, so the line ends before the best hit and the
  // tiers.
  if (d.kept == 0) return line + " • nenhum jogo mantido";
  return line + " • melhor acerto " + std::to_string(d.best_hits) +
         " • 11 a 15 acertos: " + tiers_text(d.top_hits);
}

std::vector<std::string> summary_lines(const WalkSummary& s) {
  std::vector<std::string> lines;
  // With no draws the divisor becomes 1, so the percentages below avoid a division by zero. With 6
  // passed of 100 draws the share is 6 / 100 × 100 = 6%.
  const double draws = s.draws > 0 ? static_cast<double>(s.draws) : 1.0;
  lines.push_back("Passaram nos filtros: " + grouped(s.passed) + " de " +
                  count_text(s.draws, "concurso", "concursos", Digits::grouped) + " (" +
                  percentage_text(static_cast<double>(s.passed) / draws * 100) +
                  "). Pelo acaso, um sorteio aleatório passaria " +
                  expected_text(s.expected_passed) + " vezes (" +
                  percentage_text(s.expected_passed / draws * 100) + ").");
  // Both figures must be present, since the sentence dereferences the two of them.
  if (s.median_percentile && s.mean_percentile) {
    lines.push_back("Percentil dos que passaram: mediana " + percentage_text(*s.median_percentile) +
                    ", média " + percentage_text(*s.mean_percentile) +
                    ". Pelo acaso: " + percentage_text(CHANCE_PERCENTILE) +
                    " (50% = o mesmo que o acaso; abaixo disso, o índice pôs o resultado real "
                    "mais perto do topo que o acaso).");
  } else {
    lines.emplace_back("Percentil: nenhum concurso passou nos filtros.");
  }
  std::string tiers = std::string(s.kept == 1 ? "Acertos do " : "Acertos dos ") +
                      count_text(s.kept, "jogo mantido", "jogos mantidos", Digits::grouped) + ":";
  // Index t stands for LOWEST_TIER + t hits, the same offset for the observed and the expected
  // counts. The bullet goes before every tier but the first.
  for (int t = 0; t < TIERS; ++t) {
    tiers += std::string(t ? " •" : "") + " " + std::to_string(LOWEST_TIER + t) +
             " acertos: " + grouped(s.top_hits[t]) + " (acaso " +
             expected_text(s.expected_top_hits[t]) + ")";
  }
  lines.push_back(tiers + ".");
  lines.push_back("Melhor acerto de um jogo mantido: " + std::to_string(s.best_hits) + ".");
  return lines;
}

}  // namespace dezamar
