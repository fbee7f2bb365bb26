#!/usr/bin/env bash
# Builds the archive a Windows user downloads: dist/VORLIX-<version>-win64.zip with the three
# programs, the engine's language data, the settings and CAD list files, the Japanese guide,
# the licences of what is inside and SHA256SUMS.
#   package.sh [--build-dir DIR] [--dist DIR]
# Without --build-dir it builds the Windows tree with scripts/build.sh and takes build/win;
# the archive goes to --dist (default dist/), and its path is the last line printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=
dist=$root/dist
while [ $# -gt 0 ]; do
    case $1 in
        --build-dir) build=$(cd "${2:?--build-dir needs a folder}" && pwd); shift 2 ;;
        --dist) dist=${2:?--dist needs a folder}; shift 2 ;;
        *) echo "usage: package.sh [--build-dir DIR] [--dist DIR]" >&2; exit 2 ;;
    esac
done
if [ -z "$build" ]; then
    "$root/scripts/build.sh" windows
    build=$root/build/win
fi

read -r version date <"$root/VERSION"
name=VORLIX-$version
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
stage=$dist/stage/$name
zip=$dist/$name-win64.zip
rm -rf "$dist/stage"
mkdir -p "$stage/tessdata" "$stage/licenses"

for exe in VORLIX.exe vorlix-tesseract.exe vorlix-cli.exe; do
    [ -f "$build/$exe" ] || { echo "package: $build/$exe is missing (build the Windows tree)" >&2; exit 1; }
    x86_64-w64-mingw32-strip -o "$stage/$exe" "$build/$exe"
done

# The language data as Debian ships it (tesseract-ocr-eng, -jpn, -jpn-vert).
for lang in eng jpn jpn_vert; do
    data=$(dpkg -L "tesseract-ocr-${lang//_/-}" 2>/dev/null | grep "/tessdata/$lang.traineddata$" | head -1 || true)
    [ -n "$data" ] || { echo "package: no $lang.traineddata (apt-get install tesseract-ocr-${lang//_/-})" >&2; exit 1; }
    cp "$data" "$stage/tessdata/"
done

# Text files for Notepad: CR LF, and UTF-8 with a byte-order mark, which every Notepad reads
# as UTF-8 whatever the system's code page (ANSI 932 would be mojibake outside Japan).
# VORLIX reads a marked settings file and writes it back with the mark.
crlf_bom() { printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$1"; }
crlf_bom "$root/package/VORLIX.ini" >"$stage/VORLIX.ini"
crlf_bom "$root/package/使い方.txt" >"$stage/使い方.txt"
crlf_bom "$root/README.ja.md" >"$stage/README.ja.md"
# The CAD list is plain ASCII: no mark, read in any code page.
sed 's/$/\r/' "$root/package/TargetCAD_APIVersion.txt" >"$stage/TargetCAD_APIVersion.txt"

# Licences: Debian's copyright files of the sources that went in, and the licence texts
# they point to.
licence() {
    local package=$1 out=$2
    [ -f "/usr/share/doc/$package/copyright" ] || { echo "package: no copyright file of $package" >&2; exit 1; }
    sed 's/$/\r/' "/usr/share/doc/$package/copyright" >"$stage/licenses/$out"
}
licence libtesseract5 Tesseract.txt
licence tesseract-ocr-jpn tessdata.txt
licence liblept5 Leptonica.txt
licence libz-mingw-w64 zlib.txt
licence mingw-w64-x86-64-dev mingw-w64-runtime.txt
sed 's/$/\r/' /usr/share/common-licenses/Apache-2.0 >"$stage/licenses/Apache-2.0.txt"

(cd "$stage" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)

# Python's zipfile marks non-ASCII names as UTF-8 (flag bit 11), which Explorer honours;
# Info-ZIP's zip leaves the flag clear and 使い方.txt would show as mojibake.
rm -f "$zip"
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
/usr/bin/python3 - "$dist/stage" "$name" "$zip" "$stamp" <<'PY'
import os, sys, time, zipfile
base, name, out, stamp = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
when = time.gmtime(stamp)[:6]
with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for folder, dirs, files in os.walk(os.path.join(base, name)):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(folder, f)
            info = zipfile.ZipInfo(os.path.relpath(path, base), when)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as data:
                z.writestr(info, data.read())
os.replace(out + ".part", out)
PY
rm -rf "$dist/stage"
echo "$zip"
