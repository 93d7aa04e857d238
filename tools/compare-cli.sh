#!/usr/bin/env bash
# Runs every quarnex-cli command on two builds and compares what they print
# (stdout, stderr, exit code, and the files voc2wav and bmpinfo --ppm write),
# on the demo disc and on a disc generated here with mkindex.
#
#   tools/compare-cli.sh OLD_CLI NEW_CLI [DEMO_DISC]
#
# DEMO_DISC defaults to the demo disc beside NEW_CLI's build tree. The
# generated disc is indexed by the mkindex of NEW_CLI's build (MKINDEX= to
# choose another). When xorriso is installed, both discs are also read from
# ISO images of them (Joliet with Rock Ridge, and the generated one as a
# plain level 1 image too). Exit 0 when every run is byte-identical, 1
# otherwise.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_CLI NEW_CLI [DEMO_DISC]" >&2
  exit 2
fi
OLD=$(realpath "$1")
NEW=$(realpath "$2")
NEW_BUILD=$(dirname "$(dirname "$(dirname "$NEW")")")
DEMO=${3:-$NEW_BUILD/demo-disc}
MKINDEX=${MKINDEX:-$NEW_BUILD/src/mkindex/mkindex}
for f in "$OLD" "$NEW" "$MKINDEX"; do
  [ -x "$f" ] || { echo "$0: not an executable: $f" >&2; exit 2; }
done
[ -d "$DEMO/00INDEX" ] || { echo "$0: no demo disc at $DEMO" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Both runs see the same fresh program directory.
export QUARNEX_HOME="$WORK/home"
mkdir -p "$QUARNEX_HOME"

# A generated disc: descriptions from FILES.BBS, a CP437 name and text,
# archives with members (one inside another), pictures, a sound.
GEN="$WORK/gen"
mkdir -p "$GEN/GAMES/ARCADE" "$GEN/TOOLS" "$GEN/PICS" "$GEN/SOUND" "$GEN/EMPTY"
python3 - "$GEN" <<'EOF'
import io, os, struct, sys, zipfile
root = sys.argv[1]
def write(path, data):
    with open(os.path.join(root, path), 'wb') as f:
        f.write(data)
inner = io.BytesIO()
with zipfile.ZipFile(inner, 'w') as z:
    z.writestr('INNER.TXT', 'inner text ' * 20)
    z.writestr('SETUP.EXE', b'MZ' + bytes(200))
for i in range(12):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, 'w') as z:
        z.writestr('README.TXT', 'game %d read me ' % i * 10)
        z.writestr('GAME%d.EXE' % i, b'MZ' + bytes(100 + i))
        if i % 3 == 0:
            z.writestr('EXTRA.ZIP', inner.getvalue())
    write('GAMES/ARCADE/GAME%02d.ZIP' % i, buf.getvalue())
write('GAMES/ARCADE/FILES.BBS', b''.join(
    b'GAME%02d.ZIP  Arcade game number %d with space ships and lasers, free\r\n' % (i, i) for i in range(12)))
for i in range(30):
    write('TOOLS/TOOL%02d.TXT' % i, b'tool text %d\r\n' % i * (i + 1))
write('TOOLS/FILES.BBS', b''.join(
    b'TOOL%02d.TXT  Utility %d for disk repair and DOS memory \x84\x94\x81 tools\r\n' % (i, i) for i in range(30)))
def bmp(w, h, bits):
    colors = 1 << bits
    stride = ((w * bits + 31) // 32) * 4
    pal = b''.join(bytes((i * 7 % 256, i * 13 % 256, i * 29 % 256, 0)) for i in range(colors))
    pixels = bytes((x + y) % 256 for y in range(h) for x in range(stride))
    off = 14 + 40 + len(pal)
    head = b'BM' + struct.pack('<IHHI', off + len(pixels), 0, 0, off)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, len(pixels), 0, 0, colors, 0)
    return head + info + pal + pixels
write('PICS/RAMP.BMP', bmp(17, 9, 8))
write('PICS/MONO.BMP', bmp(33, 5, 1))
write('PICS/FILES.BBS', b'RAMP.BMP  A colour ramp\r\nMONO.BMP  Black and white\r\n')
samples = bytes(128 + (i % 40) for i in range(2000))
voc = b'Creative Voice File\x1a' + struct.pack('<HHH', 26, 0x010A, 0x1129)
voc += bytes([1]) + struct.pack('<I', len(samples) + 2)[:3] + bytes([256 - 1000000 // 11025, 0]) + samples + b'\x00'
write('SOUND/TONE.VOC', voc)
write('SOUND/FILES.BBS', b'TONE.VOC  A short tone\r\n')
EOF
"$MKINDEX" "$GEN" --quiet --no-progress --scan-command 'echo scanned {}' >/dev/null

discs=("$DEMO" "$GEN")
if command -v xorriso >/dev/null 2>&1; then
  xorriso -as mkisofs -quiet -J -R -o "$WORK/demo-jr.iso" "$DEMO" 2>/dev/null
  xorriso -as mkisofs -quiet -J -R -o "$WORK/gen-jr.iso" "$GEN" 2>/dev/null
  xorriso -as mkisofs -quiet -iso-level 1 --norock -o "$WORK/gen-plain.iso" "$GEN" 2>/dev/null
  discs+=("$WORK/demo-jr.iso" "$WORK/gen-jr.iso" "$WORK/gen-plain.iso")
else
  echo "$0: xorriso is not installed; the discs are not compared as images" >&2
fi

failures=0
runs=0
# compare NAME ARGS...: one run of each binary with the same arguments.
compare() {
  local name=$1
  shift
  local o="$WORK/old" n="$WORK/new"
  rm -rf "$o" "$n"
  mkdir -p "$o" "$n"
  for side in old new; do
    local bin=$OLD dir=$o
    [ $side = new ] && bin=$NEW dir=$n
    local args=()
    for a in "$@"; do args+=("${a//@OUT@/$dir}"); done
    set +e
    (cd "$dir" && "$bin" "${args[@]}" >"$dir/stdout" 2>"$dir/stderr")
    echo $? >"$dir/exit"
    set -e
    # A message that names an output file names it as the command was given it.
    sed -i "s|$dir/|@OUT@/|g" "$dir/stdout" "$dir/stderr"
  done
  runs=$((runs + 1))
  if ! diff -r "$o" "$n" >"$WORK/diff" 2>&1; then
    failures=$((failures + 1))
    echo "DIFFERS: $name: $*"
    head -20 "$WORK/diff"
  fi
}

for disc in "${discs[@]}"; do
  tag=$(basename "$disc")
  d=(--disc "$disc")
  files=$("$NEW" "${d[@]}" info | sed -n 's/^files: //p')
  dirs=$("$NEW" "${d[@]}" info | sed -n 's/^directories: //p')
  compare "$tag info" "${d[@]}" info
  compare "$tag info E:" "${d[@]}" --letter E info
  compare "$tag categories" "${d[@]}" categories
  for ((r = 0; r <= files; r++)); do
    compare "$tag path" "${d[@]}" path "$r"
    compare "$tag zipview" "${d[@]}" zipview "$r"
    compare "$tag virus" "${d[@]}" virus "$r"
  done
  compare "$tag path on Z:" "${d[@]}" --letter Z path 1
  compare "$tag zipview hits" "${d[@]}" zipview 1 --hits 0,2,3,5
  for ((dir = 0; dir <= dirs; dir++)); do
    for sort in 1 2 3; do
      compare "$tag list" "${d[@]}" list "$dir" --sort "$sort"
      compare "$tag list desc" "${d[@]}" list "$dir" --sort "$sort" --descending
    done
    compare "$tag list columns" "${d[@]}" list "$dir" --columns 7 --chars 60
    compare "$tag list narrow" "${d[@]}" list "$dir" --columns 0 --chars 20
    compare "$tag list recnos" "${d[@]}" list "$dir" --recnos
  done
  for pattern in '*.*' '*.ZIP' 'GAME?1.*' 'tool*' '*.BMP' 'NOTHING.X' '*'; do
    compare "$tag find" "${d[@]}" find "$pattern"
    compare "$tag find columns" "${d[@]}" find "$pattern" --columns 4 --chars 100 --recnos
  done
  for text in game utility 'DOS memory' tone zzzz ' ' 'ä'; do
    compare "$tag descsearch" "${d[@]}" descsearch "$text"
    compare "$tag descsearch columns" "${d[@]}" descsearch "$text" --columns 1 --chars 40
  done
  for query in GAME 'game or tool' 'SPACE AND SHIPS' '(LASERS OR REPAIR) AND FREE' 'MEMORY TOOLS' \
    'A' '((GAME)' 'GAME AND' 'AND OR' 'NOSUCHWORD' '  ' 'FREE OR GAME OR TOOL OR DISK OR REPAIR' \
    'GAME$' 'picture' 'sound'; do
    compare "$tag hyper" "${d[@]}" hyper "$query"
    compare "$tag hyper refs" "${d[@]}" hyper "$query" --refs
    compare "$tag hyper first50" "${d[@]}" hyper "$query" --first50 --columns 7
    compare "$tag hyper recnos" "${d[@]}" hyper "$query" --recnos
  done
  compare "$tag check" "${d[@]}" check
  compare "$tag bad list" "${d[@]}" list 9999
  compare "$tag bad sort" "${d[@]}" list 1 --sort 4
  compare "$tag bad path" "${d[@]}" path x
  compare "$tag bad record" "${d[@]}" path 99999
done

# The file commands, on the generated disc's files.
for f in "$GEN/SOUND/TONE.VOC" "$GEN/PICS/RAMP.BMP" /nonexistent.voc; do
  compare "voc2wav" voc2wav "$f" @OUT@/out.wav
done
for f in "$GEN/PICS/RAMP.BMP" "$GEN/PICS/MONO.BMP" "$GEN/SOUND/TONE.VOC" /nonexistent.bmp; do
  compare "bmpinfo" bmpinfo "$f"
  compare "bmpinfo ppm" bmpinfo "$f" --ppm @OUT@/out.ppm
done
# Usage and the discs that cannot be opened.
compare "help" --help
compare "version" --version
compare "no command"
compare "unknown command" bogus
compare "unknown option" --frobnicate info
compare "bad letter" --letter B info
compare "disc without value" --disc
compare "missing disc" --disc /nonexistent/folder info
compare "no disc" info
compare "voc2wav usage" voc2wav
compare "bmpinfo usage" bmpinfo
compare "command help" list --help

echo "$runs runs, $failures differ"
[ "$failures" -eq 0 ]
