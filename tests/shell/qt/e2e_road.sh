#!/usr/bin/env bash
# End to end: the road of one request in the real quarnex under a virtual X
# server, on a disc that mkindex builds here.
#   e2e_road.sh QUARNEX MKINDEX SCREENS_DIR
# HyperSearch "cats or dogs" finds more than 50 references, so the overflow
# question comes first; in the list titled "Hyper Search: CATS OR DOGS" the
# action button reads "View" on PUSS.GIF, and Action shows the picture with
# no BMP left behind. Then PETS.ZIP: its contents with the hits marked, a
# member read in the text reader after UNZIP, and its archive information.
set -euo pipefail
quarnex=$1 mkindex=$2 screens=$3
for tool in Xvfb xdotool import convert zip; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A short folder name: the program directory and the person's home (the copy
# path, where 0ZIPTEMP goes) are named by DOS paths.
work=$(mktemp -d /tmp/qrXXXXXX)
pids=()
# Only what still runs is stopped: the number of a program that has ended may
# belong to another process by now (numbers come round fast on a busy machine).
cleanup() {
  for p in $(jobs -pr); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$screens"
rm -f "$screens"/road-*.png

# The disc: a picture of cats, an archive whose members hold the words, and
# sixty notes about cats or dogs.
disc=$work/disc
mkdir -p "$disc/PICS" "$disc/ARC" "$disc/ZOO" "$work/members" "$work/tmp" "$work/home" "$work/user"
convert -size 160x100 gradient:orange-navy -colors 64 "$disc/PICS/PUSS.GIF"
printf 'PUSS.GIF    A picture of cats\r\n' >"$disc/PICS/FILES.BBS"
printf 'Cats purr.\r\nThey sleep all day.\r\n' >"$work/members/CATS.TXT"
printf 'Dogs bark.\r\n' >"$work/members/DOGS.TXT"
printf 'Birds sing.\r\n' >"$work/members/BIRDS.TXT"
touch -d '1994-02-03 04:05:06' "$work/members"/*
(cd "$work/members" && zip -q -X "$disc/ARC/PETS.ZIP" CATS.TXT DOGS.TXT BIRDS.TXT)
printf 'PETS.ZIP    Texts about pets\r\n' >"$disc/ARC/FILES.BBS"
for i in $(seq -w 1 60); do
  printf 'Note %s\r\n' "$i" >"$disc/ZOO/NOTE$i.TXT"
  if [ $((10#$i % 2)) = 0 ]; then animal=cats; else animal=dogs; fi
  printf 'NOTE%s.TXT  A note about %s\r\n' "$i" "$animal" >>"$disc/ZOO/FILES.BBS"
done
touch -d '1994-02-03 04:05:06' "$disc"/*/*
"$mkindex" "$disc" --no-progress --quiet >"$work/mkindex.log" 2>&1 || { cat "$work/mkindex.log"; exit 1; }

# A display of our own with a window manager, and the helpers that drive it;
# a failed run keeps every log under SCREENS_DIR/logs/e2e_road.
name=e2e_road failure=road-failure
# shellcheck source=e2e_display.sh
source "$(dirname "$0")/e2e_display.sh"
pids+=($xvfb)
# The run's temporary folder (where pictconv writes its BMP) goes here.
export TMPDIR=$work/tmp
# Copies go to the home folder of a fresh settings file: this run's own.
export HOME=$work/user XDG_CONFIG_HOME=$work/user/.config
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR=$work/xdg

# Every BMP file below a folder.
bmps() { find "$1" -iname '*.bmp' 2>/dev/null; }

QUARNEX_HOME="$work/home" "$quarnex" "$disc" >"$work/run.log" 2>&1 &
app=$!; pids+=($app)
main=$(wait_window QuarnScout) || fail "no main window"
pick=$(wait_window "Pick Directory") || fail "no Pick Directory"
keys "$pick" Return
browse=$(wait_window ".* - Browse: .*") || fail "no browse window"

# HyperSearch "cats or dogs": more than 50 references ask first.
keys "$browse" alt+s Return
hyp=$(wait_window "Hyper Search") || fail "no HyperSearch dialog"
xdotool type --delay 40 'cats or dogs'
shot "$hyp" road-01-hypsrch
keys "$hyp" Return
over=$(wait_window "Search Overflow") || fail "no Search Overflow for more than 50 references"
shot "$over" road-02-srchovr
keys "$over" Return
browse=$(wait_window ".* - Hyper Search: CATS OR DOGS") || fail "the list is not titled Hyper Search: CATS OR DOGS"
shot "$browse" road-03-hypersearch-list

# PUSS.GIF, the second line: the action button reads "View". Help mode
# tells it from the captions that have a topic (ZipView is 19): a press on
# it shows "Help not available" instead.
keys "$browse" Down
shot "$browse" road-04-puss-gif-selected
keys "$browse" shift+F1
xdotool mousemove --window "$browse" 400 295 click 1
nohelp=$(wait_window "Help Example") || fail "the action button on PUSS.GIF has a help topic: it does not read View"
keys "$nohelp" Return
sleep 0.3
# Action: pictconv converts, the bitmap viewer shows, the BMP is gone.
xdotool mousemove --window "$browse" 400 295 click 1
viewer=$(wait_window "BMP Viewer.*") || fail "no bitmap viewer for PUSS.GIF"
shot "$viewer" road-05-puss-gif-viewer
[ -z "$(bmps "$work")" ] || fail "a BMP was left behind: $(bmps "$work")"
# Out of the way of the list, wherever the window manager put it.
xdotool windowmove "$viewer" 800 450

# PETS.ZIP: its contents, the members that hold the words marked.
# A click on its line (the focus is on the action button now).
xdotool mousemove --window "$browse" 100 37 click 1
shot "$browse" road-05b-pets-zip-selected
xdotool mousemove --window "$browse" 400 295 click 1
contents=$(wait_window "Archive Contents: PETS.ZIP") || fail "no archive contents for PETS.ZIP"
shot "$contents" road-06-rwzipview-hits
# CATS.TXT, the first member's line: Read unzips it into the text reader.
keys "$contents" Down Down
shot "$contents" road-07-rwzipview-cats-selected
keys "$contents" Tab space
reader=$(wait_window "CATS.TXT") || fail "no text reader for CATS.TXT"
shot "$reader" road-08-text-reader-member
[ ! -e "$work/user/0ZIPTEMP" ] || fail "0ZIPTEMP was left in the copy path"

# Info on PETS.ZIP: its archive information.
xdotool mousemove --window "$browse" 200 295 click 1
info=$(wait_window "Archive Information") || fail "no archive information for PETS.ZIP"
shot "$info" road-09-arcinfo
shot root road-10-desktop

kill "$app"; wait "$app" 2>/dev/null || true
[ -z "$(bmps "$work")" ] || fail "a BMP was left behind: $(bmps "$work")"
# Killed, the program leaves its empty run folder to the next start, which
# removes it; no file may be left in it.
[ -z "$(find "$work/tmp" -type f)" ] || fail "files left in the temporary folder: $(find "$work/tmp" -type f)"
echo "screens in $screens"
