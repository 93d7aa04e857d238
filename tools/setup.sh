#!/usr/bin/env bash
# Sets Quarnex up on a Debian machine.
#   tools/setup.sh run    build everything and open the bundled demo disc
#   tools/setup.sh test   build with the sanitizers and run every test
# QUARNEX_JOBS caps the parallel jobs (all cores otherwise).
# Missing Debian packages are installed when run as root; otherwise the
# exact apt-get line is printed and nothing else is done.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 run|test" >&2
  exit 2
}
[ $# -eq 1 ] || usage
mode=$1
case "$mode" in run|test) ;; -h|--help) echo "usage: $0 run|test"; exit 0 ;; *) usage ;; esac

missing=()
while read -r pkg || [ -n "$pkg" ]; do
  case "$pkg" in ''|'#'*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < tools/debian-packages.txt

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Quarnex needs these Debian packages first:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=${QUARNEX_JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ "$mode" = run ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEX_TESTS=OFF
  cmake --build build/release -j "$jobs"
  exec build/release/src/shell/qt/quarnex build/release/demo-disc
else
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARNEX_SANITIZE=ON
  cmake --build build/asan -j "$jobs"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
fi
