// Reading the base and building its statistics: the sample base, a synthetic base of 100,000
// draws, and 20 MB files of hostile text, which must be read (or refused) in linear time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

#include "analysis/stats.hpp"
#include "base/base_file.hpp"
#include "base/base_format.hpp"
#include "base/error.hpp"
#include "base/event.hpp"
#include "base/file_io.hpp"
#include "base/unicode.hpp"

namespace {

using namespace dezamar;

// The file is read once, before the timed loop, so each iteration measures parsing and statistics
// without the disk.
void BM_SampleBase(benchmark::State& state) {
  const std::string bytes = read_file_bytes(DEZAMAR_SAMPLE_BASE);
  for (auto _ : state) {
    auto stats = build_stats(load_events_from_bytes(bytes));
    benchmark::DoNotOptimize(stats);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SampleBase)->Unit(benchmark::kMillisecond);

// The fixed seed repeats the same draws from run to run with one standard library; std::shuffle
// may order them differently under another.
std::string synthetic_base(int draws) {
  std::mt19937 random(20240105);
  std::string text;
  auto date = std::chrono::sys_days{std::chrono::year{2003} / 9 / 29};
  for (int i = 1; i <= draws; ++i) {
    std::array<int, 25> all{};
    for (int n = 0; n < 25; ++n) all[n] = n + 1;
    std::shuffle(all.begin(), all.end(), random);
    Combination numbers{};
    std::copy_n(all.begin(), 15, numbers.begin());
    std::sort(numbers.begin(), numbers.end());
    text += event_line(i, std::chrono::year_month_day{date}, numbers);
    date += std::chrono::days{2};
    // Keeps the year within four digits. At two days a draw, 100,000 draws span about 548 years
    // and end near 2551, so the wrap takes effect only well past a million draws; dates then
    // repeat while the numbers go on.
    if (std::chrono::year_month_day{date}.year() > std::chrono::year{9000}) {
      date = std::chrono::sys_days{std::chrono::year{2003} / 9 / 29};
    }
  }
  return text;
}

void BM_Synthetic100k(benchmark::State& state) {
  const std::string bytes = synthetic_base(100'000);
  for (auto _ : state) {
    auto stats = build_stats(load_events_from_bytes(bytes));
    benchmark::DoNotOptimize(stats);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Synthetic100k)->Unit(benchmark::kMillisecond);

// Appends whole pieces, so the text can overshoot size by up to one byte less than a piece, which
// the reserve covers. An empty piece would never end the loop.
std::string repeated(std::string_view piece, std::size_t size) {
  std::string text;
  text.reserve(size + piece.size());
  while (text.size() < size) text += piece;
  return text;
}

constexpr std::size_t HOSTILE_SIZE = 20 << 20;

// A refusal by Error counts as a finished iteration; another exception type would escape. The byte
// rate counts the full text either way.
void hostile(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(parse_event_text(decode_base_text(text)));
    } catch (const Error&) {
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_HostileJunk(benchmark::State& state) {
  std::mt19937 random(7);
  std::string text(HOSTILE_SIZE, ' ');
  // The no-break space's two UTF-8 bytes are drawn separately, so they mostly land apart as
  // invalid sequences.
  const std::string_view alphabet = "0123456789:\"'(),- \n\t\r\xC2\xA0xyz";
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  hostile(state, text);
}
BENCHMARK(BM_HostileJunk)->Unit(benchmark::kMillisecond);

void BM_HostileUnclosedLists(benchmark::State& state) {
  // No list is ever closed: a search for ")" restarted at each line would run to the end every
  // time, in quadratic time.
  hostile(state, repeated("1: \"2024-01-05\" (1,2,3\n", HOSTILE_SIZE));
}
BENCHMARK(BM_HostileUnclosedLists)->Unit(benchmark::kMillisecond);

void BM_HostileDigitRuns(benchmark::State& state) {
  // One unbroken run of about 21 million digits precedes an otherwise ordinary tail.
  hostile(state, repeated("123456789", HOSTILE_SIZE) + ": \"2024-01-05\" (1)");
}
BENCHMARK(BM_HostileDigitRuns)->Unit(benchmark::kMillisecond);

void BM_HostileBlankLines(benchmark::State& state) {
  hostile(state, repeated(" \n", HOSTILE_SIZE) + "1\n\n:\n");
}
BENCHMARK(BM_HostileBlankLines)->Unit(benchmark::kMillisecond);

void BM_HostileSpacesBeforeJunk(benchmark::State& state) {
  // Over 580,000 openings share one ")" followed by 10 MiB of spaces and an x; rescanning those
  // spaces for each opening would be quadratic.
  hostile(state, repeated("1: \"2024-01-05\" (\n", HOSTILE_SIZE / 2) + ")" +
                     std::string(HOSTILE_SIZE / 2, ' ') + "x");
}
BENCHMARK(BM_HostileSpacesBeforeJunk)->Unit(benchmark::kMillisecond);

}  // namespace

// Stays outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
