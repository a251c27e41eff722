#!/usr/bin/env bash
# Start-up and close of the desktop host beside WebKitGTK's own floor.
#
#   bash bench/host-startup.sh [ROUNDS]          (default 5)
#   NP_BENCH_LEVERS=1 bash bench/host-startup.sh  (also each start-up lever changed)
#
# Prints the stripped executable size, then the medians of map, first paint,
# close (the polite close request until the process has exited), process-tree
# RSS and PSS after 3 s idle, processes and CPU, side by side with the ratio
# to the floor: MiniBrowser, Debian's WebKitGTK test browser, with
# compositing off, showing the same build/app/index.html. All of them start
# in turn in every round on one private Xvfb, each with a fresh HOME
# (gui-startup), so they share the machine's load.
# Goals: paint at most the floor's, close within 300 ms, RSS at most the
# floor's plus the sandbox's own processes, executable under 1 MiB.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ROUNDS="${1:-5}"
BENCH_DIR="${NP_BENCH_DIR:-$ROOT/build-bench}"
MINIBROWSER=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser

# name=compile definition ("" keeps the defaults of desktop/linux/tuning.h)
VARIANTS=("default=")
if [[ -n "${NP_BENCH_LEVERS:-}" ]]; then
  VARIANTS+=(
    "hw-on-demand=NP_HARDWARE_ACCELERATION=WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND"
    "hw-always=NP_HARDWARE_ACCELERATION=WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS"
    "cache-web-browser=NP_CACHE_MODEL=WEBKIT_CACHE_MODEL_WEB_BROWSER"
    "late-web-process=NP_EARLY_WEB_PROCESS=0"
  )
fi

build_variant() {
  local name="$1" tuning="$2"
  cmake -S "$ROOT" -B "$BENCH_DIR" -DBUILD_TESTING=OFF -DNP_TUNING="$tuning" >/dev/null
  cmake --build "$BENCH_DIR" --target notepad-desktop -j"$(nproc)" >/dev/null
  mkdir -p "$BENCH_DIR/variants"
  cp "$BENCH_DIR/notepad-desktop" "$BENCH_DIR/variants/notepad-desktop-$name"
}

for variant in "${VARIANTS[@]}"; do
  build_variant "${variant%%=*}" "${variant#*=}"
done
PAGE="$BENCH_DIR/app/index.html"

stripped="$BENCH_DIR/variants/notepad-desktop.stripped"
strip -o "$stripped" "$BENCH_DIR/variants/notepad-desktop-default"
echo "executable: $(stat -c %s "$stripped") bytes stripped ($(stat -c %s "$BENCH_DIR/variants/notepad-desktop-default") unstripped)"
echo "page: $(stat -c %s "$PAGE") bytes"
[[ -x "$MINIBROWSER" ]] || { echo "MiniBrowser not found at $MINIBROWSER (Debian package libwebkit2gtk-4.1-0)"; exit 1; }

programs=("minibrowser-no-compositing=[\"--env\", \"WEBKIT_DISABLE_COMPOSITING_MODE=1\", \"--name\", \"MiniBrowser\", \"--region\", \"0,40,0,0\", \"--\", \"$MINIBROWSER\", \"file://$PAGE\"]")
for variant in "${VARIANTS[@]}"; do
  name="${variant%%=*}"
  programs+=("host-$name=[\"--name\", \"^青禾记事\$\", \"--\", \"$BENCH_DIR/variants/notepad-desktop-$name\"]")
done
exec bash "$ROOT/tests/drivers/with-xvfb.sh" -s "-screen 0 1280x800x24" \
  python3 "$ROOT/bench/startup_side_by_side.py" "$ROUNDS" "${programs[@]}"
