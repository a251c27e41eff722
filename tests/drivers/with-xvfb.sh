#!/usr/bin/env bash
# Runs a command on a private Xvfb and stops the server when it ends.
#
#   bash tests/drivers/with-xvfb.sh [-s "SERVER ARGS"] COMMAND [ARG ...]
#
# Xvfb picks a free display itself (-displayfd) and names it once it listens:
# guessing a free number, as xvfb-run -a does, races with any other server
# starting at the same moment and then fails the run. The display's cookie
# is a wildcard entry (any display number) in a private Xauthority, since the
# number is known only after the server has read it. The command's exit
# status is this script's.
set -euo pipefail

server_args="-screen 0 1280x1024x24"
if [[ "${1:-}" == -s ]]; then
  server_args="$2"
  shift 2
fi
(($# > 0)) || { echo "usage: with-xvfb.sh [-s \"SERVER ARGS\"] COMMAND [ARG ...]" >&2; exit 2; }

dir="$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")"
xvfb_pid=""
stop() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

export XAUTHORITY="$dir/Xauthority"
: >"$XAUTHORITY"
# family ffff (any address), empty display number, MIT-MAGIC-COOKIE-1, 16 bytes
xauth -q -f "$XAUTHORITY" nmerge - <<<"ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"

: >"$dir/display"
# shellcheck disable=SC2086 # the server arguments are words, as for xvfb-run -s
Xvfb -displayfd 3 -nolisten tcp -auth "$XAUTHORITY" $server_args 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
# The number comes as one line once the server listens; `read` takes only a
# whole line.
number=""
for ((i = 0; i < 400; i++)); do
  read -r number <"$dir/display" && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$dir/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ "$number" =~ ^[0-9]+$ ]] || { cat "$dir/xvfb.log" >&2; echo "Xvfb named no display within 20 s" >&2; exit 1; }
export DISPLAY=":$number"

status=0
"$@" || status=$?
exit "$status"
