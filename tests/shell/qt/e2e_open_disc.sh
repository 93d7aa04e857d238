#!/usr/bin/env bash
# End to end: discs opened from the Quarnex menu in the real quarnex under a
# virtual X server and openbox, with a fresh home and program directory.
#   e2e_open_disc.sh QUARNEX DEMO_DISC SCREENS_DIR
# Started with no disc, the letter dialog's Folder... chooser lists disc
# images; cancelled, the main window offers Open Disc..., the recent discs and
# Quit. Open Disc takes an .iso image and then a folder (starting in the
# folder it showed last), Ctrl+Q quits, and the next start without an
# argument opens the last disc. Every window is saved in SCREENS_DIR.
set -euo pipefail
quarnex=$1 disc=$2 screens=$3
for tool in Xvfb xdotool import xorriso; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -d "$disc/00INDEX" ] || { echo "SKIP: no demo disc at $disc"; exit 77; }

work=$(mktemp -d)
# Only what still runs is stopped: the number of a program that has ended may
# belong to another process by now.
cleanup() {
  for p in $(jobs -pr); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$screens"
rm -f "$screens"/open-disc-*.png
rm -rf "$screens/logs/e2e_open_disc"

# The discs: the demo disc as an image and as a folder, side by side.
mkdir -p "$work/discs" "$work/user" "$work/empty"
cp -r "$disc" "$work/discs/DEMO"
xorriso -as mkisofs -quiet -V DEMO_IMAGE -o "$work/discs/DEMO.iso" "$disc" >"$work/xorriso.log" 2>&1
# The person's own folders: the chooser starts in the home folder, and the
# file dialog's state stays in this run.
export HOME=$work/user XDG_CONFIG_HOME=$work/user/.config
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR=$work/xdg

name=e2e_open_disc failure=open-disc-failure
# shellcheck source=e2e_display.sh
source "$(dirname "$0")/e2e_display.sh"
# Types a path into a file dialog's name field and takes it with Enter.
choose() {
  keys "$1" ctrl+a BackSpace
  xdotool type --delay 20 "$2"
  xdotool key --delay 80 Return
}

# 1. No disc: D: stands for the folder that holds the discs (the drive map
# says so), which has no index: the retry message, then the letter dialog,
# whose Folder... chooser starts there and lists the disc image beside the
# folder.
mkdir -p "$work/home"
printf 'D=%s\n' "$work/discs" >"$work/home/QRNDRIVE.MAP"
QUARNEX_HOME="$work/home" "$quarnex" >"$work/run1.log" 2>&1 &
app=$!
err=$(wait_window "File Error") || fail "no retry message without a disc"
keys "$err" Return
drive=$(wait_window "Set CD-ROM Letter") || fail "no letter dialog"
keys "$drive" alt+f
folder=$(wait_window "Folder or Image for D:") || fail "no chooser from Folder..."
shot "$folder" open-disc-01-folder-chooser-lists-images
keys "$folder" Escape
sleep 0.5
keys "$drive" Escape
sleep 0.5
no_window "Set CD-ROM Letter" || fail "Esc left the letter dialog open"

# 2. The main window alone offers a way on: the Quarnex menu.
main=$(wait_window QuarnScout) || fail "the main window went"
shot "$main" open-disc-02-main-window-no-disc
keys "$main" alt+q
sleep 0.5
shot root open-disc-03-quarnex-menu
xdotool key Escape
sleep 0.3

# 3. Open Disc...: the image.
keys "$main" alt+q o
open=$(wait_window "Open Disc") || fail "no Open Disc chooser"
shot "$open" open-disc-04-chooser-in-home
choose "$open" "$work/discs/DEMO.iso"
pick=$(wait_window "Pick Directory") || fail "the image did not open (no Pick Directory)"
keys "$pick" Return
browse=$(wait_window "DEMO_IMAGE - Browse: .*") || fail "no browse window on the image (captioned by its volume name)"
shot "$browse" open-disc-05-browse-window-image
no_window "File Error" || fail "a File Error after Open Disc"

# 4. The menu lists the image; Open Disc starts in its folder and takes the
# folder copy, which opens beside the image: both browse windows stay, each
# caption naming its disc.
keys "$main" alt+q
sleep 0.5
shot root open-disc-06-quarnex-menu-recent
xdotool key Escape
sleep 0.3
keys "$main" alt+q o
open=$(wait_window "Open Disc") || fail "no Open Disc chooser the second time"
shot "$open" open-disc-07-chooser-remembers-folder
choose "$open" "$work/discs/DEMO"
pick=$(wait_window "Pick Directory") || fail "the folder did not open (no Pick Directory)"
keys "$pick" Return
folderBrowse=$(wait_window "DEMO - Browse: .*") || fail "no browse window on the folder (captioned by its name)"
sleep 0.5
[ "$(xdotool search --onlyvisible --name '^.* - Browse: ' | wc -l)" = 2 ] || fail "the image's browse window did not stay open"
xdotool windowmove "$folderBrowse" 420 430
sleep 0.5
shot root open-disc-12-two-discs-open-at-once
grep -q "^disc=$work/discs/DEMO\$" "$work/home/QRNDISCS.LST" || fail "the folder is not in QRNDISCS.LST: $(cat "$work/home/QRNDISCS.LST")"
grep -q "^folder=$work/discs\$" "$work/home/QRNDISCS.LST" || fail "the last folder is not in QRNDISCS.LST"

# 5. The image's window goes; its disc stays the main window's. A second
# browse window of the main window is on the image again; its Date button
# takes the date column away in every window at once (the columns are the
# program's option), the other disc's too.
keys "$browse" alt+F4
for _ in $(seq 50); do [ "$(xdotool search --onlyvisible --name '^.* - Browse: ' | wc -l)" = 1 ] && break; sleep 0.1; done
[ "$(xdotool search --onlyvisible --name '^.* - Browse: ' | wc -l)" = 1 ] || fail "the image's browse window did not close"
first=$folderBrowse
keys "$main" alt+t Return
pick=$(wait_window "Pick Directory") || fail "no Pick Directory for the second browse window"
keys "$pick" Return
second=$(wait_window "DEMO_IMAGE - Browse: .*") || fail "no second browse window on the main window's disc"
xdotool windowmove "$first" 420 430
sleep 0.5
shot root open-disc-10-two-browse-windows-with-dates
xdotool mousemove --window "$second" 300 295 click 1
sleep 1
shot root open-disc-11-date-off-in-both-windows

# 6. Ctrl+Q: the exit question (a fresh settings file always asks), No, the end.
keys "$main" ctrl+q
save=$(wait_window "Save Config") || fail "Ctrl+Q asked no exit question"
shot "$save" open-disc-08-quit-question
keys "$save" alt+n
for _ in $(seq 300); do running "$app" || break; sleep 0.1; done
running "$app" && fail "the program went on after Quit"
code=0; wait "$app" || code=$?
[ "$code" = 0 ] || fail "Quit ended the program with $code"

# 7. No argument: the last disc opens at once.
QUARNEX_HOME="$work/home" "$quarnex" >"$work/run2.log" 2>&1 &
app=$!
pick=$(wait_window "Pick Directory") || fail "the last disc did not open at start"
no_window "File Error" || fail "a File Error at the start with the last disc"
shot root open-disc-09-last-disc-at-start
kill "$app"; wait "$app" 2>/dev/null || true
echo "screens in $screens"
