#!/usr/bin/env bash
# Installs every Debian package that building, running and testing VORLIX needs.
set -euo pipefail
packages=(
    cmake ninja-build g++ libgtest-dev libbenchmark-dev zlib1g-dev libstb-dev
    g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest
    wine wine64 xvfb xauth imagemagick fonts-ipafont-gothic locales
    python3 python3-ezdxf python3-pil
    tesseract-ocr tesseract-ocr-eng tesseract-ocr-jpn tesseract-ocr-jpn-vert
    clang libclang-rt-14-dev clang-format
    librecad-data
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# A process started under a Japanese locale gets ANSI code page 932 under Wine.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
