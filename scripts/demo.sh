#!/usr/bin/env bash
# Installs what is needed, builds the Windows programs and runs VORLIX under Wine beside the
# stand-in CAD application, in a scratch folder build/demo/ (all work files land there).
#
# With a display (DISPLAY set) the windows appear on it and the demo ends when VORLIX is
# closed. Without one it runs on a private Xvfb, writes build/demo/screenshot.png and ends
# after VORLIX_DEMO_SECONDS (default 20) or when VORLIX is closed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" windows

demo=$root/build/demo
bench=$demo/bench
mkdir -p "$demo"
cp "$root/build/win/VORLIX.exe" "$demo/"
# The stand-in OCR program in place of the real one; the engine files are only looked for.
cp "$root/build/win/SnippingToolOcrText.exe" "$demo/"
for f in SnippingToolOcr.dll oneocr.dll onnxruntime.dll oneocr.onemodel; do
    [ -f "$demo/$f" ] || : > "$demo/$f"
done
# A first run points VORLIX at the stand-in CAD; later runs keep what the user chose.
[ -f "$demo/TargetCAD_APIVersion.txt" ] || cp "$root/tools/demo/TargetCAD_APIVersion.txt" "$demo/"
if [ ! -f "$demo/VORLIX.ini" ]; then
    printf '[TargetCAD]\r\nProgID=StandIn.CadApplication\r\nName=%s\r\n' \
        "$(printf 'スタンドイン CAD (デモ)' | iconv -f UTF-8 -t CP932)" > "$demo/VORLIX.ini"
fi

if [ -n "${DISPLAY:-}" ]; then export VORLIX_USE_DISPLAY=1; fi
"$root/scripts/winebench.sh" start "$bench"
trap '"$root/scripts/winebench.sh" stop "$bench" >/dev/null' EXIT
# shellcheck disable=SC1091
source "$bench/env"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

progid=StandIn.CadApplication
cad_pid=""
if [ -f "$root/build/win/standin-cad.exe" ]; then
    wine "$root/build/win/standin-cad.exe" --register "$progid" >/dev/null 2>&1 || true
    wine "$root/build/win/standin-cad.exe" --progid "$progid" \
        --drawing "$(winepath -w "$root/tests/data/cad/sample.dxf")" >"$demo/standin-cad.log" 2>&1 &
    cad_pid=$!
    sleep 2
fi

(cd "$demo" && wine ./VORLIX.exe) >"$demo/vorlix.log" 2>&1 &
app_pid=$!
echo "VORLIX is running under Wine on display $DISPLAY (work folder $demo)."

if [ "${VORLIX_USE_DISPLAY:-0}" = 1 ]; then
    wait "$app_pid" || true
else
    sleep 5
    import -window root "$demo/screenshot.png" && echo "Screenshot: $demo/screenshot.png"
    for _ in $(seq "${VORLIX_DEMO_SECONDS:-20}"); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 1
    done
fi
[ -n "$cad_pid" ] && kill "$cad_pid" 2>/dev/null || true
