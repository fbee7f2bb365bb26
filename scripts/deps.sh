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
    libtesseract-dev libleptonica-dev pkg-config dpkg-dev zip unzip
)
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
# Tesseract and Leptonica for Windows are built from Debian's own source packages, from the
# archive apt already uses: add its deb-src entry once.
src_list=/etc/apt/sources.list.d/vorlix-deb-src.sources
need_update=0
if [ ! -f "$src_list" ]; then
    uri=$(grep -hm1 -E '^URIs:.*debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}')
    [ -n "$uri" ] || uri=$(grep -hm1 -E '^deb .*debian/? ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}')
    [ -n "$uri" ] || uri=http://deb.debian.org/debian
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" "$suite" | $sudo tee "$src_list" >/dev/null
    need_update=1
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
    $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# A process started under a Japanese locale gets ANSI code page 932 under Wine.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
