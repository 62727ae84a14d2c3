#!/usr/bin/env bash
# Builds the window and the command line, and opens the window on the bundled sample base.
set -euo pipefail
cd "$(dirname "$0")/.."
# Without a graphical session the window cannot open: say so before anything is built. A Qt
# platform chosen by hand (offscreen, vnc…) needs no display.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Não há sessão gráfica (DISPLAY/WAYLAND_DISPLAY vazios): abra um terminal na área de" \
    "trabalho ou use xvfb-run." >&2
  exit 2
fi
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default --target dezamar dezamar-cli
exe=build/default/src/ui/dezamar
# The first run remembers the bundled sample base, unless a base was already chosen.
settings="$(dirname "$exe")/config.json"
if [ ! -f "$settings" ]; then
  sample=$(printf '%s' "$PWD/data/history_15of25.txt" | sed 's/\\/\\\\/g; s/"/\\"/g')
  printf '{\n  "base_path": "%s"\n}' "$sample" > "$settings"
fi
exec "$exe"
