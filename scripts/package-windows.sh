#!/usr/bin/env bash
# Cross-builds dezamar-cli for 64-bit Windows (MinGW-w64, the compiler's runtime linked in) and
# packs it with CPack into build/windows-package/dezamar-<version>-windows-x64.zip: bin\ with
# the program, share\dezamar\ with the sample base, the README, the licence and the example
# files. Then, where Wine runs, the zip is unpacked and the program is run from there on the
# sample base and on a copy with the example results imported. (Folders with accents are the
# tests' own, in scripts/test-windows.sh: Wine itself cannot start a program from such a folder
# named on the Linux side.)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh --windows
jobs=${DEZAMAR_JOBS:-4}

# The JSON library is headers only: Debian's own, seen from the Windows prefix.
deps=$root/build/windows-deps
mkdir -p "$deps/include" "$deps/share/cmake"
ln -sfn /usr/include/nlohmann "$deps/include/nlohmann"
cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"

cmake --preset windows-package
cmake --build --preset windows-package -j "$jobs"
(cd build/windows-package && cpack -G ZIP >/dev/null)
zip=$(ls "$root"/build/windows-package/dezamar-*-windows-x64.zip)
echo "$zip"

export WINEPREFIX=$root/build/windows/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
if ! wine cmd /c exit >/dev/null 2>&1; then
  echo "Wine não consegue executar programas nesta máquina: o zip não foi experimentado."
  exit 0
fi
trial=$root/build/windows-package/experimento
rm -rf "$root/build/windows-package/experimento"
mkdir -p "$trial"
(cd "$trial" && cmake -E tar xf "$zip")
folder=$(ls -d "$trial"/dezamar-*-windows-x64)
# Under Wine the Linux root is the drive Z:.
win=Z:$folder
cli=$folder/bin/dezamar-cli.exe
stats=$(wine "$cli" stats "$win/share/dezamar/history_15of25.txt" | head -n 1)
echo "$stats"
case "$stats" in
  "FONTE ÚNICA: TXT • "*) ;;
  *) echo "FALHA: o dezamar-cli.exe do zip não leu a base de exemplo." >&2; exit 1 ;;
esac
cp "$folder/share/dezamar/history_15of25.txt" "$folder/minha_base.txt"
wine "$cli" import "$win/minha_base.txt" "$win/exemplos/resultados.csv" | head -n 1
if ! wine "$cli" stats "$win/minha_base.txt" | head -n 1 | grep -q "último concurso 3824 "; then
  echo "FALHA: o dezamar-cli.exe do zip não importou os resultados de exemplo." >&2
  exit 1
fi
echo "Zip descompactado e experimentado no Wine: 2 passed, 0 failed"
