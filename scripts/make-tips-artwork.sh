#!/bin/sh
# Redraws the pictures of the tips pages, the notice windows and the
# mobile-app announcement in resources/Normal from
# resources/tools/MakeTipsArtwork.cpp (TIFF needs qt6-image-formats-plugins).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
g++ -std=c++20 -O1 -fPIC "$root/resources/tools/MakeTipsArtwork.cpp" -o "$tool/MakeTipsArtwork" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tool/MakeTipsArtwork" "$root/resources"
