#!/usr/bin/env bash
# Configures and builds the native tree (sanitizers on) and the Windows tree.
#   build.sh [native|windows|all]   (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
jobs=$(nproc)
if [ "$what" = all ] || [ "$what" = native ]; then
    cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DVORLIX_SANITIZE=ON -DVORLIX_WERROR=ON >/dev/null
    cmake --build "$root/build/native" -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = windows ]; then
    # Tesseract and Leptonica for Windows, built once per build tree.
    "$root/scripts/build-ocr-libs.sh" "$root/build/ocrlibs-win"
    cmake -S "$root" -B "$root/build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVORLIX_WERROR=ON \
        -DVORLIX_OCRLIBS_PREFIX="$root/build/ocrlibs-win" >/dev/null
    cmake --build "$root/build/win" -j "$jobs"
fi
