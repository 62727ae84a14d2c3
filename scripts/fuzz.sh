#!/usr/bin/env bash
# Runs a libFuzzer target for a given number of seconds (default 60): the base grammar
# (base_text_fuzz, the default) or the import of results files (import_fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
target=${2:-base_text_fuzz}
# llvm-14 brings the symbolizer that names the functions of a crash's stack.
bash scripts/deps.sh clang libclang-rt-14-dev llvm-14
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
cmake --preset fuzz
cmake --build --preset fuzz
corpus=build/fuzz/corpus_$target
mkdir -p "$corpus"
cp -n tests/fixtures/*.txt "$corpus"/ 2>/dev/null || true
head -c 4000 data/history_15of25.txt > "$corpus/sample_head.txt"
if [ "$target" = import_fuzz ]; then
  cp -n tests/fixtures/*.csv "$corpus"/ 2>/dev/null || true
  # The bundled history's first draws as a CSV, the shape of a results table.
  head -n 40 data/history_15of25.txt | tr -d '"()' | sed 's/: /;/; s/ /;/; s/,$//; s/,/;/g' \
    > "$corpus/sample_head.csv"
fi
build/fuzz/fuzz/$target -max_total_time="$seconds" -max_len=4096 -timeout=5 \
  -print_final_stats=1 "$corpus"
