#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and the tests need, when any is missing.
set -euo pipefail
# Arguments: more packages, or a named list for one script: --windows (scripts/test-windows.sh:
# the MinGW-w64 compiler, GoogleTest's sources and Wine) or --package (scripts/package.sh and
# scripts/test-package.sh: dpkg-shlibdeps, lintian, a clean Debian root, Xvfb and screenshots).
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64)
package_packages=(dpkg-dev file lintian debootstrap xvfb xauth imagemagick)
# Qt Charts' CMake package asks for Qt OpenGL's, which qt6-charts-dev does not pull in; Qt Gui's
# looks for xkbcommon's headers on every configure ("Could NOT find XKB" without them).
packages=(
  build-essential cmake ninja-build git pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libgl-dev libxkbcommon-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libzip-dev libexpat1-dev
)
for argument in "$@"; do
  case "$argument" in
    --windows) packages+=("${windows_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    *) packages+=("$argument") ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Faltam pacotes do Debian e não há sudo nesta máquina. Como root (su -), rode:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      echo "e depois rode este comando de novo." >&2
      exit 2
    fi
    sudo_cmd=(sudo)
  fi
  echo "Instalando pacotes: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
