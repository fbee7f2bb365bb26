#!/usr/bin/env bash
# Installs what is needed, builds both trees and runs every test: the native tests under
# AddressSanitizer/UndefinedBehaviorSanitizer, the Windows tests under Wine.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" || exit 1
"$root/scripts/build.sh" all || exit 1

passed=0 failed=0
run_ctest() {
    local tree=$1 log
    shift
    log=$(mktemp)
    ctest --test-dir "$root/build/$tree" --output-on-failure -j 2 "$@" 2>&1 | tee "$log"
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
    if [ -z "$line" ]; then
        failed=$((failed + 1))
    else
        local total bad
        bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    fi
    rm -f "$log"
}
# Every C++ file as the checked-in .clang-format makes it.
if "$root/scripts/check-format.sh"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
# Every message a user can see has its row in the Japanese guide.
if /usr/bin/python3 "$root/scripts/check-guide.py" "$root"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
# Nothing of the program, the tools or the benchmarks builds on anything under tests/.
if "$root/scripts/check-tests-apart.sh"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
run_ctest native
# Each fuzz harness a few seconds on its corpus, a smoke run; scripts/fuzz.sh --seconds 600
# is the long run.
if "$root/scripts/fuzz.sh" --seconds 5; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
# A Windows test that fails is run once more before it counts: under Wine a process start
# can fail once on a loaded machine. A real failure fails twice.
run_ctest win --repeat until-pass:2
# Nothing of the Wine bench may outlive the run, even after a failed fixture.
"$root/scripts/winebench.sh" stop "$root/build/win/winebench" >/dev/null 2>&1 || true

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
