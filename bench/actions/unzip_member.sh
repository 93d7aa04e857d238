#!/usr/bin/env bash
# Extracting a member from a 50 MB ZIP, and a member nested two deep, with
# our UNZIP (unzip_bench) next to Info-ZIP's unzip in the same run, as a ratio
# (ours / unzip; below 1 is faster). Info-ZIP is measured twice: writing the
# file into a folder as we do (-o -d), and to a pipe (-p).
#   bench/actions/unzip_member.sh build/release/bench/actions/unzip_bench [ROUNDS]
set -euo pipefail
ours=$(realpath "$1")
rounds=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir src out ref
# Seven members of 10 MB each (a 53 MB archive), text-like so that deflate has work to do.
for n in 1 2 3 4 5 6 7; do
  head -c 7400000 /dev/urandom | base64 -w 76 > src/PART$n.TXT
done
(cd src && zip -q -6 ../BIG.ZIP PART?.TXT)
# Nested two deep: OUTER.ZIP > MID.ZIP > INNER.ZIP > NOTE.TXT (10 MB).
(cd src && cp PART3.TXT NOTE.TXT && zip -q -6 ../INNER.ZIP NOTE.TXT PART4.TXT)
(cp INNER.ZIP src/ && cd src && zip -q -0 ../MID.ZIP INNER.ZIP PART2.TXT)
(cp MID.ZIP src/ && cd src && zip -q -0 ../OUTER.ZIP MID.ZIP PART1.TXT)

best() {  # best of $rounds runs of a command, in ms
  local b=999999999 s e t
  for _ in $(seq "$rounds"); do
    s=$(date +%s%N); "$@" > /dev/null; e=$(date +%s%N)
    t=$(( (e - s) / 1000 )); (( t < b )) && b=$t
  done
  awk -v us="$b" 'BEGIN { printf "%.2f", us / 1000 }'
}
nested_unzip_d() {
  unzip -qq -o -d ref OUTER.ZIP MID.ZIP && unzip -qq -o -d ref ref/MID.ZIP INNER.ZIP && rm -f ref/MID.ZIP &&
    unzip -qq -o -d ref ref/INNER.ZIP NOTE.TXT && rm -f ref/INNER.ZIP ref/NOTE.TXT
}
nested_unzip_p() {
  unzip -p OUTER.ZIP MID.ZIP > ref/MID.ZIP && unzip -p ref/MID.ZIP INNER.ZIP > ref/INNER.ZIP &&
    unzip -p ref/INNER.ZIP NOTE.TXT && rm -f ref/MID.ZIP ref/INNER.ZIP
}
flat_unzip_d() { unzip -qq -o -d ref BIG.ZIP PART3.TXT && rm -f ref/PART3.TXT; }

echo "archive: BIG.ZIP $(stat -c %s BIG.ZIP) bytes, member PART3.TXT $(stat -c %s src/PART3.TXT) bytes; OUTER.ZIP > MID.ZIP > INNER.ZIP > NOTE.TXT"
flat_ours=$("$ours" "$rounds" out BIG.ZIP PART3.TXT)
flat_d=$(best flat_unzip_d)
flat_p=$(best unzip -p BIG.ZIP PART3.TXT)
nest_ours=$("$ours" "$rounds" out OUTER.ZIP MID.ZIP INNER.ZIP NOTE.TXT)
nest_d=$(best nested_unzip_d)
nest_p=$(best nested_unzip_p)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-28s %10s %14s %12s %10s %10s\n' case ours_ms "unzip-o-d_ms" unzip-p_ms ratio_d ratio_p
printf '%-28s %10s %14s %12s %10s %10s\n' "member of 50 MB ZIP" "$flat_ours" "$flat_d" "$flat_p" "$(ratio "$flat_ours" "$flat_d")" "$(ratio "$flat_ours" "$flat_p")"
printf '%-28s %10s %14s %12s %10s %10s\n' "member nested two deep" "$nest_ours" "$nest_d" "$nest_p" "$(ratio "$nest_ours" "$nest_d")" "$(ratio "$nest_ours" "$nest_p")"
