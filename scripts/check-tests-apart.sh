#!/usr/bin/env bash
# Fails when the program, the tools, the benchmarks or the fuzzers reach into tests/: the
# tests build on them, never the other way round. Looks for paths into tests/ and for test
# libraries in their CMake files, and for headers that only tests/ holds in their includes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z | exec /usr/bin/python3 -c '
import os, re, sys
places = ("src/", "tools/", "bench/", "fuzz/")
files = [f for f in sys.stdin.read().split("\0") if f]
def is_cmake(f): return os.path.basename(f) == "CMakeLists.txt" or f.endswith(".cmake")
def is_cxx(f): return f.endswith((".h", ".hpp", ".cpp", ".c"))
def read(f):
    with open(f, encoding="utf-8", errors="replace") as h: return h.read().splitlines()
outside = [f for f in files if f.startswith(places)]
test_libs = set()
for f in files:
    if f.startswith("tests/") and is_cmake(f):
        for line in read(f):
            test_libs.update(re.findall(r"add_library\(\s*([\w.+-]+)", line))
elsewhere = {os.path.basename(f) for f in outside if is_cxx(f)}
test_only = {os.path.basename(f) for f in files
             if f.startswith("tests/") and f.endswith((".h", ".hpp"))} - elsewhere
bad = []
for f in outside:
    if is_cmake(f):
        for n, line in enumerate(read(f), 1):
            code = line.split("#", 1)[0]
            if re.search(r"(^|[^\w])tests/", code) or any(re.search(r"(^|[^\w-])" + re.escape(l) + r"($|[^\w-])", code) for l in test_libs):
                bad.append(f"{f}:{n}: {line.strip()}")
    elif is_cxx(f):
        for n, line in enumerate(read(f), 1):
            m = re.match(r"\s*#\s*include\s*[\"<]([^\">]+)[\">]", line)
            if m and (m.group(1).startswith("tests/") or "/tests/" in m.group(1) or os.path.basename(m.group(1)) in test_only):
                bad.append(f"{f}:{n}: {line.strip()}")
if bad:
    print("reaches into tests/ (move what it needs out of tests/):")
    print("\n".join("  " + b for b in bad))
    sys.exit(1)
print(f"tests apart: {len(outside)} files of src, tools, bench and fuzz reach nothing under tests/")
'
