#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source of the build's
# compile_commands.json: src, tests and bench, leaving out the files that Qt's moc writes.
# Usage: scripts/tidy.sh [build folder, default build/default] [jobs, default DEZAMAR_JOBS or
# every core] [file…: only those sources, default every one]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang-tidy
build=${1:-build/default}
jobs=${2:-${DEZAMAR_JOBS:-$(nproc)}}
shift $(($# < 2 ? $# : 2))
if [ ! -f "$build/compile_commands.json" ]; then
  echo "Sem $build/compile_commands.json: rode antes cmake --preset default e o build." >&2
  exit 2
fi
# Each file's "N warnings generated." counts the warnings of system headers that the checks
# leave out: only what is shown is ours.
if (($#)); then
  # The files named, as the build names them.
  pattern="^$(pwd)/($(printf '%s\n' "$@" | sed 's/[.+]/\\&/g' | paste -sd'|'))\$"
else
  pattern="^$(pwd)/(src|tests|bench|fuzz)/(?!.*_autogen/).*\.cpp$"
fi
# -Wno-restrict quiets GCC 12 and is unknown to clang: clang-tidy is told to let it pass.
run-clang-tidy -quiet -extra-arg=-Wno-unknown-warning-option -p "$build" -j "$jobs" "$pattern" 2>&1 |
  { grep -Ev '^[0-9]+ warnings? generated\.$' || true; }
