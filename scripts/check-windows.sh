#!/usr/bin/env bash
# Cross-compiles the Windows host with mingw-w64 on Debian 12 and runs its
# checks under Wine (what they cover: README, "Windows host"). ctest runs it
# as host.windows_shell, with the Brotli sources the test set-up fetched;
# the test set-up builds the tree before (the test build's target
# windows_host runs this with --build-only), so that ctest finds it up to
# date and only runs the checks.
#
#   bash scripts/check-windows.sh [--build-only]
#
# Needs g++-mingw-w64-x86-64-posix, wine64, xvfb, xauth, googletest, libbrotli-dev, nlohmann-json3-dev and cmake
# (bash scripts/test.sh installs them all, as root). Brotli's sources for the Windows
# decoder: NP_BROTLI_SOURCE, else fetched once with apt-get source into the
# build folder (scripts/fetch-brotli-source.sh).
set -euo pipefail
case "${1:-}" in
  "") checks=yes ;;
  --build-only) checks=no ;;
  *) echo "usage: bash scripts/check-windows.sh [--build-only]" >&2; exit 2 ;;
esac

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${NP_WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
DEPS="$BUILD/deps"
mkdir -p "$DEPS"

# The embedding tool runs here, on the build machine.
if [[ ! -x "$DEPS/embed_assets" || "$ROOT/desktop/tools/embed_assets.cpp" -nt "$DEPS/embed_assets" ]]; then
  g++ -std=c++20 -O2 "$ROOT/desktop/tools/embed_assets.cpp" -lbrotlienc -o "$DEPS/embed_assets"
fi

BROTLI_SOURCE="${NP_BROTLI_SOURCE:-$(bash "$ROOT/scripts/fetch-brotli-source.sh" "$DEPS")}"

# The toolchain is chosen when the build folder is made, once.
TOOLCHAIN=()
[[ -f "$BUILD/CMakeCache.txt" ]] || TOOLCHAIN=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake")
cmake -S "$ROOT" -B "$BUILD" "${TOOLCHAIN[@]}" \
  -DBUILD_TESTING=OFF -DNP_WINDOWS_CHECKS=ON \
  -DNP_EMBED_ASSETS="$DEPS/embed_assets" -DNP_BROTLI_SOURCE="$BROTLI_SOURCE" \
  -DNP_GTEST_SOURCE="${NP_GTEST_SOURCE:-/usr/src/googletest/googletest}" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
[[ $checks == yes ]] || exit 0

WINE64="$(command -v wine64 || echo /usr/lib/wine/wine64)"
WINESERVER="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
# Wine names Unix files in the locale's charset: without UTF-8 it cannot make
# the core suites' Chinese file names at all (Windows keeps them in UTF-16).
export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all LC_ALL=C.UTF-8
CHECKS="$BUILD/desktop/windows/tests"
echo "== the resource: icon sizes and version strings"
"$WINE64" "$CHECKS/resource_check.exe" "$BUILD/notepad-desktop.exe"
echo "== the commands as bridge messages, through the command queue"
"$WINE64" "$CHECKS/windows_smoke.exe"
echo "== the core's portable GoogleTest suites"
"$WINE64" "$CHECKS/host_core_tests.exe"
# The shell against the fake web view playing SCENARIO (its log then ends
# with "ok"); the shell must end with STATUS. Wine's session keeps the display
# it started with: each run lets the last one end first.
run_shell() {
  local scenario="$1" expected="$2" status=0
  local log="$CHECKS/shell/fake-webview-${scenario:-page}.log"
  "$WINESERVER" -w
  NP_FAKE_SCENARIO="$scenario" NP_FAKE_LOG="$log" timeout 300 bash "$ROOT/tests/drivers/with-xvfb.sh" "$WINE64" "$CHECKS/shell/notepad-desktop.exe" ||
    status=$?
  "$WINESERVER" -w
  cat "$log"
  if [[ $status -ne $expected ]]; then
    echo "the shell ended with $status, not $expected" >&2
    exit 1
  fi
  tail -n 1 "$log" | grep -qx "ok"
}
rm -rf "$CHECKS/shell" && mkdir -p "$CHECKS/shell"
cp "$BUILD/notepad-desktop.exe" "$CHECKS/WebView2Loader.dll" "$CHECKS/shell/"
# The window opens as the configuration kept it, a position off every
# monitor left to the system, and keeps its place at the close.
CONFIG="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -path '*/AppData/Local' | head -n 1)/com.quorin.notepad/config.json"
mkdir -p "$(dirname "$CONFIG")"
echo '{"window":{"width":900,"height":700,"x":30000,"y":30000,"maximized":false}}' >"$CONFIG"
export NP_FAKE_INSIDE=900x700
echo "== the shell against a fake web view (its window needs a display)"
run_shell "" 0
if ! grep -q '"width": 900' "$CONFIG" || ! grep -q '"height": 700' "$CONFIG" || grep -q 30000 "$CONFIG"; then
  echo "the window's place was not kept as it was: $(cat "$CONFIG")" >&2
  exit 1
fi
echo "== the same when the web view's browser process fails"
run_shell browser_exit 101
echo "Windows checks passed"
