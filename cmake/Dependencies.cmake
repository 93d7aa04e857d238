# Everything the build takes from the system, found in one place so that a
# machine without a part says so when it configures, not halfway through the
# build. Each part names the Debian package that brings it (all of them are in
# tools/debian-packages.txt; tools/check-packages.sh checks that the list
# installs what is found here).
include(FeatureSummary)

# The desktop program, its views and their tests: every Qt part they use.
if(QUARNEX_GUI)
  set(quarnex_qt_components Core Gui Widgets Svg Multimedia)
  if(QUARNEX_TESTS)
    list(APPEND quarnex_qt_components Test)
  endif()
  string(JOIN " " qt_parts ${quarnex_qt_components})
  message(STATUS "Qt 6 (${qt_parts}): the desktop program (Debian: qt6-base-dev, qt6-svg-dev, "
    "qt6-multimedia-dev; -DQUARNEX_GUI=OFF builds the rest without Qt)")
  find_package(Qt6 6.4 REQUIRED COMPONENTS ${quarnex_qt_components})
  set_package_properties(Qt6 PROPERTIES TYPE REQUIRED URL "https://www.qt.io"
    PURPOSE "The desktop program quarnex (Debian: qt6-base-dev, qt6-svg-dev, qt6-multimedia-dev)")
endif()

# Libraries found through pkg-config, one line each (ZIP archives; further
# archive and image formats join them here).
find_package(PkgConfig REQUIRED)
set_package_properties(PkgConfig PROPERTIES TYPE REQUIRED PURPOSE "Finds the libraries below (Debian: pkg-config)")

function(quarnex_pkg_config prefix module purpose)
  # Said first, so that a failed check below names the package to install.
  message(STATUS "${module}: ${purpose}")
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  add_feature_info(${module} ${prefix}_FOUND "${purpose}")
endfunction()

quarnex_pkg_config(LIBZIP libzip "ZIP archives: UNZIP, mkindex, the demo disc (Debian: libzip-dev)")
quarnex_pkg_config(LIBARCHIVE libarchive "LZH, RAR, 7-Zip, CAB, TAR and gzip archives (Debian: libarchive-dev)")
quarnex_pkg_config(ZLIB zlib "gzip stream checks (Debian: zlib1g-dev)")

if(QUARNEX_TESTS)
  message(STATUS "GoogleTest: the tests (Debian: libgtest-dev, libgmock-dev; -DQUARNEX_TESTS=OFF builds without)")
  find_package(GTest REQUIRED)
  set_package_properties(GTest PROPERTIES TYPE REQUIRED PURPOSE "The tests (Debian: libgtest-dev, libgmock-dev)")
endif()
if(QUARNEX_BENCH)
  message(STATUS "Google Benchmark: the benchmarks (Debian: libbenchmark-dev)")
  find_package(benchmark REQUIRED)
  set_package_properties(benchmark PROPERTIES TYPE REQUIRED PURPOSE "The benchmarks (Debian: libbenchmark-dev)")
endif()
