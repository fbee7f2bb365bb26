#!/usr/bin/env bash
# Configures and builds the native tree (sanitizers on) and the Windows tree.
#   build.sh [native|windows|all]   (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
what=${1:-all}
jobs=$(nproc)
if [ "$what" = all ] || [ "$what" = native ]; then
    cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DVORLIX_SANITIZE=ON -DVORLIX_WERROR=ON >/dev/null
    cmake --build "$root/build/native" -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = windows ]; then
    vorlix_win_build
fi
