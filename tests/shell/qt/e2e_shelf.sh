#!/usr/bin/env bash
# End to end: discs without an index and the shelf, in the real quarnex under
# a virtual X server and openbox, with a fresh home, program directory and
# cache.
#   e2e_shelf.sh QUARNEX QUARNEX_CLI DEMO_DISC SCREENS_DIR
# 1. An image of a tree without an index: "This disc has no index. Index it
#    now?", Yes, the progress window, then the disc opens; the next start
#    opens it from the cache without a question.
# 2. The shelf of three discs (a folder, an ISO, a BIN/CUE): the window at a
#    start without a DISC, find as you type, a search over the shelf, and a
#    result opened in a browse window of its disc; a result of another disc
#    opens that disc beside the first, each browse window's caption naming
#    its disc (the folder's name, the images' volume names). The image's
#    window exports its listing into the folder disc: Save As names it in
#    the image's own DOS view, so it lands in that folder and not on the
#    image that holds the CD-ROM letter there.
# Every window is saved in SCREENS_DIR as shelf-*.png.
set -euo pipefail
quarnex=$1 cli=$2 disc=$3 screens=$4
for tool in Xvfb xdotool import xorriso python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -d "$disc/00INDEX" ] || { echo "SKIP: no demo disc at $disc"; exit 77; }

work=$(mktemp -d)
cleanup() {
  for p in $(jobs -pr); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$screens"
rm -f "$screens"/shelf-*.png
rm -rf "$screens/logs/e2e_shelf"

# A tree of 6,000 files without an index, as an ISO image; the demo disc as
# a folder, as an ISO and as a BIN/CUE of raw 2352-byte sectors.
mkdir -p "$work/bare" "$work/discs" "$work/user"
python3 - "$work/bare" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(60):
    folder = os.path.join(root, "AREA%02d" % d)
    os.makedirs(folder)
    with open(os.path.join(folder, "FILES.BBS"), "w") as bbs:
        for f in range(100):
            name = "F%02d%03d.TXT" % (d, f)
            with open(os.path.join(folder, name), "w") as out:
                out.write("file %d of area %d\n" % (f, d))
            bbs.write("%s Shareware text number %d\r\n" % (name, f))
PY
xorriso -as mkisofs -quiet -o "$work/discs/BARE.iso" "$work/bare" >"$work/xorriso.log" 2>&1
cp -r "$disc" "$work/discs/DEMO"
# Each image with a volume name of its own: the shelf and the captions show it.
xorriso -as mkisofs -quiet -V DEMO_ISO -o "$work/discs/DEMOISO.iso" "$disc" >>"$work/xorriso.log" 2>&1
xorriso -as mkisofs -quiet -V DEMO_BIN -o "$work/bin-source.iso" "$disc" >>"$work/xorriso.log" 2>&1
python3 - "$work/bin-source.iso" "$work/discs/DEMOBIN.bin" "$work/discs/DEMOBIN.cue" <<'PY'
import sys
iso, bin_path, cue = sys.argv[1:]
def bcd(n): return (n // 10) << 4 | n % 10
data = open(iso, "rb").read()
with open(bin_path, "wb") as out:
    for lba in range(len(data) // 2048):
        address = lba + 150
        header = bytes([0] + [0xFF] * 10 + [0, bcd(address // 4500), bcd(address // 75 % 60), bcd(address % 75), 1])
        out.write(header + data[lba * 2048:(lba + 1) * 2048] + bytes(288))
with open(cue, "w") as out:
    out.write('FILE "DEMOBIN.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n')
PY
export HOME=$work/user XDG_CONFIG_HOME=$work/user/.config XDG_CACHE_HOME=$work/user/.cache
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR=$work/xdg

name=e2e_shelf failure=shelf-failure
# shellcheck source=e2e_display.sh
source "$(dirname "$0")/e2e_display.sh"

# 1. The image without an index: the question, over the main window.
QUARNEX_HOME="$work/home1" "$quarnex" "$work/discs/BARE.iso" >"$work/run1.log" 2>&1 &
app=$!
question=$(wait_window QuarnScout 1) || fail "no question about the missing index"
shot "$question" shelf-01-no-index-question
keys "$question" Return
# A fast build may index the tree before the window can be pictured: the
# disc opening afterwards shows that it ran.
if progress=$(wait_window "Indexing the Disc"); then
  timeout 20 import -window "$progress" "$screens/shelf-02-indexing.png" 2>/dev/null ||
    echo "note: the indexing window closed before its picture was taken"
fi
pick=$(wait_window "Pick Directory") || fail "the indexed disc did not open"
shot "$pick" shelf-03-indexed-disc-opens
keys "$pick" Return
browse=$(wait_window ".* - Browse: .*") || fail "no browse window on the indexed disc"
shot "$browse" shelf-04-indexed-disc-browsed
kill "$app"; wait "$app" 2>/dev/null || true
ls "$XDG_CACHE_HOME/quarnex/discs/"*/00INDEX/0CDINDEX.DAT >/dev/null 2>&1 || fail "no index in the cache"

# The next start opens it from the cache at once.
QUARNEX_HOME="$work/home1" "$quarnex" "$work/discs/BARE.iso" >"$work/run2.log" 2>&1 &
app=$!
pick=$(wait_window "Pick Directory") || fail "the cached index was not used"
[ "$(xdotool search --onlyvisible --name '^QuarnScout$' | grep -c .)" -eq 1 ] || fail "asked again about the index"
kill "$app"; wait "$app" 2>/dev/null || true

# 2. The shelf: three discs put on it from the command line.
QUARNEX_HOME="$work/home2" "$cli" shelf add "$work/discs/DEMO" "$work/discs/DEMOISO.iso" "$work/discs/DEMOBIN.cue" \
  >"$work/shelf-add.log" 2>&1 || fail "shelf add failed"
QUARNEX_HOME="$work/home2" "$quarnex" "$work/discs/DEMO" >"$work/run3.log" 2>&1 &
app=$!
pick=$(wait_window "Pick Directory") || fail "no Pick Directory on the first start"
kill "$app"; wait "$app" 2>/dev/null || true
# Without a DISC: the last disc, and the shelf window.
QUARNEX_HOME="$work/home2" "$quarnex" >"$work/run4.log" 2>&1 &
app=$!
pick=$(wait_window "Pick Directory") || fail "the last disc did not open"
keys "$pick" Return
shelf=$(wait_window "Quarnex Shelf") || fail "no shelf window at a start without a DISC"
shot "$shelf" shelf-05-window
keys "$shelf" alt+n
xdotool type --delay 40 "puss"
sleep 1
shot "$shelf" shelf-06-find-as-you-type
keys "$shelf" alt+t
xdotool type --delay 40 "*.GIF"
xdotool key --delay 80 Return
sleep 3
shot "$shelf" shelf-07-search-over-the-shelf
# Enter opens the first hit in a browse window of its disc, at its file.
keys "$shelf" Return
browse=$(wait_window "DEMO - Browse: .*" 1) || fail "the result did not open in the folder's browse window"
shot "$browse" shelf-08-result-opened
# The last hit is on an image: its disc opens beside the folder, whose
# windows stay.
keys "$shelf" End Return
other=$(wait_window "DEMO_(ISO|BIN) - Browse: .*") || fail "the other disc's result did not open in a window of its own disc"
[ "$(xdotool search --onlyvisible --name '^DEMO - Browse: ' | grep -c .)" -eq 2 ] || fail "the folder's windows did not stay open"
xdotool windowmove "$other" 300 360
sleep 0.5
shot "$other" shelf-09-other-disc-result-opened
shot root shelf-10-two-discs-open-at-once
keys "$other" alt+t m
keys "$other" alt+t e
saveas=$(wait_window "Save As") || fail "no Save As for the export of the image's window"
xdotool key --delay 40 ctrl+a
xdotool type --delay 20 "$work/discs/DEMO/IMAGE.LST"
shot root shelf-11-save-as-from-the-image
xdotool key --delay 80 Return
done_box=$(wait_window "Export Completed") || fail "the export from the image's window did not complete"
keys "$done_box" Return
[ -s "$work/discs/DEMO/IMAGE.LST" ] || fail "the listing is not in the folder the person chose"
kill "$app"; wait "$app" 2>/dev/null || true
grep -q "reachable" <(QUARNEX_HOME="$work/home2" "$cli" shelf list) || fail "shelf list shows nothing"
echo "e2e_shelf: passed"
