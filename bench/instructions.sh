#!/usr/bin/env bash
# Instructions executed by one run of a benchmark, counted by callgrind (the machine's load does
# not change them). Only what runs inside the named functions is counted, on every thread, so
# building the statistics stays outside.
#
#   bench/instructions.sh                 the runs against their floors, one thread
#   bench/instructions.sh FILTER PATTERN  one benchmark, counted inside the functions PATTERN
#                                         names (a callgrind --toggle-collect pattern)
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH:-build/default/bench/generation_bench}

# The instructions of one iteration of the benchmark FILTER inside the functions PATTERN ...: the
# count of two repetitions less that of one, over the iterations the second added, so that what
# a first run does once for the process (starting the workers, the tables made once) stays out.
count_repetitions() {
  local repetitions=$1 filter=$2
  shift 2
  local toggles=()
  for pattern in "$@"; do toggles+=("--toggle-collect=$pattern"); done
  local out
  out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "${toggles[@]}" "$bench" \
    --benchmark_filter="^$filter\$" --benchmark_min_time=0.000001 \
    --benchmark_repetitions="$repetitions" 2>&1)
  # The iterations of every repetition, then the instructions.
  echo "$(grep -E "^BM_" <<<"$out" | awk '$1 !~ /_(mean|median|stddev|cv)$/ { n += $6 } END { print n }')" \
    "$(grep -oE "Collected : [0-9]+" <<<"$out" | awk '{print $3}')"
}
count() {
  local one two
  one=$(count_repetitions 1 "$@")
  two=$(count_repetitions 2 "$@")
  awk -v one="$one" -v two="$two" 'BEGIN {
    split(one, a, " "); split(two, b, " ")
    printf "%d\n", (b[2] - a[2]) / (b[1] - a[1])
  }'
}

# The engine's own work: the run and whatever its worker threads do for it. The names are whole:
# callgrind toggles the count at every function a pattern matches, so a pattern that also
# matched the run's own lambdas would stop the count inside each of them.
ENGINE=("dezamar::run_generation(dezamar::Configuration const&, dezamar::Stats const&, dezamar::RunOptions const&)"
  "dezamar::WorkerPool::worker_loop()")

if [ $# -ge 2 ]; then
  filter=$1
  shift
  count "$filter" "$@"
  exit
fi

# Each run against the floor built with the engine's flags, and against the same loop with the
# POPCNT instruction, which the engine's scoring loop takes on a processor that has it.
printf '%-46s %14s %14s %7s %14s %7s\n' benchmark instructions floor ratio "popcnt floor" ratio
for r in 7 8 9 10; do
  floor=$(count "BM_floor_masks/repeated:$r/real_time" "*::floor_masks(*")
  popcnt=$(count "BM_floor_masks_popcnt/repeated:$r/real_time" "*::floor_masks_popcnt(*")
  tops=(50)
  [ "$r" = 9 ] && tops=(50 5000)
  for top in "${tops[@]}"; do
    name="BM_generation/repeated:$r/top:$top/threads:1/real_time"
    engine=$(count "$name" "${ENGINE[@]}")
    printf '%-46s %14d %14d %7.3f %14d %7.3f\n' "${name%/real_time}" "$engine" "$floor" \
      "$(awk -v a="$engine" -v b="$floor" 'BEGIN { print a / b }')" "$popcnt" \
      "$(awk -v a="$engine" -v b="$popcnt" 'BEGIN { print a / b }')"
  done
done
# The runs over the whole game against the floor that walks every game.
floor=$(count "BM_floor_whole_space/real_time" "*::floor_whole_space(*")
for odd_free in 0 1; do
  name="BM_generation_whole_game/odd_free:$odd_free/top:50/threads:1/real_time"
  engine=$(count "$name" "${ENGINE[@]}")
  printf '%-46s %14d %14d %7.3f\n' "${name%/real_time}" "$engine" "$floor" \
    "$(awk -v a="$engine" -v b="$floor" 'BEGIN { print a / b }')"
done
