#!/usr/bin/env bash
# Start-up of the desktop program: from process start to the main window
# shown and the catalog open (as quarnex --startup-report measures it, and
# as the wall time of the whole run), on the demo disc and on a disc of
# 65,535 files, beside `quarnex-cli info` on the same disc in the same run.
# Usage: bench/shell/startup.sh [BUILD_DIR] [RUNS]   (a Release build gives the figures)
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

now_ms() { date +%s%N | awk '{printf "%.3f", $1 / 1e6}'; }

measure() {  # name disc
  local name=$1 disc=$2 gui=0 guiwall=0 cliwall=0 t0 t1
  local reports=() walls=() clis=()
  for _ in $(seq "$RUNS"); do
    t0=$(now_ms)
    out=$(QUARNEX_HOME="$work/home-$name-$RANDOM" "$quarnex" --startup-report "$disc" 2>/dev/null)
    t1=$(now_ms)
    grep -q '^catalog-open-ms' <<<"$out" || { echo "catalog did not open on $name: $out" >&2; exit 1; }
    reports+=("$(awk '/^catalog-open-ms/ {print $2}' <<<"$out")")
    walls+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')")
    t0=$(now_ms)
    "$cli" --disc "$disc" info >/dev/null
    t1=$(now_ms)
    clis+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')")
  done
  median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  gui=$(median "${reports[@]}")
  guiwall=$(median "${walls[@]}")
  cliwall=$(median "${clis[@]}")
  awk -v n="$name" -v g="$gui" -v w="$guiwall" -v c="$cliwall" 'BEGIN {
    printf "%s: quarnex window+catalog %.1f ms (whole run %.1f ms), reference quarnex-cli info %.1f ms, ratio %.2f\n",
           n, g, w, c, w / c }'
}

measure demo "$BUILD/demo-disc"
measure big65535 "$big"
