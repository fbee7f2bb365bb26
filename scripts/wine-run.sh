#!/usr/bin/env bash
# Runs one Windows executable inside the Wine test bench (see winebench.sh), under a
# time limit, and passes its exit code on. The bench is started when it is not running.
#   wine-run.sh BENCHDIR EXE [ARGS...]
# VORLIX_WINE_LANG picks the process locale (default ja_JP.UTF-8: ANSI code page 932).
# VORLIX_TIMEOUT is the limit in seconds (default 240).
set -euo pipefail
bench=${1:?usage: wine-run.sh BENCHDIR EXE [ARGS...]}
shift
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
vorlix_bench_join "$bench"
exec timeout -k 5 "${VORLIX_TIMEOUT:-240}" wine "$@"
