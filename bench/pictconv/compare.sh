#!/bin/sh
# Throughput of pictconv next to giflib's gif2rgb and ImageMagick's convert on
# the same large GIFs, in the same run, as ratios (higher MP/s is better).
# Usage: compare.sh PICTCONV_BINARY [RUNS]
set -eu
PICTCONV=${1:?usage: compare.sh PICTCONV_BINARY [RUNS]}
RUNS=${2:-5}
for tool in convert gif2rgb python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (Debian: imagemagick, giflib-tools)"; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
W=4000 H=3000
echo "making ${W}x${H} test pictures ..."
convert -size ${W}x${H} plasma:fractal -blur 0x2 -colors 256 "$WORK/plain.gif"
convert "$WORK/plain.gif" -interlace GIF "$WORK/interlaced.gif"

# Best of RUNS wall-clock seconds for a command writing OUT: best OUT CMD...
# OUT is removed before every run (outside the timing), so each run writes a
# fresh file, as the viewer's runs do. pictconv forces a file onto the disk
# before it replaces an existing one; timing that would time the disk. OUT "-"
# keeps the file: the last lines show pictconv replacing its own output.
best() {
  python3 - "$RUNS" "$@" <<'PY'
import os, subprocess, sys, time
runs, out, cmd = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
best = None
for _ in range(runs):
    if out != "-" and os.path.lexists(out):
        os.remove(out)
    t = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    t = time.perf_counter() - t
    best = t if best is None or t < best else best
print(f"{best:.4f}")
PY
}

MP=$(python3 -c "print($W*$H/1e6)")
printf '%-12s %12s %12s %12s %10s %10s\n' picture "pictconv" "gif2rgb" "convert" "vs gif2rgb" "vs convert"
for pic in plain interlaced; do
  in="$WORK/$pic.gif"
  t_p=$(best "$WORK/out.bmp" "$PICTCONV" "$in" "$WORK/out.bmp")
  t_g=$(best "$WORK/out.rgb" gif2rgb -1 -o "$WORK/out.rgb" "$in")
  t_c=$(best "$WORK/out3.bmp" convert "$in" BMP3:"$WORK/out3.bmp")
  python3 - "$pic" "$MP" "$t_p" "$t_g" "$t_c" <<'PY'
import sys
pic, mp, tp, tg, tc = sys.argv[1], *map(float, sys.argv[2:])
print(f"{pic:<12} {mp/tp:9.1f} MP/s {mp/tg:9.1f} MP/s {mp/tc:9.1f} MP/s {tg/tp:9.2f}x {tc/tp:9.2f}x")
PY
done
for pic in plain interlaced; do
  "$PICTCONV" "$WORK/$pic.gif" "$WORK/out.bmp" >/dev/null 2>&1 || true
  t_r=$(best - "$PICTCONV" "$WORK/$pic.gif" "$WORK/out.bmp")
  python3 -c "import sys; print(f'{sys.argv[1]:<12} {float(sys.argv[2])/float(sys.argv[3]):9.1f} MP/s  pictconv replacing an existing output (forced to disk first)')" "$pic" "$MP" "$t_r"
done
