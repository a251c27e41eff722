#!/bin/sh
# Screenshots of the built app at phone, tablet and wide sizes, light and
# dark, into docs/screenshots/ (see scripts/screenshots.py). Needs a build
# (build/notepad-desktop), Xvfb, D-Bus and xdotool, as the end-to-end tests do.
set -eu
cd "$(dirname "$0")/.."
exec bash tests/drivers/with-xvfb.sh -s "-screen 0 1600x1100x24" dbus-run-session -- python3 scripts/screenshots.py "$@"
