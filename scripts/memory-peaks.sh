#!/usr/bin/env bash
# The peak memory (maximum resident set, from /usr/bin/time -v) of dezamar-cli on inputs built to
# be large when read: a workbook of about 130 KB whose sheet and shared strings inflate to 63 MiB
# each, one of 13 million empty shared strings, a 60 MB CSV of rows of 512 fields after its
# header and a draw, and the sample base followed by 1 GiB of NUL bytes (a sparse file). Argument: the dezamar-cli to measure (default: this build's), so that
# an older build can be measured beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/default/src/dezamar-cli}")
cmake --build --preset default --target make_large_inputs >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/default/tests/make_large_inputs "$work"
cp data/history_15of25.txt "$work/base.txt"
cp data/history_15of25.txt "$work/base-nul.txt"
truncate -s +1G "$work/base-nul.txt"
header="Concurso;Data Sorteio$(for k in $(seq 1 15); do printf ';Bola%d' "$k"; done)"
row=$(printf '1;%.0s' $(seq 1 512))
{
  echo "$header"
  echo "3823;06/11/2026;1;2;3;5;7;9;10;12;14;15;18;19;21;23;25"
  yes "$row" | head -c 60M || true
} >"$work/linhas.csv"

measure() {
  local name=$1
  shift
  local status=0
  /usr/bin/time -v "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
  local rss seconds
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err")
  seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/err")
  printf '%-22s %8s MB %10s  saída %s: %s\n' "$name" "$((rss / 1024))" "$seconds" "$status" \
    "$(grep -h -v -e '^	' -e '^Command' "$work/err" "$work/out" | head -c 160 | tr '\n' ' ')"
}
printf '%s\n' "$cli"
measure duas-partes.xlsx import "$work/base.txt" "$work/duas-partes.xlsx" --dry-run
measure muitos-textos.xlsx import "$work/base.txt" "$work/muitos-textos.xlsx" --dry-run
measure linhas.csv import "$work/base.txt" "$work/linhas.csv" --dry-run
measure base-nul.txt stats "$work/base-nul.txt"
