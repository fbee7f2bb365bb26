#!/usr/bin/env bash
# Runs the fault tests with a full and a read-only program folder at hand:
#   VORLIX_FAULTS_FULL_DIR  a tmpfs of 64 MB that the test fills up,
#   VORLIX_FAULTS_RW_DIR    a folder the test prepares, and
#   VORLIX_FAULTS_RO_DIR    the same folder as a read-only bind mount.
# Mounting needs root (or CAP_SYS_ADMIN); without it the test runs without them and skips
# those cases. Every mount is undone on every way out.
#   faults_mounts.sh WINE-RUN BENCHDIR TEST.exe [ARGS...]
set -uo pipefail
run=${1:?usage: faults_mounts.sh WINE-RUN BENCHDIR TEST.exe [ARGS...]}
shift
base=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-faults.XXXXXX")
mounted=()
cleanup() {
    local m
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        m=${mounted[i]}
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    done
    rm -rf "$base"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$base/full" "$base/rw" "$base/ro"
if mount -t tmpfs -o size=64m vorlix-full "$base/full" 2>/dev/null; then
    mounted+=("$base/full")
    export VORLIX_FAULTS_FULL_DIR=$base/full
fi
if mount --bind "$base/rw" "$base/ro" 2>/dev/null; then
    mounted+=("$base/ro")
    if mount -o remount,bind,ro "$base/ro" 2>/dev/null && ! touch "$base/ro/.probe" 2>/dev/null; then
        export VORLIX_FAULTS_RW_DIR=$base/rw VORLIX_FAULTS_RO_DIR=$base/ro
    fi
fi
"$run" "$@"
