#!/usr/bin/env bash
# Bare Debian 12 roots for the checks that must see what a fresh machine sees:
# a bookworm base made once with debootstrap (--variant=minbase) and copied
# for each check, this machine's mirror and proxy inside it, the host's /proc,
# /sys and /dev bound in, and an Xvfb the root's apps can show windows on.
#
# Sourced by check-fresh-machine.sh and check-package.sh, which set WORK (a
# folder of their own) first. Sourcing it installs an EXIT trap that stops
# every process whose root lies under WORK, the app (APP_PID) and the Xvfb,
# and unmounts everything under WORK.

BASE="$WORK/base"
LOGS="$WORK/logs"
APP_PID=""
XVFB_PID=""
DISPLAY_NUM=""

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

# install_host_tools COMMAND:PACKAGE...: installs the packages of the commands
# this machine lacks.
install_host_tools() {
  local missing=() tool
  for tool in "$@"; do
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

# --- a display --------------------------------------------------------------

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

# The first visible window of WM class CLASS on the Xvfb; nothing (and
# success) while there is none.
app_window() { DISPLAY=":$DISPLAY_NUM" xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null | head -n1 || true; }
