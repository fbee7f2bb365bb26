#!/usr/bin/env bash
# Installs what is needed, builds the Windows programs and runs VORLIX under Wine beside the
# stand-in CAD application and the Tesseract OCR engine (vorlix-tesseract.exe with tessdata\
# beside it), in a scratch folder build/demo/ (all work files land there). The stand-in
# shows tests/data/cad/stroke_sample.dxf: lettering drawn with CAD stroke fonts, Latin and
# Japanese, turned and vertical, with dimensions.
#
# With a display (DISPLAY set) the windows appear on it: press "切り取り" in VORLIX, pick the
# top-left and the bottom-right corner of a region in the stand-in CAD, look at the rows,
# press "TEXT 挿入". The demo ends when VORLIX is closed.
#
# Without one, the demo does the job itself on a private Xvfb: it picks the whole drawing,
# captures, steps through a few rows and inserts; screenshots of each stage and copies of
# the work files go to build/demo/stages/sample/, and the table it got is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" windows

demo=$root/build/demo
bench=$demo/bench
win=$root/build/win
mkdir -p "$demo"
cp "$win/VORLIX.exe" "$win/vorlix-tesseract.exe" "$demo/"
# The engine's models beside it, as a user has them; nothing else of Tesseract is needed.
mkdir -p "$demo/tessdata"
for lang in eng jpn jpn_vert; do
    cp /usr/share/tesseract-ocr/5/tessdata/$lang.traineddata "$demo/tessdata/"
done
# The engine is chosen in VORLIX.ini; the files of the default OCR program are not needed.
# Earlier demos left empty stand-ins for them: they go.
for f in SnippingToolOcrText.exe SnippingToolOcr.dll oneocr.dll onnxruntime.dll oneocr.onemodel; do
    [ -f "$demo/$f" ] && [ ! -s "$demo/$f" ] && rm -f "$demo/$f"
done
rm -f "$demo/SnippingToolOcrText.exe"
# A first run points VORLIX at the stand-in CAD; later runs keep what the user chose.
[ -f "$demo/TargetCAD_APIVersion.txt" ] || cp "$root/tools/demo/TargetCAD_APIVersion.txt" "$demo/"
if [ ! -f "$demo/VORLIX.ini" ]; then
    printf '[TargetCAD]\r\nProgID=StandIn.CadApplication\r\nName=%s\r\n' \
        "$(printf 'スタンドイン CAD (デモ)' | iconv -f UTF-8 -t CP932)" > "$demo/VORLIX.ini"
fi
if ! grep -q '^\[OCR\]' "$demo/VORLIX.ini"; then
    printf '[OCR]\r\nProgram=vorlix-tesseract.exe\r\n' >> "$demo/VORLIX.ini"
fi

if [ -n "${DISPLAY:-}" ]; then export VORLIX_USE_DISPLAY=1; fi
"$root/scripts/winebench.sh" start "$bench"
trap '"$root/scripts/winebench.sh" stop "$bench" >/dev/null' EXIT
# shellcheck disable=SC1091
source "$bench/env"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

progid=StandIn.CadApplication
drawing=$(winepath -w "$root/tests/data/cad/stroke_sample.dxf")
# A 960 x 640 view of 150 units around the middle of the 200 x 140 sheet (4.3 pixels a unit).
view=(--size 960,640 --view 100,70,150)

if [ "${VORLIX_USE_DISPLAY:-0}" = 1 ]; then
    wine "$win/standin-cad.exe" --register "$progid" >/dev/null 2>&1 || true
    wine "$win/standin-cad.exe" --progid "$progid" --drawing "$drawing" "${view[@]}" >"$demo/standin-cad.log" 2>&1 &
    cad_pid=$!
    (cd "$demo" && wine ./VORLIX.exe) >"$demo/vorlix.log" 2>&1 || true
    kill "$cad_pid" 2>/dev/null || true
    exit 0
fi

# Headless: the driver starts the stand-in with picks around the whole sheet, then VORLIX.
stages=$demo/stages
rm -rf "$stages"
mkdir -p "$stages"
printf 'sample\t--drawing "%s" %s --picks "-4,144;204,-4"\n' "$drawing" "${view[*]}" > "$stages/jobs.txt"
echo "Running the job on display $DISPLAY (work folder $demo) ..."
rc=0
timeout -k 10 600 wine "$win/vorlix-drive.exe" --folder "$(winepath -w "$demo")" --progid "$progid" \
    --out "$(winepath -w "$stages")" --jobs "$(winepath -w "$stages/jobs.txt")" --steps 3 --insert --shots \
    >"$demo/drive.log" 2>&1 || rc=$?
cat "$demo/drive.log"
out=$stages/sample
if [ -f "$out/table.txt" ]; then
    echo
    echo "The table VORLIX read (text, height, angle, X, Y):"
    tr -d '\r' < "$out/table.txt" | awk -F'\t' 'NR > 1 && NF >= 6 {
        gsub(/^ +| +$/, "", $3); gsub(/^ +| +$/, "", $4); gsub(/^ +| +$/, "", $5); gsub(/^ +| +$/, "", $6)
        printf "%3d  %-24s h %5s  a %5s  (%s, %s)\n", NR - 1, $2, $3, $4, $5, $6 }'
    echo
    echo "Stage times:"; sed 's/^/  /' "$out/times.txt"
fi
echo
echo "Work files in $demo: $(cd "$demo" && ls source.png result.txt VORLIX.tsv temp.dxf vorlix-tesseract.log 2>/dev/null | tr '\n' ' ')"
[ ! -f "$demo/vorlix-tesseract.log" ] || echo "The engine failed: $(head -1 "$demo/vorlix-tesseract.log")"
echo "Screenshots of each stage in $out: $(cd "$out" 2>/dev/null && ls ./*.png 2>/dev/null | tr '\n' ' ')"
exit "$rc"
