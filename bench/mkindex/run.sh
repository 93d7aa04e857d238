#!/bin/sh
# Indexing speed and peak memory of mkindex on a generated tree of 50,000
# files with 2,000 ZIP archives, beside find + zipinfo, as a ratio.
# Usage: bench/mkindex/run.sh [BUILD_DIR] [bench_mkindex options]
# BUILD_DIR is a build configured with -DQUARNEX_BENCH=ON (a Release build
# gives the figures worth comparing).
set -eu
BUILD=${1:-build}
[ $# -gt 0 ] && shift
ninja -C "$BUILD" bench_mkindex mkindex >/dev/null
exec "$BUILD/bench/mkindex/bench_mkindex" --mkindex "$BUILD/src/mkindex/mkindex" "$@"
