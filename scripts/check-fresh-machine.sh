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
BASE="$WORK/base"
LOGS="$WORK/logs"
APP_CLASS=com.quorin.notepad
# Which checks to make, in order: run, test or both.
CHECKS="${NP_CHECKS:-run test}"
# Seconds that run.sh gets to install, build and show the window.
RUN_DEADLINE="${NP_RUN_DEADLINE:-3600}"
# Packages only the tests need: the run command must leave them out.
TEST_ONLY_PACKAGES=(nodejs npm googletest libgtest-dev xvfb xdotool chromium wine wine64
  g++-mingw-w64-x86-64-posix)

COMMIT="$(git -C "$REPO" rev-parse main)"
APP_PID=""
XVFB_PID=""
DISPLAY_NUM=""
declare -A RESULT=() SECONDS_TAKEN=() DETAIL=()

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }
die() { log "error: $*" >&2; exit 1; }

# --- processes and mounts -------------------------------------------------

alive() { [[ -n "$1" ]] && kill -0 "$1" 2>/dev/null; }

# Processes whose root lies under WORK: all were started by this script
# (the checks, and daemons that package scripts or tests left behind).
pids_in_roots() {
  local proc root
  for proc in /proc/[0-9]*; do
    root="$(readlink "$proc/root" 2>/dev/null)" || continue
    [[ "$root" == "$WORK"/* ]] && echo "${proc#/proc/}"
  done
  return 0
}

stop_pid() {
  local pid="$1" i
  alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do alive "$pid" || return 0; sleep 0.2; done
  kill -KILL "$pid" 2>/dev/null || true
}

mounts_under() {
  findmnt -rn -o TARGET | awk -v dir="$1/" 'index($0 "/", dir) == 1' | sort -r
}

# Unmounts everything under WORK, deepest first; a mount still busy is
# detached lazily so that the host's /dev and /proc are never left bound.
unmount_all() {
  local target
  while read -r target; do
    [[ -n "$target" ]] || continue
    umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || log "could not unmount $target" >&2
  done < <(mounts_under "$WORK")
}

cleanup() {
  local pid
  stop_pid "$APP_PID"
  for pid in $(pids_in_roots); do stop_pid "$pid"; done
  stop_pid "$XVFB_PID"
  APP_PID="" XVFB_PID=""
  unmount_all
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- the host side --------------------------------------------------------

install_host_tools() {
  local missing=() tool pkg
  for tool in debootstrap:debootstrap Xvfb:xvfb xdotool:xdotool findmnt:util-linux; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
  done
  if ((${#missing[@]})); then
    log "installing on this machine: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The Debian source files of this machine (the mirror it is allowed to use);
# third-party sources are left out, their keys are not in a bare root.
debian_source_files() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    grep -qE '^[^#]*(deb |Types:)' "$file" || continue
    if grep -qi 'signed-by' "$file" && ! grep -qi 'debian-archive-keyring' "$file"; then continue; fi
    echo "$file"
  done
}

# The first mirror that serves the bookworm suite itself.
debian_mirror() {
  local file files
  mapfile -t files < <(debian_source_files)
  for file in "${files[@]}"; do
    if [[ "$file" == *.sources ]]; then
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          uri = ""; suite = 0
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^URIs:/) { split($i, f, /[ \t]+/); uri = f[2] }
            if ($i ~ /^Suites:/ && $i ~ /[ \t]bookworm([ \t]|$)/) suite = 1
          }
          if (uri != "" && suite) { print uri; exit }
        }' "$file"
    else
      awk '$1 == "deb" { sub(/^deb +(\[[^]]*\] +)?/, ""); split($0, f, / +/); if (f[2] == "bookworm") { print f[1]; exit } }' "$file"
    fi
  done | head -n1
}

bootstrap_base() {
  if [[ -f "$BASE/.bootstrapped" ]]; then
    log "reusing the bootstrapped root in $BASE"
    return
  fi
  local mirror partial="$WORK/base.partial"
  mirror="$(debian_mirror)"
  [[ -n "$mirror" ]] || die "no Debian mirror for bookworm in this machine's apt sources"
  log "debootstrap --variant=minbase bookworm from $mirror (log: $LOGS/debootstrap.log)"
  [[ -z "$(mounts_under "$partial")" ]] || die "$partial still has mounts"
  rm -rf --one-file-system "$partial"
  debootstrap --variant=minbase bookworm "$partial" "$mirror" >"$LOGS/debootstrap.log" 2>&1 ||
    die "debootstrap failed; see $LOGS/debootstrap.log"
  touch "$partial/.bootstrapped"
  mv "$partial" "$BASE"
}

# --- the root -------------------------------------------------------------

# The environment a root login has, plus the proxy settings of this machine
# and Node's view of the proxy's certificate authority.
ROOT_ENV=(HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
while read -r name; do
  ROOT_ENV+=("$name=${!name}")
done < <(compgen -e | grep -iE '^(http|https|ftp|all|no)_proxy$' || true)

in_root() {
  local root="$1"
  shift
  chroot "$root" /usr/bin/env -i "${ROOT_ENV[@]}" "$@"
}

# A fresh copy of the base; never removes a tree that still has mounts
# (a bound /dev would be emptied on the host).
fresh_root() {
  local root="$WORK/$1"
  [[ -z "$(mounts_under "$root")" ]] || die "$root still has mounts"
  rm -rf --one-file-system "$root"
  cp -a "$BASE" "$root"
  echo "$root"
}

# What this machine's network needs and a machine of this workplace has:
# its name server, mirror, apt proxy and validity settings, and the proxy's
# certificate authorities (trusted once ca-certificates is installed).
copy_environment() {
  local root="$1" file
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  rm -f "$root/etc/apt/sources.list"
  while read -r file; do cp "$file" "$root$file"; done < <(debian_source_files)
  for file in /etc/apt/apt.conf.d/*; do
    [[ -f "$file" ]] || continue
    grep -qiE 'Acquire::.*(proxy|Check-Valid-Until|Check-Date)' "$file" && cp "$file" "$root/etc/apt/apt.conf.d/"
  done
  mkdir -p "$root/usr/local/share/ca-certificates"
  if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
    cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  fi
  # Package scripts must not start daemons in a root with no init of its own:
  # they would outlive the check and hold its mounts.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
}

# The root is bound onto itself first: on a real machine / is a mount point,
# which bubblewrap (the web process sandbox) needs for pivot_root.
mount_root() {
  local root="$1" dir
  mount --bind "$root" "$root"
  mount --make-private "$root"
  mount -t proc proc "$root/proc"
  for dir in sys dev; do
    mount --rbind "/$dir" "$root/$dir"
    # A slave copy: unmounting it later never propagates back to the host.
    mount --make-rslave "$root/$dir"
  done
  [[ -e "$root/dev/pts/ptmx" ]] || mount -t devpts devpts "$root/dev/pts"
}

trust_proxy_ca() {
  local root="$1"
  log "installing ca-certificates in the root and trusting this machine's certificate authorities"
  local prep_log="$LOGS/${root##*/}-prepare.log"
  if ! {
    in_root "$root" apt-get update -qq &&
      in_root "$root" DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends ca-certificates &&
      in_root "$root" update-ca-certificates
  } >"$prep_log" 2>&1; then
    die "preparing $root failed; see $prep_log"
  fi
}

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

# An X server on this machine; the root reaches it through the bound socket
# folder (and the shared abstract socket).
start_xvfb() {
  local root="$1" numfile="$WORK/xvfb-display"
  : >"$numfile"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$numfile" 2>"$LOGS/xvfb.log" &
  XVFB_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s "$numfile" ]] && break
    alive "$XVFB_PID" || die "Xvfb did not start; see $LOGS/xvfb.log"
    sleep 0.1
  done
  DISPLAY_NUM="$(tr -dc 0-9 <"$numfile")"
  [[ -n "$DISPLAY_NUM" ]] || die "Xvfb gave no display number"
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
}

app_window() { DISPLAY=":$DISPLAY_NUM" xdotool search --onlyvisible --classname "^$APP_CLASS\$" 2>/dev/null | head -n1; }

# Waits for the app's window while run.sh installs and builds; fails as soon
# as the command ends or the deadline passes.
wait_for_window() {
  local deadline=$((SECONDS + RUN_DEADLINE)) window
  while ((SECONDS < deadline)); do
    alive "$APP_PID" || return 1
    window="$(app_window)"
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
  install_host_tools
  bootstrap_base
  local check
  for check in $CHECKS; do
    "check_$check"
    cleanup
  done
  print_summary
}

main "$@"
