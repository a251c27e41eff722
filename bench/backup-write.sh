#!/usr/bin/env bash
# How long saving a large backup holds up the host's main loop (which carries
# the window's input): once on the loop's thread, as the bridge used to run
# its commands, once through the command queue it uses now.
#
#   bash bench/backup-write.sh [MEGABYTES] [RUNS] [KIND]   (default 40 MB, 3 runs, plain)
#
# KIND: "plain" (one letter repeated) or "notes" (note records with Chinese
# text and markup, escaped as the page's message has them).
#
# Saves into a folder of the build directory, so that fsync reaches the same
# kind of disk as the Downloads folder (on tmpfs it would cost nothing).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BENCH_DIR="${NP_BENCH_DIR:-$ROOT/build-bench}"
MEGABYTES="${1:-40}"
RUNS="${2:-3}"
KIND="${3:-plain}"

cmake -S "$ROOT" -B "$BENCH_DIR" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BENCH_DIR" --target backup_write_bench -j"$(nproc)" >/dev/null
FOLDER="$BENCH_DIR/backup-write"
mkdir -p "$FOLDER"
echo "filesystem: $(stat -f -c %T "$FOLDER")"
"$BENCH_DIR/desktop/backup_write_bench" "$FOLDER" "$MEGABYTES" "$RUNS" "$KIND"
