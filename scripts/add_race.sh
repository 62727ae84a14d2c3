#!/usr/bin/env bash
# Races adds on one base: each round starts, at the same instant on a fresh copy of the real
# history, two adds of the same number with different draws and a third add that repeats the
# first draw under the next number. Counts rounds where more than one add reported success, a
# reported success that a read of the base does not see, and a number or a draw held twice.
# Usage: scripts/add_race.sh [ROUNDS] [DEZAMAR_CLI] (defaults: 200, build/default/src/dezamar-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-200}
cli=${2:-build/default/src/dezamar-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

first="1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"
second="11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"
first_line='(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)'
second_line='(11,12,13,14,15,16,17,18,19,20,21,22,23,24,25)'
many=0 lost=0 twice=0 timeouts=0
for ((round = 0; round < rounds; round++)); do
  base="$work/base.txt"
  cp data/history_15of25.txt "$base"
  "$cli" add "$base" 3823 2026-11-07 "$first" >"$work/a" 2>&1 &
  a=$!
  "$cli" add "$base" 3823 2026-11-07 "$second" >"$work/b" 2>&1 &
  b=$!
  "$cli" add "$base" 3824 2026-11-09 "$first" >"$work/c" 2>&1 &
  c=$!
  ok_a=0 ok_b=0 ok_c=0
  wait $a && ok_a=1 || true
  wait $b && ok_b=1 || true
  wait $c && ok_c=1 || true
  cat "$work/a" "$work/b" "$work/c" | grep -q "sendo alterada por outro programa" &&
    timeouts=$((timeouts + 1))

  # Of the two adds of 3823 one succeeds; of the two adds of the first draw at most one.
  ((ok_a + ok_b == 1 && ok_a + ok_c <= 1)) || many=$((many + 1))
  numbers=$(grep -c '^3823:' "$base" || true)
  draws=$(grep -cF "$first_line" "$base" || true)
  ((numbers <= 1 && draws <= 1)) || twice=$((twice + 1))
  # What a read of the base sees: a later line of a number hides an earlier one.
  seen() { grep "^$1:" "$base" | tail -n 1; }
  [[ $ok_a == 0 || $(seen 3823) == "3823: \"2026-11-07\" $first_line," ]] || lost=$((lost + 1))
  [[ $ok_b == 0 || $(seen 3823) == "3823: \"2026-11-07\" $second_line," ]] || lost=$((lost + 1))
  [[ $ok_c == 0 || $(seen 3824) == "3824: \"2026-11-09\" $first_line," ]] || lost=$((lost + 1))
done
echo "rounds=$rounds more_than_one_success=$many lost=$lost held_twice=$twice lock_timeouts=$timeouts"
((many == 0 && lost == 0 && twice == 0))
