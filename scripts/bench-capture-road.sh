#!/usr/bin/env bash
# The capture road under Wine, stage by stage, in a Wine bench of its own with a screen large
# enough for a 1920 x 1080 region. Builds the Windows tree's programs it needs.
#   bench-capture-road.sh OUTPUT.tsv [RUNS]
set -euo pipefail
out=${1:?usage: bench-capture-road.sh OUTPUT.tsv [RUNS]}
runs=${2:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
win=$root/build/win
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
vorlix_win_build capture_road_win standin-cad standin-ocr
bench=$win/winebench-road
VORLIX_XVFB_SCREEN=2560x1600x24 vorlix_bench_enter "$bench" >/dev/null
# Wine sees the Linux file system as drive Z:.
timeout -k 5 300 wine "$win/capture_road_win.exe" "Z:$root/tests/data/cad/sample.dxf" "$runs" >"$out"
cat "$out"
