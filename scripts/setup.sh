#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine (as root) and builds.
# Sourced by run.sh and test.sh; `NP_SETUP=test` adds the test tools.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${NP_BUILD_DIR:-$ROOT/build}"

BUILD_PACKAGES=(g++ make cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev)
RUN_PACKAGES=(fonts-noto-cjk fonts-noto-color-emoji bubblewrap xdg-dbus-proxy)
TEST_PACKAGES=(googletest libgtest-dev xvfb xauth dbus-daemon dbus-x11 x11-utils xdotool chromium ca-certificates python3 g++-mingw-w64-x86-64 wine64)

missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

install_missing() {
  local wanted=("$@")
  # Node and npm may come from another source than Debian's packages.
  command -v node >/dev/null || wanted+=(nodejs)
  command -v npm >/dev/null || wanted+=(npm)
  mapfile -t missing < <(missing_packages "${wanted[@]}")
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

if [[ "${NP_SETUP:-run}" == test ]]; then
  install_missing "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  (cd "$ROOT" && npm ci --no-audit --no-fund --loglevel=error)
else
  install_missing "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
fi
build
