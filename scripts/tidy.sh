#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source of the build's
# compile_commands.json: src, tests and bench, leaving out the files that Qt's moc writes.
# Usage: scripts/tidy.sh [build folder, default build/default] [jobs, default 4]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang-tidy
build=${1:-build/default}
jobs=${2:-4}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "Sem $build/compile_commands.json: rode antes cmake --preset default e o build." >&2
  exit 2
fi
# Each file's "N warnings generated." counts the warnings of system headers that the checks
# leave out: only what is shown is ours.
run-clang-tidy -quiet -p "$build" -j "$jobs" \
  "^$(pwd)/(src|tests|bench|fuzz)/(?!.*_autogen/).*\.cpp$" 2>&1 |
  { grep -Ev '^[0-9]+ warnings? generated\.$' || true; }
