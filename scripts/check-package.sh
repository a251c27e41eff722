#!/usr/bin/env bash
# Builds the Debian package of the committed main and checks it the way a
# user meets it, in a bare Debian 12 root (scripts/fresh-root.sh):
#   install  apt install ./qinghe-notes_*.deb installs it with what it needs;
#   menu     its desktop entry is in /usr/share/applications;
#   window   the entry's Exec starts the installed app, whose window (of the
#            entry's StartupWMClass) shows on an Xvfb and closes with exit 0
#            on SIGTERM;
#   remove   apt remove leaves none of the package's files behind.
#   bash scripts/check-package.sh [WORK_DIR]     (default: build-package/)
#
# Needs root. The package is built outside the root from a fresh clone, in
# WORK_DIR/build with -DBUILD_TESTING=OFF (the build packages of
# scripts/packages.sh installed here first); the bootstrapped base is kept in
# WORK_DIR/base and reused; logs go to WORK_DIR/logs.
set -euo pipefail

REPO="$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)"
WORK="$(realpath -m "${1:-$REPO/build-package}")"
PACKAGE=qinghe-notes
ENTRY=/usr/share/applications/com.quorin.notepad.desktop
# Seconds the installed app gets to show its window.
WINDOW_DEADLINE="${NP_WINDOW_DEADLINE:-120}"
COMMIT="$(git -C "$REPO" rev-parse main)"

# shellcheck source=scripts/fresh-root.sh
source "$REPO/scripts/fresh-root.sh"
# shellcheck source=scripts/packages.sh
source "$REPO/scripts/packages.sh"

pass() { log "PASS $*"; }
fail() { log "FAIL $1" >&2; shift; printf '%s\n' "$@" | sed 's/^/      /' >&2; exit 1; }

# Prints the path of the package built from the committed main.
build_package() {
  local src="$WORK/src" build="$WORK/build" build_log="$LOGS/package-build.log"
  rm -rf "$src" "$build"
  git clone --quiet --branch main "$REPO" "$src"
  git -C "$src" checkout --quiet -B main "$COMMIT"
  {
    cmake -S "$src" -B "$build" -DBUILD_TESTING=OFF &&
      cmake --build "$build" -j"$(nproc)" &&
      (cd "$build" && cpack -G DEB)
  } >"$build_log" 2>&1 || fail build "see $build_log" "$(tail -n 20 "$build_log")"
  local debs=("$build"/"$PACKAGE"_*.deb)
  [[ ${#debs[@]} == 1 && -f "${debs[0]}" ]] || fail build "cpack made no single $PACKAGE package in $build"
  echo "${debs[0]}"
}

install_package() {
  local root="$1" deb="$2" install_log="$LOGS/install.log"
  cp "$deb" "$root/tmp/"
  in_root "$root" DEBIAN_FRONTEND=noninteractive bash -c "cd /tmp && apt install -y ./${deb##*/}" \
    >"$install_log" 2>&1 || fail install "see $install_log" "$(tail -n 20 "$install_log")"
  # shellcheck disable=SC2016 # dpkg-query's own field syntax
  pass "install: $(in_root "$root" dpkg-query -W -f='${Package} ${Version}, depends on ${Depends}' "$PACKAGE")"
}

check_menu_entry() {
  local root="$1"
  [[ -f "$root$ENTRY" ]] || fail menu "no $ENTRY"
  in_root "$root" dpkg-query -S "$ENTRY" >/dev/null || fail menu "$ENTRY is not the package's"
  pass "menu: $ENTRY"
}

entry_value() { sed -n "s/^$2=//p" "$1$ENTRY" | head -n1; }

check_window() {
  local root="$1" app_log="$LOGS/app.log" class exec window="" status=0 deadline
  class="$(entry_value "$root" StartupWMClass)"
  read -ra exec <<<"$(entry_value "$root" Exec)"
  start_xvfb "$root"
  # chroot and env exec, so this PID becomes the app itself.
  chroot "$root" /usr/bin/env -i "${ROOT_ENV[@]}" DISPLAY=":$DISPLAY_NUM" "${exec[@]}" >"$app_log" 2>&1 &
  APP_PID=$!
  deadline=$((SECONDS + WINDOW_DEADLINE))
  while [[ -z "$window" ]] && ((SECONDS < deadline)) && alive "$APP_PID"; do
    sleep 1
    window="$(app_window "$class")"
  done
  [[ -n "$window" ]] || fail window "no window of class $class from: ${exec[*]}" "$(tail -n 20 "$app_log")"
  local exe title
  title="$(DISPLAY=":$DISPLAY_NUM" xdotool getwindowname "$window")"
  exe="$(readlink "/proc/$APP_PID/exe")"
  [[ "$exe" == "$root/usr/bin/notepad-desktop" ]] || fail window "the window's process is $exe"
  # A few seconds more: a web process that cannot start ends the app.
  sleep 8
  alive "$APP_PID" || fail window "the app ended by itself" "$(tail -n 20 "$app_log")"
  kill -TERM "$APP_PID"
  local i
  for ((i = 0; i < 150; i++)); do alive "$APP_PID" || break; sleep 0.2; done
  alive "$APP_PID" && fail window "still running 30 s after SIGTERM"
  wait "$APP_PID" || status=$?
  APP_PID=""
  ((status == 0)) || fail window "exit status $status on SIGTERM" "$(tail -n 20 "$app_log")"
  pass "window: \"$title\" of class $class from ${exec[*]}, exit 0 on SIGTERM"
}

# Every file the package installed must be gone; a folder may stay only while
# another package owns it.
check_remove() {
  local root="$1" remove_log="$LOGS/remove.log" path left=()
  local -a files
  mapfile -t files < <(in_root "$root" dpkg-query -L "$PACKAGE")
  in_root "$root" DEBIAN_FRONTEND=noninteractive apt remove -y "$PACKAGE" >"$remove_log" 2>&1 ||
    fail remove "see $remove_log" "$(tail -n 20 "$remove_log")"
  for path in "${files[@]}"; do
    [[ -n "$path" && "$path" != /. ]] || continue
    if [[ -d "$root$path" && ! -L "$root$path" ]]; then
      in_root "$root" dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path/")
    elif [[ -e "$root$path" || -L "$root$path" ]]; then
      left+=("$path")
    fi
  done
  ((${#left[@]} == 0)) || fail remove "left behind:" "${left[@]}"
  local state
  # shellcheck disable=SC2016 # dpkg-query's own field syntax
  state="$(in_root "$root" dpkg-query -W -f='${db:Status-Status}' "$PACKAGE" 2>/dev/null || true)"
  [[ -z "$state" || "$state" == not-installed ]] || fail remove "package state after removal: $state"
  pass "remove: none of its ${#files[@]} paths left"
}

main() {
  ((EUID == 0)) || die "run as root (debootstrap, chroot and mounts need it)"
  mkdir -p "$WORK" "$LOGS"
  cleanup
  log "checking the package of main at $(git -C "$REPO" log -1 --format='%h %s' "$COMMIT")"
  install_host_tools debootstrap:debootstrap Xvfb:xvfb xdotool:xdotool findmnt:util-linux \
    cmake:cmake dpkg-shlibdeps:dpkg-dev file:file
  # The package is built here: what the build needs comes first.
  install_missing "${BUILD_PACKAGES[@]}"
  local deb root
  deb="$(build_package)"
  pass "build: ${deb#"$WORK"/}"
  bootstrap_base
  root="$(fresh_root package)"
  copy_environment "$root"
  mount_root "$root"
  trust_proxy_ca "$root"
  install_package "$root" "$deb"
  check_menu_entry "$root"
  check_window "$root"
  check_remove "$root"
  log "the package checks out"
}

main "$@"
