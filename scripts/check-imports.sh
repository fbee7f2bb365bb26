#!/usr/bin/env bash
# Every Windows program we ship must stand alone: it may import system DLLs only, never a
# runtime of the toolchain (libstdc++, libgcc, libwinpthread) or zlib.
#   check-imports.sh EXE...
set -euo pipefail
allowed='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comctl32|comdlg32|imm32|uxtheme|dwmapi|msvcrt|ntdll|version|msimg32|gdiplus|uuid|ws2_32|bcrypt|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
for exe in "$@"; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
    [ -n "$dlls" ] || { echo "FAIL $exe: no import table found"; status=1; continue; }
    while read -r dll; do
        if ! grep -qiE "$allowed" <<<"$dll"; then
            echo "FAIL $(basename "$exe") imports $dll"
            status=1
        fi
    done <<<"$dlls"
    echo "$(basename "$exe"): $(tr '\n' ' ' <<<"$dlls")"
done
exit $status
