#!/usr/bin/env bash
# tools/check-packages.sh [--list FILE] BUILD_DIR...
#
# Checks that everything the configure step of each build folder found (the
# CMake package folders, the pkg-config libraries, the programs and
# libraries found by path) comes from a Debian package that
# tools/debian-packages.txt installs, directly or as one of its
# dependencies. A part that is on this machine only because someone
# installed it by hand (or from outside Debian) is named, and the check
# fails: a fresh machine set up from the list would miss it.
#
# Exit status: 0 all found parts are covered, 1 some are not (each named on
# stderr), 2 the check cannot run here (no dpkg or apt package lists, or a
# folder that was never configured).
set -euo pipefail

usage() {
  echo "usage: $0 [--list FILE] BUILD_DIR..." >&2
  exit 2
}

list="$(cd "$(dirname "$0")" && pwd)/debian-packages.txt"
dirs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --list) [ $# -ge 2 ] || usage; list=$2; shift 2 ;;
    -h|--help) echo "usage: $0 [--list FILE] BUILD_DIR..."; exit 0 ;;
    -*) usage ;;
    *) dirs+=("$1"); shift ;;
  esac
done
[ ${#dirs[@]} -gt 0 ] || usage
[ -f "$list" ] || { echo "check-packages: no package list $list" >&2; exit 2; }
for tool in dpkg-query apt-cache; do
  command -v "$tool" >/dev/null || { echo "check-packages: $tool is missing: not a Debian machine" >&2; exit 2; }
done

mapfile -t listed < <(sed 's/#.*//; s/[[:space:]]//g; /^$/d' "$list")
[ ${#listed[@]} -gt 0 ] || { echo "check-packages: $list names no package" >&2; exit 2; }

# The list and everything it pulls in (recommendations are not installed by
# tools/setup.sh, so they do not count). An alternative of a dependency
# ("a | b") counts either way.
if ! deps=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances "${listed[@]}" 2>/dev/null); then
  echo "check-packages: apt-cache knows not every package of $list; run 'apt-get update' first" >&2
  exit 2
fi
declare -A covered=()
while IFS= read -r name; do
  covered[${name%%:*}]=1
done < <(printf '%s\n' "$deps" | grep -v '^[[:space:]]' | tr -d '<>')

# Looked for by CMake's FindOpenGL, which Qt's Gui package runs: it takes
# every flavour of OpenGL that happens to be installed, and Qt links none of these.
optional_finds=(OPENGL_egl_LIBRARY OPENGL_glu_LIBRARY OPENGL_gles2_LIBRARY OPENGL_gles3_LIBRARY)
# The helpers CMake picks beside a compiler: the LLVM ones when they are
# installed, else binutils' (which every compiler pulls in); the build works
# with either. The compilers and the build tool themselves are checked.
optional_finds+=(CMAKE_AR CMAKE_RANLIB CMAKE_NM CMAKE_OBJCOPY CMAKE_OBJDUMP CMAKE_READELF CMAKE_STRIP CMAKE_ADDR2LINE
  CMAKE_DLLTOOL CMAKE_LINKER CMAKE_C_COMPILER_AR CMAKE_C_COMPILER_RANLIB CMAKE_CXX_COMPILER_AR CMAKE_CXX_COMPILER_RANLIB)

# What a configure step found, from its cache: "path<TAB>cache entry".
found_parts() {
  local cache=$1/CMakeCache.txt name type value
  while IFS= read -r line; do
    name=${line%%:*}
    type=${line#*:}
    type=${type%%=*}
    value=${line#*=}
    case "$value" in /*) ;; *) continue ;; esac
    case "$value" in *-NOTFOUND) continue ;; esac
    if [ "$type" = PATH ]; then
      # A package found by its CMake config: the config file in the folder
      # (the folder itself may be shared by several packages).
      [[ "$name" == *_DIR && "$value" == */cmake/* ]] || continue
      local package=${name%_DIR} lower config
      lower=$(printf '%s' "$package" | tr '[:upper:]' '[:lower:]')
      for config in "$value/${package}Config.cmake" "$value/${lower}-config.cmake"; do
        if [ -f "$config" ]; then
          value=$config
          break
        fi
      done
    fi
    [[ " ${optional_finds[*]} " == *" $name "* ]] && continue
    [ -e "$value" ] && printf '%s\t%s\n' "$value" "$name"
  done < <(grep -E '^[A-Za-z0-9_.+-]+:(PATH|FILEPATH)=' "$cache")
}

# The Debian packages that hold a path (also through links and the merged
# /usr), one per line; nothing when no package does.
owners_of() {
  local path=$1 real
  local candidates=("$path")
  real=$(realpath -e "$path" 2>/dev/null || true)
  [ -n "$real" ] && [ "$real" != "$path" ] && candidates+=("$real")
  for p in "${candidates[@]}"; do
    case "$p" in /usr/lib/*|/usr/bin/*|/usr/sbin/*) candidates+=("${p#/usr}") ;; esac
  done
  local c out
  for c in "${candidates[@]}"; do
    out=$(dpkg-query -S "$c" 2>/dev/null | grep -v '^diversion' | sed 's/: \/.*//; s/, /\n/g; s/:[a-z0-9]*$//' |
      sed 's/:[a-z0-9]*$//' | sort -u || true)
    if [ -n "$out" ]; then
      printf '%s\n' "$out"
      return
    fi
  done
}

checked=0
problems=0
for dir in "${dirs[@]}"; do
  [ -f "$dir/CMakeCache.txt" ] || { echo "check-packages: $dir is not a configured build folder" >&2; exit 2; }
  while IFS=$'\t' read -r path entry; do
    checked=$((checked + 1))
    owners=$(owners_of "$path")
    if [ -z "$owners" ]; then
      echo "check-packages: $path ($entry, found in $dir) belongs to no Debian package: installed by hand?" >&2
      problems=$((problems + 1))
      continue
    fi
    ok=0
    for o in $owners; do
      [ -n "${covered[$o]:-}" ] && ok=1
    done
    if [ $ok -eq 0 ]; then
      echo "check-packages: $path ($entry, found in $dir) comes from $(echo $owners)," \
        "which $(basename "$list") does not install" >&2
      problems=$((problems + 1))
    fi
  done < <(found_parts "$dir" | sort -u)
done

echo "check-packages: $checked parts found by the configure step, $problems not installed by $(basename "$list")"
[ $problems -eq 0 ] || exit 1
