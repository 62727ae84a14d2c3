/*
 * Formats score records and run counters as Portuguese text for the results table, the details
 * window, the summary line and the saved-games file. The functions only read their arguments and
 * return new strings; save_games alone touches the disk, through replace_file. The cells made here
 * also feed the CSV export, so a change to their format or order shows there too.
 */
#include "generation/results_text.hpp"

#include <charconv>
#include <system_error>

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/format.hpp"

namespace dezamar {

namespace {

// The value is already a percentage and is not multiplied by 100.
std::string percent_text(double value) {
  return two_decimals(value) + "%";
}

}  // namespace

// The initialisers must follow the order of RESULT_COLUMNS. The compiler does not check this:
// swapped cells would land under the wrong headings, and one left out would shift those after it
// and leave the last cell empty.
std::array<std::string, 15> result_cells(const ScoreRecord& record, std::size_t position) {
  // The counts are joined in quadrant order, as in 3-3-3-3-3.
  std::string quadrants;
  for (std::size_t i = 0; i < record.quadrants.size(); ++i) {
    if (i > 0) quadrants.push_back('-');
    quadrants += integer_text(record.quadrants[i]);
  }
  return {
      integer_text(static_cast<std::int64_t>(position)),
      two_decimals(record.final_index),
      two_decimals(record.lunar_score),
      record.phase,
      percent_text(record.lunar_occurrence),
      two_decimals(record.first_step),
      two_decimals(record.second_step),
      two_decimals(record.third_step),
      numbers_text(record.numbers),
      integer_text(record.odd_quantity),
      integer_text(record.repeated_quantity),
      record.rule_11_22,
      integer_text(record.force),
      integer_text(record.group_sum),
      quadrants,
  };
}

std::string details_text(const ScoreRecord& record) {
  std::string out;
  // Ends every line it adds with LF, so it cannot write the text's last line, which has none.
  auto line = [&out](std::string_view text) {
    out += text;
    out.push_back('\n');
  };
  line("EVENTO GERADO");
  line("");
  line(numbers_text(record.numbers));
  line("");
  line("Índice final: " + two_decimals(record.final_index));
  line("Nota lunar: " + two_decimals(record.lunar_score));
  line("Ocorrência histórica lunar: " + percent_text(record.lunar_occurrence));
  line("1ª etapa — força de entrada e substituições: " + two_decimals(record.first_step));
  line("2ª etapa — numerologia do evento: " + two_decimals(record.second_step));
  line("3ª etapa — refinamento matemático: " + two_decimals(record.third_step));
  line("");
  line("Quantidade de ímpares: " + integer_text(record.odd_quantity));
  line("Quantidade de repetidas: " + integer_text(record.repeated_quantity));
  line("Regra 11–22: " + record.rule_11_22);
  line("Força global: " + integer_text(record.force) + " (" +
       two_decimals(record.force_percentage) + "% na base)");
  line("Soma das dezenas: " + integer_text(record.group_sum));
  line("Fase lunar: " + record.phase);
  line("Setor sideral: " + record.sidereal_name + " (" + shortest_decimal(record.sidereal_hour) +
       " h)");
  line("");
  line("Dezenas mantidas: " + numbers_text(record.stayed.ints()));
  line("Dezenas que saíram: " + numbers_text(record.exited.ints()));
  line("Dezenas que entraram: " + numbers_text(record.entered.ints()));
  line("");
  line("PONTUAÇÕES DOS FILTROS");
  // Labels and details are paired by index, so both must keep the same order.
  for (std::size_t i = 0; i < DETAIL_LABELS.size(); ++i) {
    out += DETAIL_LABELS[i];
    out += ": ";
    out += two_decimals(record.details[i]);
    if (i + 1 < DETAIL_LABELS.size()) out.push_back('\n');
  }
  return out;
}

// Candidates dropped by the odd, quadrant, 11–22 and force tests have counters of their own that
// are not shown here, so the figures need not add up to those examined.
std::string summary_text(const GenerationMetadata& metadata, std::size_t presented) {
  std::string out = grouped(metadata.examined) + " combinações analisadas integralmente • " +
                    grouped(metadata.eliminated_history) + " combinações idênticas eliminadas • " +
                    grouped(metadata.eliminated_lunar) + " eliminadas pelo filtro lunar • ";
  // Each filter of the game's numbers that was on, with what it removed.
  for (int f = 0; f < GAME_FILTER_COUNT; ++f)
    if ((metadata.filters_on >> f) & 1u)
      out += grouped(metadata.eliminated_by_filter[f]) + " eliminadas pelo filtro " +
             std::string(GAME_FILTERS[f].name) + " • ";
  // Every piece before this one ends with its own bullet, so the text joins correctly even with no
  // filter on.
  return out + grouped(metadata.approved) + " aprovadas • " +
         integer_text(static_cast<std::int64_t>(presented)) + " apresentadas";
}

std::string saved_games_text(const std::vector<ScoreRecord>& records) {
  std::string out;
  // Fifteen two-digit numbers, 14 separators and the LF make 30 + 14 + 1 = 45 bytes. This only
  // avoids reallocations; the text does not depend on it.
  out.reserve(records.size() * 45);
  for (const ScoreRecord& record : records) {
    out += numbers_text(record.numbers);
    out.push_back('\n');
  }
  return out;
}

void save_games(const std::filesystem::path& path, const std::vector<ScoreRecord>& records,
                const std::filesystem::path& base) {
  // With no records the text is empty, and it still goes to replace_file.
  replace_file(path, saved_games_text(records), base);
}

}  // namespace dezamar
