#!/bin/sh
# Redraws the pictures in resources/Normal and resources/@2x from
# resources/tools/MakeArtwork.cpp.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
g++ -std=c++20 -O1 -fPIC "$root/resources/tools/MakeArtwork.cpp" -o "$tool/MakeArtwork" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tool/MakeArtwork" "$root/resources"
