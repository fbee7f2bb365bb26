#!/usr/bin/env bash
# The Wine test bench: a private WINEPREFIX, a private X server and one persistent
# wineserver, so that Windows executables start in a fraction of a second.
#
#   winebench.sh start DIR   set up (idempotent) and write DIR/env for wine-run.sh
#   winebench.sh stop DIR    stop everything that start began
#
# With VORLIX_USE_DISPLAY=1 and DISPLAY set, the existing display is used (demo on a desktop).
# VORLIX_XVFB_SCREEN sets the private X server's screen (default 1280x1024x24).
set -euo pipefail
cmd=${1:?usage: winebench.sh start|stop DIR}
dir=${2:?usage: winebench.sh start|stop DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
envfile=$dir/env

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

stop() {
    if [ -f "$envfile" ]; then
        # shellcheck disable=SC1090
        source "$envfile"
        timeout 30 wineserver -k 2>/dev/null || true
        timeout 30 wineserver -w 2>/dev/null || true
        if [ -n "${VORLIX_XVFB_PID:-}" ] && alive "$VORLIX_XVFB_PID"; then
            kill "$VORLIX_XVFB_PID" 2>/dev/null || true
            for _ in $(seq 50); do alive "$VORLIX_XVFB_PID" || break; sleep 0.1; done
            kill -9 "$VORLIX_XVFB_PID" 2>/dev/null || true
        fi
        rm -f "$envfile"
    fi
}

write_reg() {
    # A Unicode .reg file: the Japanese font names need it.
    local reg=$dir/bench.reg
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        printf '"MS Gothic"="IPAGothic"\r\n'
        printf '"ＭＳ ゴシック"="IPAGothic"\r\n'
        printf '"MS UI Gothic"="IPAPGothic"\r\n'
        printf '"MS PGothic"="IPAPGothic"\r\n'
        printf '"ＭＳ Ｐゴシック"="IPAPGothic"\r\n'
        printf '"Meiryo"="IPAPGothic"\r\n'
        printf '"Meiryo UI"="IPAPGothic"\r\n'
        printf '"Yu Gothic UI"="IPAPGothic"\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n'
        printf '"ShowCrashDialog"=dword:00000000\r\n\r\n'
        # Without a window manager every hide or destroy would stall about 2 s.
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n'
        printf '"Managed"="N"\r\n\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"
    wine regedit /S "$(winepath -w "$reg")"
}

start() {
    if [ -f "$envfile" ]; then
        # shellcheck disable=SC1090
        source "$envfile"
        if [ -z "${VORLIX_XVFB_PID:-}" ] || alive "$VORLIX_XVFB_PID"; then
            return 0
        fi
        stop
    fi
    local display xvfb_pid=""
    if [ "${VORLIX_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
        display=$DISPLAY
    else
        # Xvfb picks a free display number itself and holds it (-displayfd): a choice made
        # here from the lock files races with a bench starting at the same moment.
        local numfile=$dir/xvfb.display n=""
        rm -f "$numfile"
        setsid Xvfb -displayfd 3 -screen 0 "${VORLIX_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$numfile" >"$dir/xvfb.log" 2>&1 < /dev/null &
        xvfb_pid=$!
        for _ in $(seq 100); do
            # The number is written, with a line end, once the server takes connections.
            n=$(grep -x '[0-9][0-9]*' "$numfile" 2>/dev/null || true)
            [ -n "$n" ] && break
            alive "$xvfb_pid" || { cat "$dir/xvfb.log" >&2; echo "winebench: Xvfb did not start" >&2; exit 1; }
            sleep 0.1
        done
        [ -n "$n" ] || { kill "$xvfb_pid" 2>/dev/null || true; echo "winebench: Xvfb gave no display number" >&2; exit 1; }
        display=:$n
    fi
    # Written whole and then renamed: wine-run.sh may read it at any moment.
    cat > "$envfile.new" <<ENV
export DISPLAY='$display'
export WINEPREFIX='$dir/prefix'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
export WINEARCH=win64
export VORLIX_XVFB_PID='$xvfb_pid'
ENV
    mv -f "$envfile.new" "$envfile"
    # shellcheck disable=SC1090
    source "$envfile"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        timeout 240 wineboot -i >"$dir/wineboot.log" 2>&1
        timeout 120 wineserver -w
        write_reg >>"$dir/wineboot.log" 2>&1
        timeout 60 wineserver -w
    fi
    # One persistent wineserver for the whole run. Started in the foreground: it returns once
    # it takes connections (status 2: one already runs). Put in the background, the wine
    # command below could start a server of its own first, one that does not stay.
    local rc=0
    wineserver -p >/dev/null 2>&1 < /dev/null || rc=$?
    [ "$rc" = 0 ] || [ "$rc" = 2 ] || { echo "winebench: wineserver -p failed ($rc)" >&2; exit 1; }
    wine cmd /c exit >/dev/null 2>&1 || true
    echo "winebench: ready on display $display, prefix $WINEPREFIX"
}

case $cmd in
    start) start ;;
    stop) stop; echo "winebench: stopped" ;;
    *) echo "usage: winebench.sh start|stop DIR" >&2; exit 2 ;;
esac
