#!/usr/bin/env bash
# Checks the Debian package with lintian (any error or warning fails), then installs it into a
# clean Debian 12 root and runs both programs from there: `dezamar-cli stats` on the installed
# sample base, and the window started by the installed desktop entry's command under Xvfb, as an
# ordinary user with no settings file and as root (whose settings go to its own configuration
# folder, never beside the installed programs). Needs root
# (debootstrap, chroot) and Debian's mirror. The clean root is made once and kept under
# build/package-test/; each run installs into a fresh copy of it. Without root or without the
# mirror, it says so and checks the unpacked package instead (dpkg -x, ldd, dezamar-cli stats).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh
deb=$(ls build/package/dezamar_*_amd64.deb)

# Debian's policy, as lintian reads it: not one error or warning.
lintian_status=0
lintian_output=$(lintian --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
grep -v '^running with root privileges' <<<"$lintian_output" || true
if [ "$lintian_status" != 0 ]; then
  echo "FALHA: o lintian $(lintian --version | sed 's/^Lintian v//') aponta erros ou avisos." >&2
  exit 1
fi
echo "lintian $(lintian --version | sed 's/^Lintian v//'): nenhum erro e nenhum aviso em $(basename "$deb")"

work=$PWD/build/package-test
clean=$work/clean-root
root=$work/root
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$work"

# The package unpacked here: every library its programs need is found, and the command line
# reads the sample base it brings.
unpacked_check() {
  local tree=$work/unpacked
  rm -rf "$tree"
  dpkg -x "$deb" "$tree"
  for program in "$tree/usr/bin/dezamar" "$tree/usr/bin/dezamar-cli"; do
    if ldd "$program" | grep -q "not found"; then
      echo "FALHA: bibliotecas ausentes para $program:" >&2
      ldd "$program" | grep "not found" >&2
      exit 1
    fi
  done
  "$tree/usr/bin/dezamar-cli" stats "$tree/usr/share/dezamar/history_15of25.txt" | head -n 1
  echo "Pacote desempacotado e verificado (sem raiz limpa): 2 passed, 0 failed"
}

if [ "$(id -u)" != 0 ]; then
  echo "Sem root não há debootstrap nem chroot: só o pacote desempacotado é verificado."
  unpacked_check
  exit 0
fi
if [ ! -f "$clean/.complete" ]; then
  rm -rf "$clean"
  if ! debootstrap --variant=minbase bookworm "$clean" "$mirror" >"$work/debootstrap.log" 2>&1; then
    echo "O espelho do Debian ($mirror) não pôde ser usado (veja $work/debootstrap.log):"
    echo "só o pacote desempacotado é verificado."
    unpacked_check
    exit 0
  fi
  touch "$clean/.complete"
fi

mounted=()
xvfb_pid=
window_pid=
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

# A run that was stopped hard may have left its mounts: never delete through them.
for leftover in "$root/dev" "$root/proc"; do
  if mountpoint -q "$leftover" 2>/dev/null; then umount "$leftover"; fi
done
rm -rf --one-file-system "$root"
cp -a "$clean" "$root"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# Step 1. Install: apt brings the dependencies the package declares.
in_root apt-get update -qq
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null
in_root useradd --create-home --uid 4242 usuario
as_user() {
  chroot --userspec=4242:4242 "$root" env -i PATH=/usr/bin:/bin HOME=/home/usuario LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/tmp/runtime-usuario "$@"
}

# Step 2. The command line on the installed sample base.
sample=/usr/share/dezamar/history_15of25.txt
version=$(as_user dezamar-cli --version)
stats=$(as_user dezamar-cli stats "$sample")
first=$(head -n 1 <<<"$stats")
echo "$version"
echo "$first"
case "$first" in
  "FONTE ÚNICA: TXT • "*" eventos • último concurso "*" • arquivo: $sample") ;;
  *) echo "FALHA: dezamar-cli stats não leu a base instalada." >&2; exit 1 ;;
esac

# Step 3. The window, from the desktop entry's command, with no settings file: as an ordinary
# user, then as root. Xvfb runs here; the program in the root reaches it through X's abstract
# socket.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/dezamar.desktop")
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
mkdir -p "$root/tmp/runtime-usuario" && chown 4242:4242 "$root/tmp/runtime-usuario"
chmod 700 "$root/tmp/runtime-usuario"
as_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/tmp/runtime-root "$@"
}
mkdir -p "$root/tmp/runtime-root" && chmod 700 "$root/tmp/runtime-root"

# Opens the window as `who` (as_user or as_root), waits for the start-up load to remember the
# base in `settings` (a path inside the root), takes the screenshot `picture` and closes it.
open_window() {
  local who=$1 settings=$2 picture=$3
  "$who" DISPLAY="$display" sh -c "exec $exec_line" >"$work/window.log" 2>&1 &
  window_pid=$!
  for _ in $(seq 1 40); do
    [ -f "$settings" ] && break
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.5
  done
  sleep 1
  import -display "$display" -window root "$picture"
  if ! kill -0 "$window_pid" 2>/dev/null; then
    echo "FALHA: a janela terminou sozinha." >&2
    cat "$work/window.log" >&2
    exit 1
  fi
  # The start-up load remembers the base it read: the installed sample base.
  if ! grep -qF "\"base_path\": \"$sample\"" "$settings" 2>/dev/null; then
    echo "FALHA: a janela não carregou a base instalada." >&2
    cat "$settings" "$work/window.log" >&2 2>/dev/null || true
    exit 1
  fi
  kill "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
  window_pid=
}
open_window as_user "$root/home/usuario/.config/dezamar/config.json" "$work/window.png"
echo "Janela aberta pelo comando do atalho ($exec_line) na base $sample; imagem: $work/window.png"
open_window as_root "$root/root/.config/dezamar/config.json" "$work/window-root.png"
if [ -e "$root/usr/bin/config.json" ]; then
  echo "FALHA: a janela aberta pelo root gravou /usr/bin/config.json." >&2
  exit 1
fi
echo "Como root, as configurações ficaram em /root/.config/dezamar, nada em /usr/bin."
echo "Pacote instalado e testado numa raiz limpa do Debian 12: 3 passed, 0 failed"
