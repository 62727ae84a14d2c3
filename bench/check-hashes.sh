#!/usr/bin/env bash
# Runs each generation benchmark listed in bench/README.md once and compares the hash of its
# ranked list with the one recorded there: an optimisation that changes a result fails here.
# Usage: bench/check-hashes.sh [build folder, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
expected=$(grep -E '^BM_[^ ]+ [0-9a-f]{16}$' bench/README.md)
[ -n "$expected" ] || { echo "bench/README.md records no hash" >&2; exit 2; }
filter=$(cut -d' ' -f1 <<<"$expected" | paste -sd'|')
# The name of each benchmark, then the hash at the end of its label.
actual=$("$build/bench/generation_bench" --benchmark_filter="^($filter)/real_time\$" \
  --benchmark_min_time=0.01 --benchmark_format=json 2>/dev/null |
  awk -F'"' '/"name":/ { name = $4; sub("/real_time$", "", name) }
             /"label":/ { n = split($4, words, " "); print name, words[n] }' | sort -u)
if ! diff <(sort <<<"$expected") <(echo "$actual"); then
  echo "The ranked lists' hashes differ from bench/README.md (< recorded, > now)." >&2
  exit 1
fi
echo "The ranked lists' hashes are those of bench/README.md."
