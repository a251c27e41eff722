#!/usr/bin/env bash
# What a typed character costs the desktop's notes backup: bytes over the
# bridge and the host's time, at 1,000 / 10,000 / 50,000 notes (or the
# counts given), beside the whole-list save it replaced.
#
#   bash bench/backup-notes.sh [NOTES ...]
#
# Writes into a folder of the build directory, so that fsync reaches the same
# kind of disk as the backup folder (on tmpfs it would cost nothing).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BENCH_DIR="${NP_BENCH_DIR:-$ROOT/build-bench}"

cmake -S "$ROOT" -B "$BENCH_DIR" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BENCH_DIR" --target backup_notes_bench -j"$(nproc)" >/dev/null
FOLDER="$BENCH_DIR/backup-notes"
mkdir -p "$FOLDER"
echo "filesystem: $(stat -f -c %T "$FOLDER")"
"$BENCH_DIR/desktop/backup_notes_bench" "$FOLDER" "$@"
