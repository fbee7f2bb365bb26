#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (ASan + UBSan) and runs each on its
# corpus for a while. The corpus starts from seeds made of the tests' data and keeps what
# the fuzzer adds (build/fuzz/corpus/<harness>).
#   fuzz.sh [--seconds N] [harness ...]     (default 60 s each, every harness)
# Exit status 1 when a harness finds something (its crash file is in build/fuzz/findings).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
harnesses=()
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --seconds=*) seconds=${1#*=}; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) harnesses+=("$1"); shift ;;
    esac
done
all=(png_fuzz numtext_fuzz encoding_fuzz settings_fuzz target_list_fuzz result_file_fuzz result_line_fuzz
     erased_image_fuzz table_ops_fuzz dxf_fuzz)
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${all[@]}")

cc=$(command -v clang-14 || command -v clang) || { echo "fuzz.sh: clang is not installed (scripts/deps.sh)" >&2; exit 1; }
cxx=$(command -v clang++-14 || command -v clang++) || { echo "fuzz.sh: clang++ is not installed" >&2; exit 1; }
tree=$root/build/fuzz
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_COMPILER="$cxx" -DVORLIX_FUZZ=ON -DVORLIX_TESTS=OFF -DVORLIX_WERROR=OFF >/dev/null || exit 1
cmake --build "$tree" --target "${harnesses[@]}" || exit 1

/usr/bin/python3 "$root/fuzz/make_seeds.py" "$root" "$tree/corpus" || exit 1
mkdir -p "$tree/findings"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
failed=0
for h in "${harnesses[@]}"; do
    log=$tree/findings/$h.log
    # One process, no forks: the two cores are shared. -timeout catches hangs; -rss_limit_mb
    # catches a claimed size that is believed.
    "$tree/$h" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$tree/findings/$h-" "$tree/corpus/$h" >"$log" 2>&1
    rc=$?
    runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    if [ $rc -ne 0 ]; then
        failed=1
        echo "$h: FINDING after ${runs:-?} executions (log: $log)"
        grep -E 'ERROR|finding:|SUMMARY|Test unit written' "$log" | head -5
    else
        echo "$h: ${runs:-?} executions in ${seconds} s, no finding"
    fi
done
exit $failed
