#!/usr/bin/env bash
# Runs every shell example of the README, in order, as a newcomer types them after the first
# README command: in a scratch copy of the project (its build folder shared), one shell for the
# whole file, so that an `export` or a `cp` of one example serves the ones below it. Fails when a
# command ends with another exit status than 0, or than the one its comment declares
# ("# código de saída 2").
#
# Every fenced block of the README says what it is: ```sh is run, ```text is not; a block with no
# language is refused, so that no example goes unchecked by mistake. A ```sh block right after a
# line "<!-- check-readme: skip -->" is not run (it installs packages, opens the window…).
# Usage: scripts/check-readme.sh [--built] [README]; --built: build/default is already built (as
# when CTest runs this).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
built=false
if [ "${1:-}" = --built ]; then
  built=true
  shift
fi
readme=${1:-README.md}

# The command line that the examples call, as the first README command leaves it.
if ! $built; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target dezamar-cli >/dev/null
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dezamar-readme.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The project's files as a fresh clone has them (new files not yet committed included); outside
# a git checkout, every file but the build folder.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [ -e "$file" ] && cp --parents -P -- "$file" "$scratch/"
  done
else
  tar --exclude=./build -cf - . | tar -xf - -C "$scratch"
fi
mkdir -p "$root/build"
ln -s "$root/build" "$scratch/build"
mkdir -p "$scratch/.home"

# The README's examples as one script: each command (with its continuation lines) in braces,
# its output kept, its status compared with the expected one.
awk -v readme="$readme" '
  function fail(message) { printf "%s:%d: %s\n", readme, NR, message > "/dev/stderr"; bad = 1 }
  function flush_command(   expected, quoted) {
    if (command == "") return
    expected = 0
    if (match(command, /# código de saída [0-9]+/)) {
      expected = substr(command, RSTART + length("# código de saída "), RLENGTH - length("# código de saída "))
    }
    quoted = command
    gsub(/\047/, "\047\\\047\047", quoted)
    printf "run_example %d %d \047%s\047 <<\047__DEZAMAR_EXAMPLE__\047\n%s\n__DEZAMAR_EXAMPLE__\n", start_line, expected, quoted, command
    command = ""
  }
  /^[ \t]*```/ {
    line = $0
    sub(/^[ \t]*/, "", line)
    if (!inside) {
      inside = 1
      indent = index($0, "`") - 1
      language = substr(line, 4)
      gsub(/[ \t]/, "", language)
      if (language == "") fail("bloco sem linguagem: escreva ```sh (roda no check-readme) ou ```text")
      runs = (language == "sh" && previous !~ /<!-- check-readme: skip -->/)
      if (runs) blocks++
      next
    }
    flush_command()
    inside = 0
    next
  }
  inside && runs {
    line = substr($0, indent + 1)
    if (command == "" && line ~ /^[ \t]*(#.*)?$/) next
    if (command == "") start_line = NR
    command = command (command == "" ? "" : "\n") line
    if (line !~ /\\$/) flush_command()
    next
  }
  !inside && $0 !~ /^[ \t]*$/ { previous = $0 }
  END {
    if (inside) fail("bloco de código sem fim")
    if (blocks == 0) fail("nenhum bloco ```sh")
    exit bad
  }
' "$readme" >"$scratch/.examples.sh"

cat >"$scratch/.runner.sh" <<'EOF'
failures=0
count=0
run_example() {
  local line=$1 expected=$2 shown=$3 status
  count=$((count + 1))
  local script
  script=$(cat)
  printf '$ %s\n' "$shown"
  { eval "$script"; } >"$HOME/.out" 2>&1 </dev/null && status=0 || status=$?
  if [ "$status" != "$expected" ]; then
    failures=$((failures + 1))
    printf 'FALHA (%s:%s): código de saída %s, esperado %s. Saída:\n' "$README_NAME" \
      "$line" "$status" "$expected"
    sed 's/^/    /' "$HOME/.out" | tail -n 40
  fi
}
. "$HOME/../.examples.sh"
if [ "$failures" != 0 ]; then
  echo "README: $failures de $count exemplos falharam."
  exit 1
fi
echo "README: os $count exemplos rodaram com o código de saída esperado."
EOF
cd "$scratch"
README_NAME=$readme HOME=$scratch/.home bash "$scratch/.runner.sh"
