#!/usr/bin/env bash
# Debian's Brotli release as source, unpacked into DIR (default build/deps),
# for the Windows build's decoder: Debian has no Brotli built for mingw-w64.
# Fetched once through apt with a source list of its own (the system's lists
# are left as they are); prints the unpacked folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="${1:-$ROOT/build/deps}"
mkdir -p "$DEPS"

found() { find "$DEPS" -maxdepth 1 -type d -name 'brotli-*' | head -n 1; }

if [[ -z "$(found)" ]]; then
  apt_dir="$DEPS/apt"
  mkdir -p "$apt_dir/lists/partial"
  cat > "$apt_dir/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir"
    -o "Dir::State::Lists=$apt_dir/lists")
  apt-get -qq "${options[@]}" update >&2
  (cd "$DEPS" && apt-get -qq "${options[@]}" source --download-only brotli >&2)
  tar -xzf "$DEPS"/brotli_*.orig.tar.gz -C "$DEPS"
fi
found
