#!/usr/bin/env bash
# End to end: the real quarnex under a virtual X server with a fresh home.
#   e2e_quarnex.sh QUARNEX DEMO_DISC SCREENS_DIR
# On the demo disc the main window "QuarnScout" appears and the catalog
# opens; on a folder without an index the retry message and the letter
# dialog appear. Every window is saved as a picture in SCREENS_DIR.
set -euo pipefail
quarnex=$1 disc=$2 screens=$3
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -d "$disc/00INDEX" ] || { echo "SKIP: no demo disc at $disc"; exit 77; }

work=$(mktemp -d)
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
rm -f "$screens"/[0-9][0-9]-*.png
rm -rf "$screens/logs/e2e_quarnex"

# A display of our own with a window manager, and the helpers that drive it;
# a failed run keeps every log under SCREENS_DIR/logs/e2e_quarnex.
name=e2e_quarnex failure=failure
# shellcheck source=e2e_display.sh
source "$(dirname "$0")/e2e_display.sh"
pids+=($xvfb)
# The person's home (where copies go) is this run's own.
mkdir -p "$work/user"
export HOME=$work/user XDG_CONFIG_HOME=$work/user/.config

# 1. The demo disc: the main window and the catalog, without a message.
QUARNEX_HOME="$work/home1" "$quarnex" "$disc" >"$work/run1.log" 2>&1 &
app=$!; pids+=($app)
main=$(wait_window QuarnScout) || fail "no main window"
# Command 201 opens a browse window, which asks for its directory first.
pick=$(wait_window "Pick Directory") || fail "no Pick Directory for the first browse window"
shot "$pick" 01a-pick-directory
keys "$pick" Return
browse=$(wait_window ".* - Browse: .*") || fail "no browse window after Pick Directory"
shot "$browse" 01b-browse-window
sleep 1
no_window "File Error" || fail "the demo disc did not open"
[ -d "$work/home1" ] || fail "the program directory was not made"
shot "$main" 01-main-window
shot root 02-demo-disc-desktop
# Options > Status opens PROGSTAT.
keys "$main" alt+o Down Down Down Down Return
stat=$(wait_window "Program Stats") || fail "no status window"
shot "$stat" 03-status-window
# Quarnex > Information.
keys "$main" alt+q Return
info=$(wait_window Information) || fail "no Information box"
shot "$info" 04-information
keys "$info" Return
# F1 in the main window: the help window at its index; Esc closes it.
keys "$main" F1
help=$(wait_window "Quarnex Help: Contents") || fail "no help window"
shot "$help" 04b-help-index
keys "$help" Escape
sleep 0.5
no_window "Quarnex Help: Contents" || fail "Esc did not close the help window"
sleep 0.3
# Options > Preferences refuses a copy path that does not exist and stays open.
keys "$main" alt+o Return
prefs=$(wait_window Preferences) || fail "no Preferences dialog"
shot "$prefs" 08-preferences
xdotool mousemove --window "$prefs" 150 162 click --repeat 3 1
xdotool key ctrl+a BackSpace
xdotool type --delay 40 'C:\NO\SUCH\FOLDER'
xdotool key Return
perr=$(wait_window 'Error!') || fail "PREFS took a missing copy path"
shot "$perr" 09-preferences-missing-path
keys "$perr" Return
sleep 0.5
prefs=$(wait_window Preferences) || fail "PREFS closed after the refused path"
keys "$prefs" Escape
sleep 0.5
no_window Preferences || fail "Esc left PREFS open"
# Options > Browse Font: the standard font dialog with fixed-pitch fonts.
keys "$main" alt+o Down Down Down Down Down Return
font=$(wait_window Font) || fail "no font dialog for the browse font"
shot "$font" 10-browse-font
keys "$font" Escape
sleep 0.5
no_window "Select Font" || fail "the browse font opened FONTDLG"
# Options > Text Reader Font: the standard dialog, then FONTDLG whatever was done there.
keys "$main" alt+o Down Down Down Down Down Down Return
font=$(wait_window Font) || fail "no font dialog for the text reader font"
shot "$font" 11-text-reader-font
keys "$font" Escape
select=$(wait_window "Select Font") || fail "no Select Font after the standard dialog"
shot "$select" 12-select-font
keys "$select" Return
sleep 0.5
no_window "Select Font" || fail "Ok left Select Font open"
kill "$app"; wait "$app" 2>/dev/null || true

# The same start, timed by the program itself: the catalog is open.
QUARNEX_HOME="$work/home1b" "$quarnex" --startup-report "$disc" >"$work/report.txt" 2>"$work/report-err.log" ||
  fail "startup report run failed"
grep -q '^catalog-open-ms ' "$work/report.txt" || fail "catalog not open: $(cat "$work/report.txt")"

# 2. A folder without an index: the retry message, then the letter dialog.
mkdir -p "$work/empty"
QUARNEX_HOME="$work/home2" "$quarnex" "$work/empty" >"$work/run2.log" 2>&1 &
app=$!; pids+=($app)
err=$(wait_window "File Error") || fail "no retry message"
shot "$err" 05-retry-message
keys "$err" Return
drive=$(wait_window "Set CD-ROM Letter") || fail "no letter dialog"
shot "$drive" 06-set-cd-rom-letter
keys "$drive" Escape
sleep 0.5
no_window "Set CD-ROM Letter" || fail "Esc left the letter dialog open"
no_window "File Error" || fail "the retry loop went on after Esc"
main=$(wait_window QuarnScout) || fail "the main window went"
shot root 07-after-cancel
kill "$app"; wait "$app" 2>/dev/null || true

# 3. A disc damaged while it is browsed: the word index cut short after the
# catalog was opened. The fatal-I/O report shows, the program ends, and the
# settings file stays as it was.
cp -r "$disc" "$work/damaged"
QUARNEX_HOME="$work/home3" "$quarnex" "$work/damaged" >"$work/run3.log" 2>&1 &
app=$!; pids+=($app)
main=$(wait_window QuarnScout) || fail "no main window on the copied disc"
pick=$(wait_window "Pick Directory") || fail "no Pick Directory on the copied disc"
keys "$pick" Return
browse=$(wait_window ".* - Browse: .*") || fail "no browse window"
shot "$browse" 13-browse-window-damaged-disc
# Options > Save Options (the last item) writes QRNSCOUT.CFG.
keys "$main" alt+o Up Return
for _ in $(seq 300); do [ -f "$work/home3/QRNSCOUT.CFG" ] && break; sleep 0.1; done
[ -f "$work/home3/QRNSCOUT.CFG" ] || fail "Save Options wrote no QRNSCOUT.CFG"
# "Configuration file saved." answered with Enter.
sleep 0.5; xdotool key Return; sleep 0.3
saved=$(md5sum "$work/home3/QRNSCOUT.CFG")
truncate -s 100 "$work/damaged/00INDEX/0HYPERIN.DEX"
keys "$browse" alt+s Return
hyp=$(wait_window "Hyper Search") || fail "no HyperSearch dialog"
xdotool type --delay 50 GAMES
keys "$hyp" Return
err=$(wait_window "Error") || fail "no fatal-I/O report"
shot "$err" 14-fatal-io-report
keys "$err" Return
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program went on after the fatal-I/O report"
code=0; wait "$app" || code=$?
[ "$code" -ne 0 ] || fail "the program ended with 0 after a fatal I/O error"
[ "$(md5sum "$work/home3/QRNSCOUT.CFG")" = "$saved" ] || fail "QRNSCOUT.CFG changed"
echo "screens in $screens"
