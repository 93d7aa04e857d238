#!/usr/bin/env bash
# tools/check-packages.sh on a small configure cache of its own: a library
# that the list installs passes, the same library against a list without its
# package fails by name, and a file that no Debian package holds fails.
# usage: check_packages_test.sh SOURCE_DIR BUILD_DIR (the build whose cache names libzip)
set -uo pipefail
src=$1
build=$2
check="$src/tools/check-packages.sh"
lib=$(sed -n 's/^pkgcfg_lib_LIBZIP_zip:FILEPATH=//p' "$build/CMakeCache.txt")
[ -n "$lib" ] || { echo "no libzip in $build/CMakeCache.txt"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir "$work/covered"
printf 'pkgcfg_lib_LIBZIP_zip:FILEPATH=%s\nCMAKE_INSTALL_PREFIX:PATH=/usr/local\nX:FILEPATH=NOTFOUND\n' "$lib" \
  >"$work/covered/CMakeCache.txt"
out=$(bash "$check" "$work/covered" 2>&1)
rc=$?
if [ $rc -eq 2 ]; then
  echo "[  SKIPPED ] the check cannot run here: $out"
  exit 77
fi
[ $rc -eq 0 ] || fail "a library of a listed package failed (exit $rc): $out"
[[ "$out" == *"1 parts found"* ]] || fail "expected one part checked: $out"

grep -vx 'libzip-dev' "$src/tools/debian-packages.txt" >"$work/list"
out=$(bash "$check" --list "$work/list" "$work/covered" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "a list without libzip-dev passed (exit $rc): $out"
[[ "$out" == *"$lib"*"libzip-dev"* ]] || fail "the offender is not named: $out"

mkdir "$work/by-hand"
touch "$work/by-hand/libmine.so"
printf 'MINE_LIBRARY:FILEPATH=%s\n' "$work/by-hand/libmine.so" >"$work/by-hand/CMakeCache.txt"
out=$(bash "$check" "$work/by-hand" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "a file of no package passed (exit $rc): $out"
[[ "$out" == *"libmine.so (MINE_LIBRARY"*"no Debian package"* ]] || fail "the hand-installed file is not named: $out"

[ $failures -eq 0 ] && echo "check-packages: all cases passed"
[ $failures -eq 0 ]
