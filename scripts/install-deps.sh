#!/usr/bin/env bash
# Installs every Debian package Kwimbo builds, runs or tests with. Installs only what is
# missing and runs `apt-get update` at most once. Safe to run on every `make`.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache git
  # engine libraries
  libsdl2-dev libepoxy-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev libcli11-dev libstb-dev zlib1g-dev fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev libcpp-httplib-dev
  xvfb xauth xfonts-base libgl1-mesa-dri libegl-mesa0 mesa-utils glslang-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
