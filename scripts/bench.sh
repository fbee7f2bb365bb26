#!/usr/bin/env bash
# Benchmarks in an optimised native tree (no sanitizers), VORLIX beside its peers on the same
# inputs in one run: the fill kind against ImageMagick's convert, PNG decoding against Pillow,
# row steps on a 4K capture, the sort of 10,000 rows and the capture road from the click to
# the filled table under Wine. Prints one table; ratios come from the same run.
#   bench.sh [--no-wine]         the table (--no-wine: without the capture road)
#   bench.sh --raw [ARGS...]     the Google Benchmark program alone, with its own arguments
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVORLIX_TESTS=OFF -DVORLIX_BENCHMARKS=ON >/dev/null
cmake --build "$root/build/bench" --target vorlix_core_bench vorlix_bench_fixture vorlix-cli -j "$(nproc)"
if [ "${1:-}" = --raw ]; then
    shift
    exec "$root/build/bench/vorlix_core_bench" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
road=
if [ "${1:-}" != --no-wine ]; then
    road=$work/road.tsv
    "$root/scripts/bench-capture-road.sh" "$road" >/dev/null
fi
/usr/bin/python3 "$root/bench/bench_table.py" --bench "$root/build/bench" --work "$work/inputs" ${road:+--road "$road"}
