#!/usr/bin/env bash
# Builds the Debian packages in build-release: vuvavir_<version>_<arch>.deb, the program, and
# libdunmarl-dev_<version>_<arch>.deb, the library for building against it; then checks both with
# lintian when it is installed. Arguments are passed on to cmake when configuring.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-release
tools/install-deps.sh
# The compiler and linker flags of Debian's own packages, with every hardening feature; without
# debugging information or compiler identification, which nothing strips from the static
# library, and no debug package is made.
flags=()
if command -v dpkg-buildflags >/dev/null; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g \
         DEB_CFLAGS_MAINT_APPEND=-fno-ident DEB_CXXFLAGS_MAINT_APPEND=-fno-ident
  flags+=("-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
          "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
          "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
          "-DCMAKE_SHARED_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DVUVAVIR_BUILD_TESTS=OFF -DVUVAVIR_BUILD_BENCH=OFF "${flags[@]}" "$@"
cmake --build "$build"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$build"/*.deb
fi
ls "$build"/*.deb
