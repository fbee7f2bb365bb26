#!/usr/bin/env bash
# The capture road under Wine, stage by stage, in a Wine bench of its own with a screen large
# enough for a 1920 x 1080 region. Builds the Windows tree's programs it needs.
#   bench-capture-road.sh OUTPUT.tsv [RUNS]
set -euo pipefail
out=${1:?usage: bench-capture-road.sh OUTPUT.tsv [RUNS]}
runs=${2:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
win=$root/build/win
if [ ! -f "$win/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$win" --target capture_road_win standin-cad standin-ocr -j "$(nproc)"
bench=$win/winebench-road
trap '"$root/scripts/winebench.sh" stop "$bench" >/dev/null 2>&1 || true' EXIT
VORLIX_XVFB_SCREEN=2560x1600x24 "$root/scripts/winebench.sh" start "$bench" >/dev/null
# Wine sees the Linux file system as drive Z:.
VORLIX_TIMEOUT=300 "$root/scripts/wine-run.sh" "$bench" "$win/capture_road_win.exe" \
    "Z:$root/tests/data/cad/sample.dxf" "$runs" >"$out"
cat "$out"
