#!/usr/bin/env bash
# Runs the libFuzzer target of the base grammar for a given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh clang libclang-rt-14-dev
cmake --preset fuzz
cmake --build --preset fuzz
corpus=build/fuzz/corpus
mkdir -p "$corpus"
cp -n tests/fixtures/*.txt "$corpus"/ 2>/dev/null || true
head -c 4000 data/history_15of25.txt > "$corpus/sample_head.txt"
build/fuzz/fuzz/base_text_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=5 \
  -print_final_stats=1 "$corpus"
