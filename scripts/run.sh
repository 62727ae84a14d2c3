#!/usr/bin/env bash
# Builds the program and opens the window on the bundled sample base.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default --target dezamar
exe=build/default/src/ui/dezamar
# The first run remembers the bundled sample base, unless a base was already chosen.
settings="$(dirname "$exe")/config.json"
if [ ! -f "$settings" ]; then
  sample=$(printf '%s' "$PWD/data/history_15of25.txt" | sed 's/\\/\\\\/g; s/"/\\"/g')
  printf '{\n  "base_path": "%s"\n}' "$sample" > "$settings"
fi
exec "$exe"
