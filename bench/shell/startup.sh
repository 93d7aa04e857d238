#!/usr/bin/env bash
# Start-up of the desktop program: from process start to the main window
# shown and the catalog open (as quarnex --startup-report measures it, and
# as the wall time of the whole run), on the demo disc and on a disc of
# 65,535 files, beside `quarnex-cli info` on the same disc in the same run.
# Usage: bench/shell/startup.sh [BUILD_DIR] [RUNS]   (a Release build gives the figures;
# pin it, e.g. taskset -c 2-4 bench/shell/startup.sh)
set -euo pipefail
BUILD=${1:-build/release}
RUNS=${2:-20}
ninja -C "$BUILD" quarnex quarnex-cli mkindex demo_disc >/dev/null
quarnex=$BUILD/src/shell/qt/quarnex
cli=$BUILD/src/cli/quarnex-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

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

# Times come from bash's own clock (EPOCHREALTIME, microseconds): no process
# is started inside a timed part but the one measured.
elapsed_ms() { # start end, both EPOCHREALTIME values
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b - a) * 1000 }'
}
# "median (min-max)" of the numbers given.
spread() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.1f (%.1f-%.1f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {  # name disc
  local name=$1 disc=$2 t0 t1 t2 t3 out
  local reports=() walls=() clis=()
  for _ in $(seq "$RUNS"); do
    local home="$work/home-$name-$RANDOM"
    t0=$EPOCHREALTIME
    QUARNEX_HOME="$home" "$quarnex" --startup-report "$disc" >"$work/report" 2>/dev/null
    t1=$EPOCHREALTIME
    "$cli" --disc "$disc" info >/dev/null
    t2=$EPOCHREALTIME
    out=$(<"$work/report")
    grep -q '^catalog-open-ms' <<<"$out" || { echo "catalog did not open on $name: $out" >&2; exit 1; }
    reports+=("$(awk '/^catalog-open-ms/ {print $2}' <<<"$out")")
    walls+=("$(elapsed_ms "$t0" "$t1")")
    clis+=("$(elapsed_ms "$t1" "$t2")")
  done
  local w c
  w=$(median "${walls[@]}")
  c=$(median "${clis[@]}")
  echo "$name: quarnex window+catalog $(spread "${reports[@]}") ms, whole run $(spread "${walls[@]}") ms;" \
    "reference quarnex-cli info $(spread "${clis[@]}") ms; ratio $(awk -v w="$w" -v c="$c" 'BEGIN { printf "%.2f", w / c }')"
}

echo "medians of $RUNS runs (min-max)"
measure demo "$BUILD/demo-disc"
measure big65535 "$big"
