#!/usr/bin/env bash
# Repeats the two README commands on a fresh Debian 12 machine, from a fresh
# clone of the committed main: each runs as root in its own bare bookworm root
# (debootstrap --variant=minbase), so nothing installed here can help it.
#   bash scripts/check-fresh-machine.sh [WORK_DIR]     (default: build-fresh/)
#
#   run   bash scripts/run.sh must install, build and open the app's window,
#         which must close with exit 0 on SIGTERM, and must have installed
#         none of the test tools;
#   test  CI=true bash scripts/test.sh must pass.
# NP_CHECKS="run" (or "test") makes one of them only.
#
# Needs root. The bootstrapped base is kept in WORK_DIR/base and reused; each
# check starts from a fresh copy of it. Logs go to WORK_DIR/logs.
set -euo pipefail

REPO="$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)"
WORK="$(realpath -m "${1:-$REPO/build-fresh}")"
APP_CLASS=com.quorin.notepad
# Which checks to make, in order: run, test or both.
CHECKS="${NP_CHECKS:-run test}"
# Seconds that run.sh gets to install, build and show the window.
RUN_DEADLINE="${NP_RUN_DEADLINE:-3600}"
# Packages only the tests need: the run command must leave them out.
TEST_ONLY_PACKAGES=(nodejs npm googletest libgtest-dev xvfb xdotool chromium wine wine64
  g++-mingw-w64-x86-64-posix)

COMMIT="$(git -C "$REPO" rev-parse main)"
declare -A RESULT=() SECONDS_TAKEN=() DETAIL=()

# shellcheck source=scripts/fresh-root.sh
source "$REPO/scripts/fresh-root.sh"

# The committed main, as a fresh clone gets it, at the commit taken when the
# check started (main may move meanwhile); git stays outside the root.
clone_source() {
  local root="$1"
  git clone --quiet --branch main "$REPO" "$root/src"
  git -C "$root/src" checkout --quiet -B main "$COMMIT"
}

prepare_root() {
  local root
  root="$(fresh_root "$1")"
  copy_environment "$root"
  mount_root "$root"
  trust_proxy_ca "$root"
  clone_source "$root"
}

record() { RESULT[$1]="$2"; SECONDS_TAKEN[$1]="$3"; DETAIL[$1]="${4:-}"; }

# --- run: install, build and open the window --------------------------------

# Waits for the app's window while run.sh installs and builds; fails as soon
# as the command ends or the deadline passes.
wait_for_window() {
  local deadline=$((SECONDS + RUN_DEADLINE)) window
  while ((SECONDS < deadline)); do
    alive "$APP_PID" || return 1
    window="$(app_window "$APP_CLASS")"
    if [[ -n "$window" ]]; then
      log "window up: \"$(DISPLAY=":$DISPLAY_NUM" xdotool getwindowname "$window")\""
      return 0
    fi
    sleep 3
  done
  return 1
}

installed_test_packages() {
  local root="$1" pkg
  for pkg in "${TEST_ONLY_PACKAGES[@]}"; do
    # shellcheck disable=SC2016 # dpkg-query's own field syntax
    in_root "$root" dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' && echo "$pkg"
  done
  return 0
}

check_run() {
  local root log="$LOGS/run.log" start=$SECONDS status=0 extra
  log "run: preparing a fresh root"
  prepare_root run
  root="$WORK/run"
  start_xvfb "$root"
  log "run: bash scripts/run.sh (DISPLAY=:$DISPLAY_NUM, log: $log)"
  start=$SECONDS
  # chroot, env, bash and run.sh all exec, so this PID becomes the app (a
  # function run in the background would add a subshell in between).
  chroot "$root" /usr/bin/env -i "${ROOT_ENV[@]}" DISPLAY=":$DISPLAY_NUM" \
    bash -c 'cd /src && exec bash scripts/run.sh' >"$log" 2>&1 &
  APP_PID=$!
  if ! wait_for_window; then
    alive "$APP_PID" || wait "$APP_PID" || status=$?
    record run FAIL $((SECONDS - start)) "no window (run.sh exit status $status); last lines of $log:
$(tail -n 25 "$log")"
    stop_pid "$APP_PID"
    return
  fi
  local exe
  exe="$(readlink "/proc/$APP_PID/exe" || true)"
  # A few seconds more: a web process that cannot start ends the app.
  sleep 8
  if ! alive "$APP_PID"; then
    wait "$APP_PID" || status=$?
    record run FAIL $((SECONDS - start)) "the app ended by itself (status $status); last lines of $log:
$(tail -n 25 "$log")"
    return
  fi
  kill -TERM "$APP_PID"
  local i
  for ((i = 0; i < 150; i++)); do alive "$APP_PID" || break; sleep 0.2; done
  if alive "$APP_PID"; then
    status="none: still running 30 s after SIGTERM"
    stop_pid "$APP_PID"
  fi
  wait "$APP_PID" || [[ "$status" != 0 ]] || status=$?
  APP_PID=""
  local elapsed=$((SECONDS - start))
  extra="$(installed_test_packages "$root" | tr '\n' ' ')"
  if [[ "$exe" != "$root/src/build/notepad-desktop" ]]; then
    record run FAIL "$elapsed" "the window's process is $exe, not build/notepad-desktop"
  elif [[ "$status" != 0 ]]; then
    record run FAIL "$elapsed" "the app exited with status $status on SIGTERM; last lines of $log:
$(tail -n 25 "$log")"
  elif [[ -n "$extra" ]]; then
    record run FAIL "$elapsed" "run.sh installed test tools: $extra"
  else
    record run PASS "$elapsed" "window shown, exit 0 on SIGTERM, no test tools installed"
  fi
}

# --- test: every suite ----------------------------------------------------

check_test() {
  local root log="$LOGS/test.log" start status=0
  log "test: preparing a fresh root"
  prepare_root test
  root="$WORK/test"
  log "test: CI=true bash scripts/test.sh (log: $log)"
  start=$SECONDS
  in_root "$root" CI=true bash -c 'cd /src && bash scripts/test.sh' >"$log" 2>&1 || status=$?
  local elapsed=$((SECONDS - start)) summary
  summary="$(grep -E 'tests passed|tests failed|Total Test time|\(Failed\)|\(Timeout\)|\*\*\*Failed|CMake Error' "$log" | head -n 20 || true)"
  if ((status == 0)); then
    record test PASS "$elapsed" "$summary"
  else
    record test FAIL "$elapsed" "test.sh exit status $status
$summary
last lines of $log:
$(tail -n 40 "$log")"
  fi
}

# --- the summary ----------------------------------------------------------

print_summary() {
  local name failed=0
  echo
  echo "== Fresh Debian 12 root, main at $(git -C "$REPO" log -1 --format='%h %s' "$COMMIT") =="
  for name in run test; do
    [[ -n "${RESULT[$name]:-}" ]] || continue
    printf '%-5s %s  (%dm%02ds)\n' "$name" "${RESULT[$name]}" $((SECONDS_TAKEN[$name] / 60)) $((SECONDS_TAKEN[$name] % 60))
    [[ -z "${DETAIL[$name]}" ]] || printf '%s\n' "${DETAIL[$name]}" | sed 's/^/      /'
    [[ "${RESULT[$name]}" == PASS ]] || failed=1
  done
  return "$failed"
}

main() {
  ((EUID == 0)) || die "run as root (debootstrap, chroot and mounts need it)"
  [[ "$CHECKS" =~ ^[[:space:]]*((run|test)[[:space:]]*)+$ ]] || die "NP_CHECKS takes run and/or test, not: $CHECKS"
  mkdir -p "$WORK" "$LOGS"
  cleanup
  log "checking main at $(git -C "$REPO" log -1 --format='%h %s' "$COMMIT")"
  install_host_tools debootstrap:debootstrap Xvfb:xvfb xdotool:xdotool findmnt:util-linux
  bootstrap_base
  local check
  for check in $CHECKS; do
    "check_$check"
    cleanup
  done
  print_summary
}

main "$@"
