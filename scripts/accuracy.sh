#!/usr/bin/env bash
# The accuracy benchmark (not part of the tests): seeded drawings made like real sheets,
# captured through the whole road under Wine (the stand-in CAD, VORLIX's capture, the
# Tesseract engine, VORLIX's reader), every row matched to the drawing's truth and the
# table printed per class of text, beside one plain `tesseract --psm 11` call on each
# capture and on its inverse. Crops of the worst lines go to DIR/worst/.
#
#   scripts/accuracy.sh            make the drawings, capture them under Wine, score
#   scripts/accuracy.sh --replay [FROM_DIR]
#                                  read the saved captures again with the NATIVE engine
#                                  (seconds, no Wine) and score that; FROM_DIR: another
#                                  run's DIR to take drawings/ and captures/ from (left
#                                  unchanged), the readings still going to DIR
#   scripts/accuracy.sh --replay-wine [FROM_DIR]
#                                  the same with the Windows engine under Wine (a minute or
#                                  so): Debian's Tesseract and the one built for Windows read
#                                  a few lines in a hundred differently, so this is the replay
#                                  that answers as the whole road does
#
# DIR (VORLIX_ACCURACY_DIR, default build/accuracy) holds drawings/ (the DXF files,
# truth.json, jobs.txt), captures/NAME/ (source.png and geometry.txt, "UPP,OX,OY", plus
# what the Wine run kept: result.txt, table.txt, times.txt, log.txt, VORLIX.tsv) and the
# readings engine/, plain/ and plain-inverse/. Captures made another way only need
# captures/NAME/source.png and geometry.txt beside a drawings/truth.json that names them
# (see tools/accuracy/replay.py).
#
#   VORLIX_ACCURACY_SEED      the drawings' seed, or several ("20251115 2 3") scored as one
#                             (default 20251115)
#   VORLIX_ACCURACY_SHEETS    sheets per seed (default 4, about 45 lines each; every fourth
#                             is 1920 x 1080, every third from the second on is white)
#   VORLIX_ACCURACY_WORDS     the words of the drawings: "drawings" (their own words, the
#                             default) or "everyday" (Japanese and English words no drawing
#                             uses, to show that the engine's knowledge of drawings' words
#                             does not misread others)
#   VORLIX_ACCURACY_MIN_CONFIDENCE  the engine's MinConfidence (default: the engine's own)
#   VORLIX_REPLAY_BUILD       the native Release tree of the replay (default build/native-rel,
#                             configured without sanitizers when missing)
#   VORLIX_REPLAY_JOBS        captures read at once by the replay (default: the cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=false wine_replay=false
acc=${VORLIX_ACCURACY_DIR:-$root/build/accuracy}
from=$acc
case "${1:-}" in
    --replay) replay=true; from=${2:-$acc} ;;
    --replay-wine) replay=true; wine_replay=true; from=${2:-$acc} ;;
    "") ;;
    *) echo "usage: scripts/accuracy.sh [--replay [FROM_DIR] | --replay-wine [FROM_DIR]]" >&2; exit 2 ;;
esac
drawings=$from/drawings captures=$from/captures
tessdata=/usr/share/tesseract-ocr/5/tessdata
engine_ini() {
    printf '[Tesseract]\r\n'
    if [ -n "$1" ]; then printf 'TessdataDir=%s\r\n' "$1"; fi
    if [ -n "${VORLIX_ACCURACY_MIN_CONFIDENCE:-}" ]; then
        printf 'MinConfidence=%s\r\n' "$VORLIX_ACCURACY_MIN_CONFIDENCE"
    fi
}

# The native tools: the engine and the reader, Release, no sanitizers (they would slow the
# engine many times over).
native=${VORLIX_REPLAY_BUILD:-$root/build/native-rel}
# Runs started together (one per seed set) build the same trees: one builds at a time, the
# others then find nothing to do. (Two at once broke a library being written.)
mkdir -p "$root/build"
exec 9>"$root/build/.accuracy-build.lock"
flock 9
if [ ! -f "$native/build.ninja" ]; then
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLIX_SANITIZE=OFF \
        -DVORLIX_WERROR=ON >/dev/null
fi
nice cmake --build "$native" --target vorlix-tesseract vorlix-cli
cli=$native/vorlix-cli
# Debian's Tesseract is built with OpenMP, the Windows one without: one thread per call makes
# native times stand in for the exe's, and the engine runs its own workers.
export OMP_THREAD_LIMIT=1
if $wine_replay; then
    # shellcheck source=scripts/lib.sh
    source "$root/scripts/lib.sh"
    vorlix_win_build vorlix-tesseract
fi
if $replay; then flock -u 9; fi

if ! $replay; then
    "$root/scripts/deps.sh"
    win=$root/build/win
    # shellcheck source=scripts/lib.sh
    source "$root/scripts/lib.sh"
    vorlix_win_build VORLIX vorlix-tesseract standin-cad vorlix-drive
    flock -u 9
    folder=$acc/vorlix bench=$acc/bench
    rm -rf "$drawings" "$captures" "$acc/engine" "$acc/plain" "$acc/plain-inverse"
    mkdir -p "$folder" "$captures"
    read -ra seeds <<< "${VORLIX_ACCURACY_SEED:-20251115}"
    /usr/bin/python3 "$root/tools/accuracy/make_drawings.py" "$drawings" \
        --seed "${seeds[@]}" --sheets "${VORLIX_ACCURACY_SHEETS:-4}" --words "${VORLIX_ACCURACY_WORDS:-drawings}"

    # The program folder as a user fills it: the exes and tessdata\ with the three models.
    progid=StandIn.Accuracy
    cp "$win/VORLIX.exe" "$win/vorlix-tesseract.exe" "$folder/"
    mkdir -p "$folder/tessdata"
    cp "$tessdata/eng.traineddata" "$tessdata/jpn.traineddata" "$tessdata/jpn_vert.traineddata" "$folder/tessdata/"
    printf '[TargetCAD]\r\nProgID=%s\r\nName=Accuracy\r\n[OCR]\r\nProgram=vorlix-tesseract.exe\r\n' "$progid" \
        > "$folder/VORLIX.ini"
    # No TessdataDir: the exe finds its models in tessdata\ beside it.
    engine_ini "" > "$folder/vorlix-tesseract.ini"

    # Views of up to 1920 x 1080: the stand-in's window needs a larger screen.
    export VORLIX_XVFB_SCREEN=2048x1280x24
    vorlix_bench_enter "$bench" >/dev/null
    start=$(date +%s)
    timeout -k 10 3600 wine "$win/vorlix-drive.exe" --folder "$(winepath -w "$folder")" --progid "$progid" \
        --out "$(winepath -w "$captures")" --jobs "$(winepath -w "$drawings/jobs.txt")" \
        >"$acc/drive.log" 2>&1 || echo "vorlix-drive: some captures failed (see $acc/drive.log)"
    echo "Captured $(grep -c $'\tread' "$acc/drive.log" || true) drawings in $(( $(date +%s) - start )) s."
    "$root/scripts/winebench.sh" stop "$bench" >/dev/null
    trap - EXIT
    scored=$captures
else
    [ -f "$drawings/truth.json" ] || { echo "no captures in $from: run scripts/accuracy.sh first" >&2; exit 1; }
    if $wine_replay; then
        # The exe in a program folder as the user's, run under Wine by a script. Wine's start
        # now and then fails under load before the program runs, leaving no result.txt: such a
        # capture is tried again, up to three times.
        program=$acc/replay-program-win
        mkdir -p "$program/tessdata"
        cp "$root/build/win/vorlix-tesseract.exe" "$program/"
        cp "$tessdata/eng.traineddata" "$tessdata/jpn.traineddata" "$tessdata/jpn_vert.traineddata" "$program/tessdata/"
        engine_ini "" > "$program/vorlix-tesseract.ini"
        cat > "$program/engine.sh" <<'ENGINE'
#!/usr/bin/env bash
rc=1
for try in 1 2 3; do
    wine "$(dirname "$0")/vorlix-tesseract.exe" "$(winepath -w "$1")" 2>/dev/null && rc=0 || rc=$?
    [ -f result.txt ] && exit "$rc"
    sleep 1
done
exit "$rc"
ENGINE
        chmod +x "$program/engine.sh"
        engine=$program/engine.sh
    else
        # A copy of the native engine with its settings beside it.
        program=$acc/replay-program
        mkdir -p "$program"
        cp "$native/vorlix-tesseract" "$program/"
        engine_ini "$tessdata" > "$program/vorlix-tesseract.ini"
        engine=$program/vorlix-tesseract
    fi
    /usr/bin/python3 "$root/tools/accuracy/replay.py" "$captures" "$acc" --engine "$engine" \
        --cli "$cli" --jobs "${VORLIX_REPLAY_JOBS:-$(nproc)}"
    scored=$acc/engine
fi
/usr/bin/python3 "$root/tools/accuracy/replay.py" "$captures" "$acc" --plain --cli "$cli" \
    --jobs "${VORLIX_REPLAY_JOBS:-$(nproc)}"
echo
/usr/bin/python3 "$root/tools/accuracy/score.py" "$drawings" "$scored" "$acc/worst" \
    --plain "$acc/plain" "$acc/plain-inverse"
echo
echo "Worst lines: $acc/worst/ (worst.txt and crops of the captured images)"
