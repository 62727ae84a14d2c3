#!/usr/bin/env bash
# Writes the example files of data/exemplos/ (the README's examples use them) from
# tests/importing/example_files.hpp; a test checks that the folder holds what this writes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target make_examples
build/default/tests/make_examples data/exemplos
