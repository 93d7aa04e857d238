#!/usr/bin/env bash
# What the desktop program loads to show its main window and open the
# catalog: no Qt Multimedia (its sound module comes when a sound plays) and
# no image-format plugin (the style's icons are made when first drawn), no
# libzip or libarchive (opened when the first archive is read);
# offscreen, and under an Xvfb of its own when Xvfb is installed (where the
# window's icon is drawn as well).
#   startup_loads.sh QUARNEX DEMO_DISC
set -euo pipefail
quarnex=$1 disc=$2
[ -d "$disc/00INDEX" ] || { echo "SKIP: no demo disc at $disc"; exit 77; }
work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

check() {  # platform [ASAN_OPTIONS]
  local log=$work/$1.log
  ASAN_OPTIONS=${2:-${ASAN_OPTIONS:-}} QUARNEX_HOME=$work/home-$1 QT_QPA_PLATFORM=$1 QT_DEBUG_PLUGINS=1 LD_DEBUG=files \
    timeout 60 "$quarnex" --startup-report "$disc" >"$work/$1.out" 2>"$log" || { tail -20 "$log"; fail "quarnex on $1"; }
  grep -q '^catalog-open-ms' "$work/$1.out" || fail "the catalog did not open on $1: $(<"$work/$1.out")"
  grep -q 'file=.*libQt6Gui' "$log" || fail "LD_DEBUG names no library on $1: the check would see nothing"
  if grep -E 'file=[^ ]*libQt6Multimedia' "$log"; then fail "Qt Multimedia is loaded at start on $1"; fi
  if grep -E 'file=[^ ]*quarnex-sound' "$log"; then fail "the sound module is loaded at start on $1"; fi
  if grep -E 'imageformats/[^ ]*" loaded library' "$log"; then fail "an image-format plugin is loaded at start on $1"; fi
  if grep -E 'file=[^ ]*lib(zip|archive)\.so' "$log"; then fail "libzip or libarchive is loaded at start on $1"; fi
  echo "ok: $1"
}

check offscreen
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  # As in the other X runs: libdbus, which the xcb platform uses, leaves
  # memory behind that the leak check would report.
  DISPLAY=:$(head -1 "$work/display") check xcb detect_leaks=0:abort_on_error=1
fi
