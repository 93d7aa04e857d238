#!/bin/sh
# The viewer's share of viewing a 4000 x 3000 GIF next to pictconv alone, in
# the same run. Usage: viewer_share.sh BUILD_DIR [RUNS]
set -eu
BUILD=${1:?usage: viewer_share.sh BUILD_DIR [RUNS]}
RUNS=${2:-5}
command -v convert >/dev/null || { echo "missing convert (Debian: imagemagick)"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
convert -size 4000x3000 plasma:fractal -blur 0x2 -colors 256 "$WORK/big.gif"
"$BUILD/bench/viewers/bench_viewer_share" "$BUILD/src/pictconv/pictconv" "$WORK/big.gif" "$RUNS"
