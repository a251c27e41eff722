#!/usr/bin/env bash
# Start-up cost of the desktop host beside WebKitGTK's own floor.
#
#   bash bench/host-startup.sh [RUNS]      (default 5 measured runs each)
#
# Prints the stripped executable size, then one SUMMARY line (medians of
# cold start to map and first paint, process-tree RSS/PSS after 3 s idle,
# processes, CPU) for each of:
#   - MiniBrowser, Debian's WebKitGTK test browser, showing the same
#     build/app/index.html, by default and with compositing off (the floor);
#   - the host as built by default, and with each start-up lever changed
#     (hardware acceleration policy, cache model, early web process).
# Each program starts with a fresh HOME on a private Xvfb (gui-startup).
# Goal: paint no slower than the compositing-off floor, RSS at most 10 MiB
# above it, executable under 1 MiB.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${1:-5}"
BENCH_DIR="${NP_BENCH_DIR:-$ROOT/build-bench}"
GUI_STARTUP="${GUI_STARTUP:-$ROOT/../shared/tools/gui-startup}"
MINIBROWSER=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser

# name=compile definition ("" keeps the defaults of desktop/linux/tuning.h)
VARIANTS=(
  "default="
  "hw-on-demand=NP_HARDWARE_ACCELERATION=WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND"
  "hw-always=NP_HARDWARE_ACCELERATION=WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS"
  "cache-web-browser=NP_CACHE_MODEL=WEBKIT_CACHE_MODEL_WEB_BROWSER"
  "late-web-process=NP_EARLY_WEB_PROCESS=0"
)

build_variant() {
  local name="$1" tuning="$2"
  cmake -S "$ROOT" -B "$BENCH_DIR" -DBUILD_TESTING=OFF -DNP_TUNING="$tuning" >/dev/null
  cmake --build "$BENCH_DIR" --target notepad-desktop -j"$(nproc)" >/dev/null
  mkdir -p "$BENCH_DIR/variants"
  cp "$BENCH_DIR/notepad-desktop" "$BENCH_DIR/variants/notepad-desktop-$name"
}

measure() {
  local label="$1"
  shift
  python3 "$GUI_STARTUP" --runs "$RUNS" --label "$label" "$@" | grep '^SUMMARY'
}

for variant in "${VARIANTS[@]}"; do
  build_variant "${variant%%=*}" "${variant#*=}"
done
PAGE="$BENCH_DIR/app/index.html"

stripped="$BENCH_DIR/variants/notepad-desktop.stripped"
strip -o "$stripped" "$BENCH_DIR/variants/notepad-desktop-default"
echo "executable: $(stat -c %s "$stripped") bytes stripped ($(stat -c %s "$BENCH_DIR/variants/notepad-desktop-default") unstripped)"
echo "page: $(stat -c %s "$PAGE") bytes"

if [[ -x "$MINIBROWSER" ]]; then
  measure minibrowser --name MiniBrowser --region 0,40,0,0 -- "$MINIBROWSER" "file://$PAGE"
  measure minibrowser-no-compositing --env WEBKIT_DISABLE_COMPOSITING_MODE=1 --name MiniBrowser \
    --region 0,40,0,0 -- "$MINIBROWSER" "file://$PAGE"
else
  echo "MiniBrowser not found at $MINIBROWSER (Debian package libwebkit2gtk-4.1-0)"
fi
for variant in "${VARIANTS[@]}"; do
  name="${variant%%=*}"
  measure "host-$name" --name '^青禾记事$' -- "$BENCH_DIR/variants/notepad-desktop-$name"
done
