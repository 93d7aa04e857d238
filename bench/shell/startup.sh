#!/usr/bin/env bash
# Start-up of the desktop program: from process start to the main window
# shown and the catalog open, as the wall time of the whole run and as
# quarnex --startup-report tells it, against a bare Qt Widgets program of the
# same build (bench_bare_qt_widgets: a main window shown, then the end) in the
# same run, with quarnex-cli info on the same disc beside them. On the demo
# disc and on a disc of 65,535 files; offscreen, and under an Xvfb of its own
# when Xvfb is installed (or on $DISPLAY when one is set).
# The ratio is quarnex's median whole run over the bare program's; the bare
# program with a menu bar like quarnex's (--menu-bar) shows what the first
# text costs (the font set-up) beside it: the time to quarnex's window
# against that program's tells what our own window costs, the rest up to the
# open catalog is the catalog's opening. QUARNEX_STARTUP_TIMELINE=1 quarnex
# --startup-report DISC tells each step of the start on stderr.
# Usage: bench/shell/startup.sh [BUILD_DIR] [RUNS]   (a Release build with
# -DQUARNEX_BENCH=ON gives the figures; pin it, e.g. taskset -c 2-4 bench/shell/startup.sh)
set -euo pipefail
BUILD=${1:-build/release}
RUNS=${2:-20}
ninja -C "$BUILD" quarnex quarnex-cli mkindex demo_disc bench_bare_qt_widgets >/dev/null
quarnex=$BUILD/src/shell/qt/quarnex
bare=$BUILD/bench/shell/bench_bare_qt_widgets
cli=$BUILD/src/cli/quarnex-cli
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# 65,535 files in 255 directories, one category each.
big=$work/big
python3 - "$work/big.txt" <<'PY'
import sys
with open(sys.argv[1], "w") as out:
    out.write("attrib 23\nmain BIG\n")
    for d in range(255):
        out.write(f"sub \\D{d:03d}\\ Directory {d}\n")
    n = 0
    for d in range(255):
        out.write(f"dir \\D{d:03d}\\\n")
        for f in range(257 if d < 255 else 0):
            if n == 65535:
                break
            out.write(f"file F{n:05d}.ZIP {1000 + n} 1995-06-01 10:00\nshort File number {n} of the big disc\n")
            n += 1
PY
"$BUILD/src/mkindex/mkindex" --from-description "$work/big.txt" --out "$big" --quiet --no-progress

# "median (min-max)" of each line of numbers, and the ratio of two medians.
stats() {
  python3 - "$@" <<'PY'
import sys
def med(v): v = sorted(v); return v[(len(v) - 1) // 2]
def spread(v): return f"{med(v):.1f} ({min(v):.1f}-{max(v):.1f})"
cmd, *rest = sys.argv[1:]
if cmd == "spread":
    print(spread([float(x) for x in rest]))
elif cmd == "walls":  # start,end pairs of EPOCHREALTIME in seconds: milliseconds between
    print(" ".join(f"{(float(b) - float(a)) * 1000:.3f}" for a, b in (p.split(",") for p in rest)))
elif cmd == "ratio":
    a, b = rest[0].split(), rest[1].split()
    print(f"{med([float(x) for x in a]) / med([float(x) for x in b]):.2f}")
PY
}

# Times come from bash's own clock (EPOCHREALTIME, microseconds): nothing but
# the process measured runs inside a timed part; the arithmetic comes after.
measure() {  # label disc
  local label=$1 disc=$2 t0 t1 t2 t3 t4 i
  local qt=() bt=() mt=() ct=() reports=() shown_reports=() bare_reports=() menu_reports=()
  for ((i = 0; i < RUNS; i++)); do
    local home="$work/home-$i-$RANDOM"
    t0=$EPOCHREALTIME
    QUARNEX_HOME="$home" "$quarnex" --startup-report "$disc" >"$work/report-$i" 2>/dev/null
    t1=$EPOCHREALTIME
    "$bare" >"$work/bare-$i" 2>/dev/null
    t2=$EPOCHREALTIME
    "$bare" --menu-bar >"$work/menu-$i" 2>/dev/null
    t3=$EPOCHREALTIME
    "$cli" --disc "$disc" info >/dev/null
    t4=$EPOCHREALTIME
    qt+=("$t0,$t1") bt+=("$t1,$t2") mt+=("$t2,$t3") ct+=("$t3,$t4")
  done
  for ((i = 0; i < RUNS; i++)); do
    local line
    line=$(grep '^catalog-open-ms' "$work/report-$i") || { echo "catalog did not open on $label: $(<"$work/report-$i")" >&2; exit 1; }
    reports+=("${line#* }")
    line=$(grep '^window-shown-ms' "$work/report-$i")
    shown_reports+=("${line#* }")
    line=$(grep '^window-shown-ms' "$work/bare-$i")
    bare_reports+=("${line#* }")
    line=$(grep '^window-shown-ms' "$work/menu-$i")
    menu_reports+=("${line#* }")
  done
  local qw bw mw cw
  qw=$(stats walls "${qt[@]}")
  bw=$(stats walls "${bt[@]}")
  mw=$(stats walls "${mt[@]}")
  cw=$(stats walls "${ct[@]}")
  # shellcheck disable=SC2086
  echo "$label: quarnex window $(stats spread "${shown_reports[@]}") ms, window+catalog $(stats spread "${reports[@]}") ms," \
    "whole run $(stats spread $qw) ms; bare Qt Widgets window $(stats spread "${bare_reports[@]}") ms, whole run $(stats spread $bw) ms;" \
    "with a menu bar, window $(stats spread "${menu_reports[@]}") ms, whole run $(stats spread $mw) ms; quarnex-cli info $(stats spread $cw) ms;" \
    "ratio to the bare program $(stats ratio "$qw" "$bw"), to the one with a menu bar $(stats ratio "$qw" "$mw")"
}

run_on() {  # platform description
  echo "$1, medians of $RUNS runs (min-max):"
  measure "  demo" "$BUILD/demo-disc"
  measure "  big65535" "$big"
}

if [ -n "${DISPLAY:-}" ]; then
  QT_QPA_PLATFORM=xcb run_on "X display $DISPLAY"
else
  QT_QPA_PLATFORM=offscreen run_on offscreen
  if command -v Xvfb >/dev/null; then
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    DISPLAY=:$(<"$work/display") QT_QPA_PLATFORM=xcb run_on "Xvfb"
  fi
fi
