#!/usr/bin/env bash
# Installs the Debian 12 packages Bellwick needs to build, run and test.
# Idempotent and quiet when everything is already there.
#   scripts/install-deps.sh          # build, run and test
#   scripts/install-deps.sh bench    # also the other time trackers the benchmarks measure against
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev zlib1g-dev libcurl4-openssl-dev libgcrypt20-dev nettle-dev libssl-dev
  libgtest-dev libgmock-dev librapidcheck-dev libbenchmark-dev nlohmann-json3-dev libical-dev
  libenchant-2-dev hunspell-en-us
  clang libclang-rt-14-dev lld
  qt6-image-formats-plugins
  xvfb xauth dbus-daemon x11-utils xdotool libxss-dev libsm-dev
  python3 openssl
  python3-icalendar khal unrtf
  desktop-file-utils appstream
)
if [ "${1:-}" = bench ]; then
  packages+=(timewarrior ktimetracker)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
