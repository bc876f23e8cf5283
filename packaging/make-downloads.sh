#!/usr/bin/env bash
# Builds every download of repr into dist/, for a teacher who hands the tool to a class:
#
#   repr.html                  the browser edition in one file: open it from disk, or put it on any
#                              web site (a course page, a shared drive)
#   repr-VERSION-site.zip      the browser edition as a folder, for a static web host
#   repr-VERSION-win64.zip     repr.exe, repr-explore.exe and repr-practice.exe for 64-bit
#                              Windows, with their guide
#   repr_VERSION_ARCH.deb      the Debian/Ubuntu package (repr, repr-explore, repr-practice and
#                              their manual pages)
#   SHA256SUMS                 the checksums of the four, for `sha256sum -c SHA256SUMS`
#
#   packaging/make-downloads.sh
#
# Each download comes from its own build directory (build-package, build-windows, build-web), made
# or brought up to date here. Needs the packages of the three builds: cmake, ninja-build, g++,
# dpkg-dev, file, nlohmann-json3-dev; g++-mingw-w64-x86-64 and mandoc; emscripten, nodejs and npm.
# Installs nothing itself: CI (.ci/dist) installs what it misses first.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== the Debian package (build-package)"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DREPR_BUILD_TESTS=OFF \
  -DREPR_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j2
rm -f build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-package/CMakeCache.txt)

echo "== the Windows zip (build-windows)"
cmake --preset windows >/dev/null
rm -f build-windows/*.zip
cmake --build --preset windows --target package

echo "== the browser edition (build-web)"
(cd web && npm ci --no-audit --no-fund)
emcmake cmake -S . -B build-web -G Ninja >/dev/null
cmake --build build-web -j2

echo "== dist/"
rm -rf dist
mkdir dist
cp build-package/repr_"$version"_*.deb dist/
cp build-windows/repr-"$version"-win64.zip dist/
cp build-web/site/repr.html dist/
# The site's files at the top of the zip, as they are served.
(cd build-web/site && cmake -E tar cf "../../dist/repr-$version-site.zip" --format=zip -- *)
(cd dist && sha256sum -- * >SHA256SUMS)
ls -l dist
echo "downloads of repr $version in dist/"
