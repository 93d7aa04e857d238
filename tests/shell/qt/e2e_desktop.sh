#!/usr/bin/env bash
# End to end under a real window manager (openbox on a virtual X server):
# frames, placement, focus, Enter and Esc as on a desktop.
#   e2e_desktop.sh QUARNEX MKINDEX SCREENS_DIR
# On a disc that mkindex builds here: the text reader's Find dialog shows,
# finds, says "not found", and the reader closes with the program still
# running; Esc closes Archive Contents; the picture viewer's frame lies on
# the screen, for a small and for a large picture, and Esc and Ctrl+W close
# it. Every window is saved as a picture in SCREENS_DIR (desktop-*.png).
set -euo pipefail
quarnex=$1 mkindex=$2 screens=$3
for tool in Xvfb openbox xdotool xwininfo import convert zip; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/qdXXXXXX)
# Only what still runs is stopped: the number of a program that has ended
# may belong to another process by now.
cleanup() {
  for p in $(jobs -pr); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$screens"
rm -f "$screens"/desktop-*.png

# The disc: one folder with a text, an archive, a small and a large picture.
disc=$work/disc
mkdir -p "$disc/FILES" "$work/members" "$work/tmp" "$work/home"
convert -size 160x100 gradient:orange-navy -colors 64 "$disc/FILES/PUSS.GIF"
convert -size 1800x1200 gradient:green-white -colors 32 "$disc/FILES/BIG.GIF"
printf 'First line\r\nSay Hello to hello\r\nlast line\r\n' >"$disc/FILES/README.TXT"
printf 'Cats purr.\r\n' >"$work/members/CATS.TXT"
printf 'Dogs bark.\r\n' >"$work/members/DOGS.TXT"
(cd "$work/members" && zip -q -X "$disc/FILES/PETS.ZIP" CATS.TXT DOGS.TXT)
printf 'BIG.GIF     A large picture\r\nPETS.ZIP    Texts about pets\r\nPUSS.GIF    A picture of cats\r\nREADME.TXT  Read me first\r\n' \
  >"$disc/FILES/FILES.BBS"
touch -d '1994-02-03 04:05:06' "$disc"/*/*
"$mkindex" "$disc" --no-progress --quiet >"$work/mkindex.log" 2>&1 || { cat "$work/mkindex.log"; exit 1; }

# A display of our own: Xvfb picks a free number and tells it on fd 3.
exec 3<> >(:)
# It never resets, so a program that connects as another leaves is not turned away.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
screen_w=1024 screen_h=768
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export TMPDIR=$work/tmp
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR=$work/xdg XDG_CONFIG_HOME=$work/xdgconfig HOME=$work/user
mkdir -p "$work/user"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

fail() {
  echo "FAIL: $*"
  import -window root "$screens/desktop-failure.png" 2>/dev/null || true
  sed -n 1,40p "$work/run.log" 2>/dev/null || true
  [ -n "${app:-}" ] && ! kill -0 "$app" 2>/dev/null && echo "(the program had ended)"
  exit 1
}
wait_window() {
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
no_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_gone() {
  for _ in $(seq 50); do no_window "$1" && return 0; sleep 0.1; done
  return 1
}
# A window with its frame, as the window manager drew it.
shot() { sleep 0.3; import -window root -crop "$(frame_of "$1" | awk '{print $3"x"$4"+"$1"+"$2}')" "$screens/desktop-$2.png"; }
keys() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true; shift; xdotool key --delay 80 "$@"; }
# The frame around a client window: "x y width height" of the window
# manager's frame (the client's top-level ancestor below the root).
frame_of() {
  local id=$1 parent
  for _ in $(seq 10); do
    parent=$(xwininfo -children -id "$id" 2>/dev/null | grep 'Parent window id:' || true)
    case $parent in *"(the root window)"*|"") break ;; esac
    id=$(echo "$parent" | sed 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/')
  done
  xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /^ *Width/{w=$2} /^ *Height/{h=$2} END{print x, y, w, h}'
}
on_screen() {
  local x y w h
  read -r x y w h < <(frame_of "$1")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le $screen_w ] && [ $((y + h)) -le $screen_h ] ||
    fail "$2: the frame $w x $h at ($x, $y) is not on the $screen_w x $screen_h screen"
}
running() { kill -0 "${app:-0}" 2>/dev/null || fail "the program ended: $*"; }

QUARNEX_HOME="$work/home" "$quarnex" "$disc" >"$work/run.log" 2>&1 &
app=$!
main=$(wait_window QuarnScout) || fail "no main window"
pick=$(wait_window "Pick Directory") || fail "no Pick Directory"
shot "$pick" 01-pick-directory
keys "$pick" Return
browse=$(wait_window ".* - Browse: .*") || fail "no browse window"
shot "$browse" 02-browse
on_screen "$browse" "the browse window"

# The lines: BIG.GIF, FILES.BBS, PETS.ZIP, PUSS.GIF, README.TXT. Enter on a line runs
# its action, as a double-click does.
line() {  # selects line $1 (0-based) from the top
  keys "$browse" Home
  for _ in $(seq "$1"); do xdotool key Down; done
  sleep 0.2
}
focus_list() { xdotool mousemove --window "$browse" 60 45 click 1; sleep 0.2; }

# 1. README.TXT in the text reader; Search > Find shows the dialog.
focus_list; line 4
keys "$browse" Return
reader=$(wait_window "README.TXT") || fail "no text reader for README.TXT (Enter on the line)"
shot "$reader" 03-text-reader
on_screen "$reader" "the text reader"
keys "$reader" alt+s f
search=$(wait_window "Search") || fail "Search > Find showed no dialog"
shot "$search" 04-search-dialog
on_screen "$search" "the Search dialog"
xdotool type --delay 40 hello
xdotool key Return
wait_gone "Search" || fail "Enter left the Search dialog open"
sleep 0.3
no_window "Find error" || fail "hello was not found"
shot "$reader" 05-text-reader-found
# Find Next twice: the second match, then "not found".
keys "$reader" alt+s n
sleep 0.3
no_window "Find error" || fail "Find Next did not find the second hello"
keys "$reader" alt+s n
err=$(wait_window "Find error") || fail "no not-found message after the last match"
shot "$err" 06-find-error
keys "$err" Return
wait_gone "Find error" || fail "Enter left the not-found message open"
# Esc cancels the dialog.
keys "$reader" alt+s f
search=$(wait_window "Search") || fail "Search > Find showed no dialog the second time"
keys "$search" Escape
wait_gone "Search" || fail "Esc left the Search dialog open"
# The reader closes through its frame's close (Alt+F4 in openbox); the program goes on.
keys "$reader" alt+F4
wait_gone "README.TXT" || fail "the text reader did not close"
sleep 0.5
running "after the text reader closed"

# 2. PETS.ZIP: Archive Contents, closed with Esc.
focus_list; line 2
keys "$browse" Return
contents=$(wait_window "Archive Contents: PETS.ZIP") || fail "no Archive Contents for PETS.ZIP"
shot "$contents" 07-archive-contents
on_screen "$contents" "Archive Contents"
keys "$contents" Escape
wait_gone "Archive Contents: PETS.ZIP" || fail "Esc left Archive Contents open (or blank)"
running "after Esc in Archive Contents"

# 3. The picture viewer: its frame on the screen, the GIF's name in its caption.
focus_list; line 3
keys "$browse" Return
viewer=$(wait_window "BMP Viewer: .*PUSS.GIF") || fail "no viewer captioned with PUSS.GIF"
sleep 0.3
shot "$viewer" 08-viewer-small
on_screen "$viewer" "the viewer of PUSS.GIF"
keys "$viewer" Escape
wait_gone "BMP Viewer: .*PUSS.GIF" || fail "Esc did not close the viewer"
focus_list; line 0
keys "$browse" Return
viewer=$(wait_window "BMP Viewer: .*BIG.GIF") || fail "no viewer for BIG.GIF"
sleep 0.3
shot "$viewer" 09-viewer-large
on_screen "$viewer" "the viewer of BIG.GIF"
keys "$viewer" ctrl+w
wait_gone "BMP Viewer: .*BIG.GIF" || fail "Ctrl+W did not close the viewer"
running "after the viewers"
shot "$browse" 10-browse-after
# A second browse window cascades: it does not cover the first.
keys "$main" alt+t Return
pick=$(wait_window "Pick Directory") || fail "no Pick Directory for the second browse window"
keys "$pick" Return
second=
for _ in $(seq 100); do
  second=$(xdotool search --onlyvisible --name "^.* - Browse: .*" | grep -v "^$browse\$" | tail -1 || true)
  [ -n "$second" ] && break
  sleep 0.1
done
sleep 0.3
[ -n "$second" ] || fail "no second browse window"
read -r x1 y1 _ _ < <(frame_of "$browse")
read -r x2 y2 _ _ < <(frame_of "$second")
[ "$x2" -gt "$x1" ] && [ "$y2" -gt "$y1" ] || fail "the second browse window ($x2, $y2) covers the first ($x1, $y1)"
on_screen "$second" "the second browse window"
import -window root "$screens/desktop-11-screen.png"

# 4. The word index cut short under the open catalog: the fatal-I/O report
# answers the Enter a person presses, wherever the window manager put the focus.
truncate -s 100 "$disc/00INDEX/0HYPERIN.DEX"
keys "$second" alt+s Return
hyp=$(wait_window "Hyper Search") || fail "no HyperSearch dialog"
xdotool type --delay 40 CATS
xdotool key Return
err=$(wait_window "Error") || fail "no fatal-I/O report"
shot "$err" 12-fatal-io-report
on_screen "$err" "the fatal-I/O report"
sleep 0.5
xdotool key Return
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Enter did not dismiss the fatal-I/O report (focus: $(xdotool getwindowfocus getwindowname 2>&1); windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
code=0; wait "$app" || code=$?
[ "$code" -ne 0 ] || fail "the program ended with 0 after a fatal I/O error"
echo "screens in $screens"
