# Sourced by the end-to-end scripts that run quarnex under openbox: a display
# of their own and the helpers that drive it. The script sets, before it
# sources this: work (its scratch folder, logs in $work/*.log), screens (where
# pictures go), name (the script's name: its logs are kept under
# $screens/logs/$name) and failure (the picture of the screen when it fails).

# A display that never resets between programs (a program that connects while
# Xvfb resets is turned away), and openbox on it.
exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  sleep 1
fi

running() { [ -n "$1" ] && [ -e "/proc/$1" ] && [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" != Z ]; }
# A failed run prints and keeps the program's log.
fail() {
  echo "FAIL: $*"
  import -window root "$screens/$failure.png" 2>/dev/null || true
  if [ -n "${app:-}" ] && ! running "$app"; then
    code=0; wait "$app" 2>/dev/null || code=$?
    echo "the program had ended with exit code $code"
  fi
  running "$xvfb" || echo "the X server $DISPLAY has ended"
  mkdir -p "$screens/logs/$name"
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    cp "$log" "$screens/logs/$name/"
    echo "---- ${log##*/}"; tail -n 80 "$log"
  done
  exit 1
}
# The newest visible window whose title matches (anchored), once more than
# `skip` windows of that title are there; prints its id. It stops early when
# the program has ended.
wait_window() {
  local skip=${2:-0}
  for _ in $(seq 300); do
    [ -n "${app:-}" ] && ! running "$app" && return 1
    ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)
    if [ "$(printf '%s\n' $ids | grep -c .)" -gt "$skip" ]; then printf '%s\n' $ids | tail -1; return 0; fi
    sleep 0.1
  done
  return 1
}
no_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
shot() { sleep 0.4; timeout 20 import -window "$1" "$screens/$2.png" || fail "no picture of $2"; }
keys() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true; shift; xdotool key --delay 80 "$@"; }
