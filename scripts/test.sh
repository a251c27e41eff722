#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (C++, page, end to end).
set -euo pipefail
NP_SETUP=test source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$BUILD_DIR"
ctest --output-on-failure -j2
