#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine (as root) and builds.
# Sourced by run.sh and test.sh with NP_SETUP set:
#   run      the app alone: build and run packages, no test tools;
#   test     the app and every test suite, with all their tools;
#   partial  the tests with what is already here (installs nothing).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${NP_BUILD_DIR:-$ROOT/build}"

RUN_PACKAGES=(fonts-noto-cjk fonts-noto-color-emoji bubblewrap xdg-dbus-proxy)
TEST_PACKAGES=(googletest libgtest-dev xvfb xauth dbus-daemon dbus-x11 x11-utils xdotool chromium ca-certificates
  python3 g++-mingw-w64-x86-64-posix wine64 webkit2gtk-driver desktop-file-utils appstream)

# shellcheck source=scripts/packages.sh
source "$ROOT/scripts/packages.sh"

# Node and npm run the page tests; they may come from another source than
# Debian's packages.
install_node() {
  local wanted=()
  command -v node >/dev/null || wanted+=(nodejs)
  command -v npm >/dev/null || wanted+=(npm)
  if ((${#wanted[@]})); then install_missing "${wanted[@]}"; fi
  (cd "$ROOT" && npm ci --no-audit --no-fund --loglevel=error)
}

configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" "$@" >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

# The cross-compiled Windows host, a build of many minutes, made before the
# tests (after the main build, which it would slow down beside it), so that
# ctest only runs its checks; not where its suite is left out.
build_windows_host() {
  if ! grep -q '^host\.windows_shell ' "$BUILD_DIR/left-out-suites.txt"; then
    cmake --build "$BUILD_DIR" --target windows_host
  fi
}

case "${NP_SETUP:-run}" in
  run)
    install_missing "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
    configure_and_build -DBUILD_TESTING=OFF
    ;;
  test)
    install_missing "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    install_node
    brotli_source="$(bash "$ROOT/scripts/fetch-brotli-source.sh" "$BUILD_DIR/deps")"
    configure_and_build -DBUILD_TESTING=ON -DNP_PARTIAL_TESTS=OFF -DNP_WINDOWS_BROTLI_SOURCE="$brotli_source"
    build_windows_host
    ;;
  partial)
    configure_and_build -DBUILD_TESTING=ON -DNP_PARTIAL_TESTS=ON
    build_windows_host
    ;;
  *)
    echo "unknown NP_SETUP: $NP_SETUP" >&2
    exit 2
    ;;
esac
