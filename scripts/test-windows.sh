#!/usr/bin/env bash
# Cross-builds the core, dezamar-cli and their tests for 64-bit Windows with MinGW-w64, and runs
# the tests under Wine. GoogleTest is built from Debian's sources with the same compiler.
set -euo pipefail
# DEZAMAR_JOBS: how many compilers and tests run at once (default: every core).
jobs=${DEZAMAR_JOBS:-$(nproc)}
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh --windows

deps=$root/build/windows-deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
export WINEPREFIX=$root/build/windows/wine-prefix
export WINEDEBUG=-all
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# Wine must be able to start a program at all. A prefix left half made (a first start that was
# stopped, or that failed while the machine was busy) is made again from scratch, once; where Wine
# still cannot start a program, say so and stop here.
wine_starts() { wine cmd /c exit >/dev/null 2>&1; }
if ! wine_starts; then
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  if ! wine_starts; then
    echo "Wine não consegue executar programas nesta máquina: testes do Windows ignorados."
    exit 0
  fi
fi

# GoogleTest for Windows, once.
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B build/windows-deps-build/googletest -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF
  cmake --build build/windows-deps-build/googletest -j "$jobs"
  cmake --install build/windows-deps-build/googletest
fi
# The JSON library is headers only: Debian's own, seen from the Windows prefix.
mkdir -p "$deps/include" "$deps/share/cmake"
ln -sfn /usr/include/nlohmann "$deps/include/nlohmann"
cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"

cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
