#!/usr/bin/env bash
# Builds the benchmarks in an optimised native tree (no sanitizers) and runs them:
# the reader on 100,000 lines, the sort on 10,000 rows, the fill kind of the erased image on
# a 4000 x 3000 picture with 1,000 boxes, and PNG decoding and encoding of that picture.
#   bench.sh [GOOGLE-BENCHMARK-ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVORLIX_TESTS=OFF -DVORLIX_BENCHMARKS=ON >/dev/null
cmake --build "$root/build/bench" --target vorlix_core_bench -j "$(nproc)"
"$root/build/bench/vorlix_core_bench" "$@"
