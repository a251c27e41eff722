#!/usr/bin/env bash
# Installs what is missing, builds, and starts the app.
set -euo pipefail
NP_SETUP=run source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec "$BUILD_DIR/notepad-desktop"
