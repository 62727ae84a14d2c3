#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# DEZAMAR_JOBS: how many compilers and tests run at once (default: every core).
jobs=${DEZAMAR_JOBS:-$(nproc)}
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
