#!/usr/bin/env bash
# Races adds against a program that replaces the base, as a sync tool or an editor's safe save
# does: each round starts, on a fresh copy of the real history, three adds of different draws and
# a replacer that three times takes the writers' lock, copies the base and renames the copy over
# it. Counts a reported success that the final base does not hold, and an add that failed.
# Usage: scripts/replace_race.sh [ROUNDS] [DEZAMAR_CLI] (defaults: 200, build/default/src/dezamar-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-200}
cli=${2:-build/default/src/dezamar-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

draws=("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15" "11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"
  "1 3 5 7 9 11 13 15 17 19 21 23 25 2 4")
lines=('(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)' '(11,12,13,14,15,16,17,18,19,20,21,22,23,24,25)'
  '(1,2,3,4,5,7,9,11,13,15,17,19,21,23,25)')
lost=0 failed=0
base="$work/base.txt"
for ((round = 0; round < rounds; round++)); do
  cp data/history_15of25.txt "$base"
  (for _ in 1 2 3; do
    flock "$base" sh -c 'cp "$1" "$1.copy" && mv "$1.copy" "$1"' sh "$base"
  done) &
  replacer=$!
  pids=()
  for i in 0 1 2; do
    "$cli" add "$base" $((3823 + i)) 2026-11-07 "${draws[$i]}" >"$work/out$i" 2>&1 &
    pids+=($!)
  done
  for i in 0 1 2; do
    if wait "${pids[$i]}"; then
      grep -qF "$((3823 + i)): \"2026-11-07\" ${lines[$i]}," "$base" || lost=$((lost + 1))
    else
      failed=$((failed + 1))
    fi
  done
  wait $replacer
done
echo "rounds=$rounds adds=$((rounds * 3)) lost=$lost failed=$failed"
((lost == 0))
