# shellcheck shell=bash
# The Debian 12 packages that building the app needs, and installing those
# not yet installed (as root). Sourced by setup.sh (run and test) and by
# check-package.sh, which builds the package on this machine.
# shellcheck disable=SC2034 # used where this file is sourced
BUILD_PACKAGES=(g++ make cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev nlohmann-json3-dev)

missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

install_missing() {
  mapfile -t missing < <(missing_packages "$@")
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
