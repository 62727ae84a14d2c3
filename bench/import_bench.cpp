// Draw day: importing a results spreadsheet of 4,000 draws into a base of one draw, refusing 20 MB
// of junk and a zip bomb, and checking 5,000 games against 100 draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/base_file.hpp"
#include "base/error.hpp"
#include "base/event.hpp"
#include "base/format.hpp"
#include "checking/games_check.hpp"
#include "importing/import.hpp"
#include "importing/xlsx_writer.hpp"

namespace {

using namespace dezamar;
using namespace dezamar::testing_xlsx;
namespace fs = std::filesystem;

std::vector<int> random_game(std::mt19937& random) {
  std::array<int, 25> all{};
  for (int n = 0; n < 25; ++n) all[n] = n + 1;
  std::shuffle(all.begin(), all.end(), random);
  std::vector<int> game(all.begin(), all.begin() + 15);
  std::sort(game.begin(), game.end());
  return game;
}

// The official layout, draws 1 to `draws`, one every few days from 29 September 2003.
std::string official_workbook(int draws) {
  std::mt19937 random(20240105);
  Workbook book;
  book.rows.push_back(official_header());
  for (int i = 1; i <= draws; ++i)
    book.rows.push_back(official_row(i, 37893 + 3 * i, random_game(random)));
  return xlsx_bytes(book);
}

fs::path scratch(const std::string& name) {
  return fs::temp_directory_path() / ("dezamar-bench-" + std::to_string(::getpid()) + "-" + name);
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The whole import as the command runs it after its re-read: the file read and parsed, the rows
// classified against the base read again, and the new draws appended in one write.
void BM_ImportSpreadsheetIntoAOneDrawBase(benchmark::State& state) {
  const fs::path sheet = scratch("resultados.xlsx");
  const fs::path base = scratch("base.txt");
  write(sheet, official_workbook(static_cast<int>(state.range(0))));
  std::size_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    write(base, "0: \"2003-09-27\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n");
    state.ResumeTiming();
    const ImportRows rows = read_import_file(sheet);
    added = append_import(base, rows).added.size();
  }
  state.counters["added"] = static_cast<double>(added);
  state.counters["file_kB"] = static_cast<double>(fs::file_size(sheet)) / 1024;
  fs::remove(sheet);
  fs::remove(base);
}
BENCHMARK(BM_ImportSpreadsheetIntoAOneDrawBase)->Arg(4000)->Unit(benchmark::kMillisecond);

void refuse(benchmark::State& state, const std::string& bytes) {
  std::string message;
  for (auto _ : state) {
    try {
      read_import_rows(bytes);
    } catch (const Error& e) {
      message = e.what();
    }
  }
  state.SetLabel(message.substr(0, message.find('\n')));
}

void BM_RefuseJunk(benchmark::State& state) {
  std::mt19937 random(7);
  std::string junk(static_cast<std::size_t>(state.range(0)) << 20, '\0');
  for (char& c : junk) c = static_cast<char>(random());
  refuse(state, junk);
}
BENCHMARK(BM_RefuseJunk)->Arg(20)->Unit(benchmark::kMillisecond);

// A first sheet of `megabytes` of blank text: it deflates to almost nothing. Declared honestly
// it is refused on its size; declared as 1,000 bytes it is refused at the 1,001st inflated.
std::string bomb(std::size_t megabytes, bool understated) {
  std::string zip = zip_bytes({{"[Content_Types].xml", "<Types/>"},
                               {"xl/workbook.xml",
                                "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets>"
                                "</workbook>"},
                               {"xl/_rels/workbook.xml.rels",
                                "<Relationships><Relationship Id=\"rId1\" Type=\"/worksheet\" "
                                "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                               {"xl/worksheets/sheet1.xml", std::string(megabytes << 20, ' ')}});
  if (understated) {
    const std::string name = "xl/worksheets/sheet1.xml";
    for (const auto& [signature, size_at, name_at] :
         {std::tuple{std::string("PK\x03\x04", 4), 22, 30},
          std::tuple{std::string("PK\x01\x02", 4), 24, 46}}) {
      for (std::size_t at = zip.find(signature); at != std::string::npos;
           at = zip.find(signature, at + 4)) {
        if (zip.compare(at + name_at, name.size(), name) != 0) continue;
        const std::uint32_t size = 1000;
        for (int b = 0; b < 4; ++b)
          zip[at + size_at + b] = static_cast<char>((size >> (8 * b)) & 0xFF);
      }
    }
  }
  return zip;
}

void BM_RefuseZipBomb(benchmark::State& state) {
  const std::string zip = bomb(1024, state.range(0) == 1);
  state.counters["zip_kB"] = static_cast<double>(zip.size()) / 1024;
  refuse(state, zip);
}
BENCHMARK(BM_RefuseZipBomb)->ArgName("understated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 5,000 games, read from the text of a games file, against the last 100 draws of the sample base.
void BM_CheckGames(benchmark::State& state) {
  const std::vector<EventRecord> events = load_events(DEZAMAR_SAMPLE_BASE);
  std::mt19937 random(11);
  std::string text;
  for (int g = 0; g < state.range(0); ++g) text += numbers_text(random_game(random)) + "\n";
  const DrawSelection last_100{
      events[events.size() - static_cast<std::size_t>(state.range(1))].event_number,
      events.back().event_number};
  int fifteen = 0;
  for (auto _ : state) {
    const GamesCheck check = check_games(parse_games_text(text), select_draws(events, last_100));
    fifteen = check.totals[4];
    benchmark::DoNotOptimize(check);
  }
  state.counters["15_hits"] = fifteen;
}
BENCHMARK(BM_CheckGames)->Args({5000, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
