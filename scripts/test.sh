#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (C++, page, end to end).
#   bash scripts/test.sh             every suite; a missing tool is installed
#   bash scripts/test.sh --partial   installs nothing and leaves out the suites
#                                    whose tools are missing, naming them
#                                    (refused under CI=true)
set -euo pipefail
case "${1:-}" in
  "") NP_SETUP=test ;;
  --partial) NP_SETUP=partial ;;
  *) echo "usage: bash scripts/test.sh [--partial]" >&2; exit 2 ;;
esac
# The page tests' browser and Wine name files in the locale's character set:
# a machine with no UTF-8 locale in effect (a bare root) gets one, as desktops have.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
NP_SETUP=$NP_SETUP source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
setup_seconds=$SECONDS
cd "$BUILD_DIR"
status=0
ctest --output-on-failure -j2 || status=$?
if [[ -s left-out-suites.txt ]]; then
  echo "Partial run: these suites were left out:"
  sed 's/^/  /' left-out-suites.txt
fi
echo "Time: $SECONDS s in all: $setup_seconds s set-up and build, $((SECONDS - setup_seconds)) s tests (ctest)"
exit "$status"
