#!/usr/bin/env bash
# Builds the Debian package of the window, the command line, the desktop entry, the icon and the
# sample base: build/package/dezamar_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --package
cmake --preset package
cmake --build --preset package -j "${DEZAMAR_JOBS:-$(nproc)}"
(cd build/package && cpack -G DEB)
ls build/package/dezamar_*_amd64.deb
