#!/usr/bin/env bash
# The desktop program's command line: quarnex IMAGE --index DIR opens the
# image with the index made apart from it (the start-up report says the
# catalog opened), and --index without a DISC is a usage error.
#   command_line.sh QUARNEX DEMO_DISC
set -euo pipefail
quarnex=$1 disc=$2
command -v xorriso >/dev/null || { echo "SKIP: xorriso is not installed"; exit 77; }
[ -d "$disc/00INDEX" ] || { echo "SKIP: no demo disc at $disc"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QUARNEX_HOME=$work/home

"$quarnex" --help | grep -q -- '--index DIR' || { echo "FAIL: --help does not name --index"; exit 1; }

set +e
"$quarnex" --index "$work" >"$work/out" 2>"$work/err"
code=$?
set -e
[ "$code" = 2 ] || { echo "FAIL: --index without a DISC exits $code"; exit 1; }
grep -q 'quarnex: --index needs a DISC' "$work/err" || { cat "$work/err"; echo "FAIL: no usage message"; exit 1; }

cp -r "$disc" "$work/tree"
mkdir "$work/apart"
mv "$work/tree/00INDEX" "$work/apart/00INDEX"
xorriso -as mkisofs -quiet -J -R -o "$work/disc.iso" "$work/tree" 2>/dev/null

# Without the index the catalog would not open and its retry would wait for
# an answer: a time limit ends that case.
timeout 60 "$quarnex" "$work/disc.iso" --index "$work/apart" --startup-report >"$work/paired" 2>&1 || true
grep -q '^catalog-open-ms' "$work/paired" || { cat "$work/paired"; echo "FAIL: the image with --index did not open"; exit 1; }
echo "ok"
