# Shared by the scripts (sourced, not run): the Windows tree's configure and build, and
# running inside a Wine bench (see winebench.sh).
# shellcheck shell=bash
vorlix_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Configures build/win as every script does: Release, the mingw-w64 toolchain, warnings as
# errors, and the static Tesseract and Leptonica (built once, then kept).
vorlix_win_configure() {
    "$vorlix_root/scripts/build-ocr-libs.sh" "$vorlix_root/build/ocrlibs-win"
    cmake -S "$vorlix_root" -B "$vorlix_root/build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$vorlix_root/cmake/mingw-w64-x86_64.cmake" -DVORLIX_WERROR=ON \
        -DVORLIX_OCRLIBS_PREFIX="$vorlix_root/build/ocrlibs-win" >/dev/null
}

# Configures build/win and builds the given targets, or the whole tree without any.
vorlix_win_build() {
    vorlix_win_configure
    cmake --build "$vorlix_root/build/win" -j "$(nproc)" ${1:+--target "$@"}
}

# Takes the Wine bench in DIR into this shell, starting it when it does not run: its
# display, prefix and Wine settings, and the process locale VORLIX_WINE_LANG (default
# ja_JP.UTF-8, ANSI code page 932).
vorlix_bench_join() {
    local dir=$1
    [ -f "$dir/env" ] || "$vorlix_root/scripts/winebench.sh" start "$dir" >/dev/null
    # shellcheck disable=SC1091
    source "$dir/env"
    export LANG=${VORLIX_WINE_LANG:-ja_JP.UTF-8}
    export LC_ALL=$LANG
}

# Starts the Wine bench in DIR for this script alone: stopped again when the script exits,
# also after a failure, and taken into this shell as vorlix_bench_join does.
vorlix_bench_enter() {
    local dir=$1
    # shellcheck disable=SC2064
    trap "$(printf '%q ' "$vorlix_root/scripts/winebench.sh" stop "$dir")>/dev/null 2>&1 || true" EXIT
    "$vorlix_root/scripts/winebench.sh" start "$dir"
    vorlix_bench_join "$dir"
}
