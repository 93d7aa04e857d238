#!/bin/bash
# install_test.sh STEP BUILD_DIR: installs the build into a fresh temporary
# prefix and checks one part of the installed tree. Exit 77 = skipped.
set -u
step=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnex-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

case $step in
layout)
  for p in bin/quarnex-cli bin/mkindex bin/desklink libexec/quarnex/pictconv; do
    [ -x "$prefix/$p" ] || fail "$p is not installed"
  done
  [ -d "$prefix/share/quarnex/demo-disc/00INDEX" ] || fail "no demo disc in share/quarnex"
  # An installed program finds its companions in the install tree, never by
  # a path into the build that made it.
  built=$(cd "$build" && pwd)
  for p in "$prefix"/bin/* "$prefix"/libexec/quarnex/*; do
    for companion in src/pictconv/pictconv src/mkindex/mkindex src/viewers/qt/quarnex-sound.so; do
      ! grep -qF "$built/$companion" "$p" || fail "$p holds the build-tree path $built/$companion"
    done
  done
  # quarnex loads Qt Multimedia from its sound module when a sound first
  # plays, never at start.
  if [ -x "$prefix/bin/quarnex" ]; then
    libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
    module=$prefix/${libdir:-lib}/quarnex/quarnex-sound.so
    [ -f "$module" ] || fail "no sound module $module"
    if command -v readelf >/dev/null; then
      ! readelf -d "$prefix/bin/quarnex" | grep -q 'NEEDED.*Multimedia' || fail "bin/quarnex links Qt Multimedia"
      readelf -d "$module" | grep -q 'NEEDED.*Multimedia' || fail "the sound module does not link Qt Multimedia"
    fi
  fi
  out=$("$prefix/bin/quarnex-cli" --disc "$prefix/share/quarnex/demo-disc" info) || fail "quarnex-cli info: $out"
  grep -q '^files: [1-9]' <<<"$out" || fail "quarnex-cli info: $out"
  cats=$("$prefix/bin/quarnex-cli" --disc "$prefix/share/quarnex/demo-disc" categories) || fail "categories"
  [ -n "$cats" ] || fail "no categories"
  # Every program answers --version and --help, also without a display
  # (the xcb platform with no DISPLAY aborts any program that opens one).
  version=$(sed -n 's/^project(Quarnex VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
  for p in bin/quarnex bin/quarnex-cli bin/mkindex bin/desklink libexec/quarnex/pictconv; do
    [ -x "$prefix/$p" ] || { [ "$p" = bin/quarnex ] && continue; fail "$p missing"; }
    v=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/$p" --version) || fail "$p --version"
    grep -q "$(basename "$p").*$version" <<<"$v" || fail "$p --version says: $v"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/$p" --help >"$work/help" || fail "$p --help"
    [ -s "$work/help" ] || fail "$p --help printed nothing"
  done
  # desklink against the installed layout: its menu entry starts bin/quarnex.
  mkdir -p "$work/win" "$work/data" "$work/config"
  WINDIR=$work/win XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config "$prefix/bin/desklink" || fail "desklink"
  entry=$(ls "$work"/data/applications/quarnex-*.desktop 2>/dev/null | head -1)
  [ -n "$entry" ] || fail "desklink wrote no menu entry"
  # A build without the desktop program (-DQUARNEX_GUI=OFF) installs no bin/quarnex to point at.
  if [ -x "$prefix/bin/quarnex" ]; then
    grep -q "^Exec=.*$prefix/bin/" "$entry" || fail "desklink's entry does not start the installed program: $(grep ^Exec "$entry")"
  fi
  ;;
desktop)
  command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed"
  f=$(ls "$prefix"/share/applications/*.desktop) || fail "no desktop file"
  desktop-file-validate "$f" || fail "desktop-file-validate $f"
  icon=$(sed -n 's/^Icon=//p' "$f")
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon in hicolor"
  ;;
metainfo)
  command -v appstreamcli >/dev/null || skip "appstreamcli is not installed"
  f=$(ls "$prefix"/share/metainfo/*.metainfo.xml) || fail "no metainfo file"
  appstreamcli validate --no-net --explain "$f" || fail "appstreamcli validate $f"
  ;;
man)
  command -v man >/dev/null || skip "man is not installed"
  n=0
  for p in quarnex quarnex-cli mkindex pictconv desklink; do
    page=$prefix/share/man/man1/$p.1.gz
    [ -f "$page" ] || fail "no compressed man page for $p"
    [ -e "$prefix/share/man/man1/$p.1" ] && fail "an uncompressed man page for $p besides the compressed one"
    gzip -t "$page" || fail "$page is no gzip file"
    MANWIDTH=80 man --warnings -l "$page" >"$work/page" 2>"$work/warn" || fail "man -l $page"
    [ -s "$work/warn" ] && { cat "$work/warn"; fail "man -l $page warns"; }
    grep -q "$p" "$work/page" || fail "man -l $page shows no name"
    n=$((n + 1))
  done
  [ $n = 5 ] || fail "$n pages"
  ;;
package)
  command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/pkg/*.deb) || fail "no package"
  dpkg-deb --info "$deb" >"$work/info" || fail "dpkg-deb --info"
  cat "$work/info"
  grep -q 'Depends:.*libzip' "$work/info" || fail "the package does not depend on libzip"
  dpkg-deb --contents "$deb" >"$work/contents" || fail "dpkg-deb --contents"
  grep './usr/bin/quarnex-cli$' "$work/contents" >/dev/null || fail "no quarnex-cli in the package"
  grep './usr/share/doc/quarnex/copyright$' "$work/contents" >/dev/null || fail "no copyright file in the package"
  grep './usr/share/man/man1/quarnex-cli.1.gz$' "$work/contents" >/dev/null || fail "no compressed man page in the package"
  if grep './usr/share/man/man1/.*\.1$' "$work/contents"; then fail "uncompressed man pages in the package"; fi
  ;;
*) fail "unknown step $step" ;;
esac
echo "ok: $step"
