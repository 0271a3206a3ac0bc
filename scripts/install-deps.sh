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
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libical-dev
  libenchant-2-dev hunspell-en-us
  clang libclang-rt-14-dev lld
  qt6-image-formats-plugins
  xvfb xauth dbus-daemon x11-utils xdotool libxss-dev
  python3 openssl nodejs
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
# The test object store of the team change signal's tests (npm).
s3rver_version=3.7.1
s3rver_missing=0
[ "$(s3rver --version 2>/dev/null || true)" = "$s3rver_version" ] || s3rver_missing=1
[ ${#missing[@]} -eq 0 ] && [ $s3rver_missing -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo to install: ${missing[*]} s3rver" >&2; exit 1; }
  sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ $s3rver_missing -eq 1 ]; then
  # Debian's nodejs comes without npm; other builds of nodejs bring their own.
  if ! command -v npm >/dev/null; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  echo "Installing: s3rver $s3rver_version"
  $sudo npm install -g --silent "s3rver@$s3rver_version" >/dev/null
fi
