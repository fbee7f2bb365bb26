#!/usr/bin/env bash
# Builds Leptonica and Tesseract as static libraries for Windows (mingw-w64, the project's
# toolchain) from Debian's source packages, the same versions as the native
# libtesseract-dev. Built once per build tree: a stamp holds the versions, and a later run
# with the same versions does nothing.
#   build-ocr-libs.sh [prefix]   (default build/ocrlibs-win)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build/ocrlibs-win}
work=$prefix.work
toolchain=$root/cmake/mingw-w64-x86_64.cmake

source_version() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}
lept_version=$(source_version leptonlib)
tess_version=$(source_version tesseract)
if [ -z "$lept_version" ] || [ -z "$tess_version" ]; then
    echo "build-ocr-libs: no source package of leptonlib or tesseract (is the deb-src entry there? run scripts/deps.sh)" >&2
    exit 1
fi
# The stamp also covers this script: changed options rebuild.
stamp="leptonlib $lept_version, tesseract $tess_version, script $(sha256sum "$0" | cut -c1-16)"
if [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$stamp" ]; then
    exit 0
fi

echo "build-ocr-libs: building $stamp for Windows (takes 10 to 20 minutes)"
rm -rf "$work" "$prefix"
mkdir -p "$work"
(cd "$work" && apt-get source -qq "leptonlib=$lept_version" "tesseract=$tess_version" >/dev/null 2>&1) || {
    echo "build-ocr-libs: apt-get source failed" >&2
    exit 1
}
lept_src=$(find "$work" -maxdepth 1 -type d -name 'leptonlib-*' | head -1)
tess_src=$(find "$work" -maxdepth 1 -type d -name 'tesseract-*' | head -1)
jobs=$(nproc)

# Pixels are handed to Leptonica from memory: no image-format library is needed.
cmake -S "$lept_src" -B "$work/lept-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DSW_BUILD=OFF -DBUILD_PROG=OFF \
    -DENABLE_ZLIB=OFF -DENABLE_PNG=OFF -DENABLE_GIF=OFF -DENABLE_JPEG=OFF -DENABLE_TIFF=OFF \
    -DENABLE_WEBP=OFF -DENABLE_OPENJPEG=OFF >"$work/lept-configure.log" 2>&1 ||
    { tail -30 "$work/lept-configure.log" >&2; exit 1; }
nice cmake --build "$work/lept-build" -j "$jobs" >"$work/lept-build.log" 2>&1 ||
    { tail -30 "$work/lept-build.log" >&2; exit 1; }
cmake --install "$work/lept-build" >/dev/null

# COMPILER_SUPPORTS_MARCH_NATIVE=OFF: the exe must run on any x86-64 processor; Tesseract
# still chooses its AVX/FMA/SSE paths at run time. Its link interface names Ws2_32, which
# the case-sensitive mingw library folder only has as libws2_32.a: the project links it.
cmake -S "$tess_src" -B "$work/tess-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/x86_64-w64-mingw32" \
    -DLeptonica_DIR="$prefix/lib/cmake/leptonica" \
    -DBUILD_SHARED_LIBS=OFF -DSW_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF -DDISABLE_ARCHIVE=ON \
    -DDISABLE_CURL=ON -DOPENMP_BUILD=OFF -DGRAPHICS_DISABLED=ON -DDISABLED_LEGACY_ENGINE=ON \
    -DDISABLE_TIFF=ON -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF -DBUILD_TESTS=OFF \
    >"$work/tess-configure.log" 2>&1 || { tail -30 "$work/tess-configure.log" >&2; exit 1; }
nice cmake --build "$work/tess-build" -j "$jobs" --target libtesseract >"$work/tess-build.log" 2>&1 ||
    { tail -30 "$work/tess-build.log" >&2; exit 1; }
cmake --install "$work/tess-build" >/dev/null 2>&1 || {
    # The install step also wants the command-line program, which is not built: copy what
    # the project needs by hand.
    mkdir -p "$prefix/lib" "$prefix/include/tesseract"
    find "$work/tess-build" -maxdepth 1 -name 'libtesseract*.a' -exec cp {} "$prefix/lib/" \;
    cp "$tess_src"/include/tesseract/*.h "$prefix/include/tesseract/"
    cp "$work/tess-build"/include/tesseract/*.h "$prefix/include/tesseract/" 2>/dev/null || true
}
echo "$stamp" >"$prefix/stamp"
rm -rf "$work"
echo "build-ocr-libs: done, in $prefix"
