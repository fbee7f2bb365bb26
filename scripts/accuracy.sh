#!/usr/bin/env bash
# The accuracy benchmark (not part of the tests): generated drawings (seeded) of Latin,
# Japanese, dimension, turned and vertical lettering in CAD stroke fonts and a TrueType
# face, 2.5 to 10 units high at 1 to 4 pixels a unit, each captured through the whole road
# under Wine (the stand-in CAD, VORLIX's capture, the Tesseract engine, VORLIX's reader)
# and every row matched to the drawing's truth. Prints the table per class of text; the
# crops of the worst lines go to build/accuracy/worst/.
#
#   VORLIX_ACCURACY_SEED      the drawings' seed (default 20251115)
#   VORLIX_ACCURACY_PER_CLASS drawings per class and kind of font (default 1; 12 lines each)
#   VORLIX_ACCURACY_MIN_CONFIDENCE  the engine's MinConfidence (default: the engine's own)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
win=$root/build/win
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
vorlix_win_build VORLIX vorlix-tesseract standin-cad vorlix-drive

acc=$root/build/accuracy
drawings=$acc/drawings results=$acc/results folder=$acc/vorlix bench=$acc/bench
rm -rf "$drawings" "$results"
mkdir -p "$folder" "$results"
/usr/bin/python3 "$root/tools/accuracy/make_drawings.py" "$drawings" \
    --seed "${VORLIX_ACCURACY_SEED:-20251115}" --per-class "${VORLIX_ACCURACY_PER_CLASS:-1}"

progid=StandIn.Accuracy
cp "$win/VORLIX.exe" "$win/vorlix-tesseract.exe" "$folder/"
printf '[TargetCAD]\r\nProgID=%s\r\nName=Accuracy\r\n[OCR]\r\nProgram=vorlix-tesseract.exe\r\n' "$progid" \
    > "$folder/VORLIX.ini"
rm -f "$folder/vorlix-tesseract.ini"
if [ -n "${VORLIX_ACCURACY_MIN_CONFIDENCE:-}" ]; then
    printf '[Tesseract]\r\nMinConfidence=%s\r\n' "$VORLIX_ACCURACY_MIN_CONFIDENCE" > "$folder/vorlix-tesseract.ini"
fi

vorlix_bench_enter "$bench" >/dev/null
start=$(date +%s)
timeout -k 10 3600 wine "$win/vorlix-drive.exe" --folder "$(winepath -w "$folder")" --progid "$progid" \
    --out "$(winepath -w "$results")" --jobs "$(winepath -w "$drawings/jobs.txt")" \
    >"$acc/drive.log" 2>&1 || echo "vorlix-drive: some captures failed (see $acc/drive.log)"
echo "Captured $(grep -c $'\tread' "$acc/drive.log" || true) drawings in $(( $(date +%s) - start )) s."
echo
/usr/bin/python3 "$root/tools/accuracy/score.py" "$drawings" "$results" "$acc/worst"
echo
echo "Worst lines: $acc/worst/ (worst.txt and crops of the captured images)"
