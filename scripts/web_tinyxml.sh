#!/usr/bin/env bash
# web_tinyxml.sh DIR -- unpacks Debian's TinyXML source package into DIR (once) and prints the
# folder that holds tinyxml.h; the browser build compiles it, as there is no Emscripten port.
set -euo pipefail
dir="$1"
found() { find "$dir" -mindepth 2 -maxdepth 2 -name tinyxml.h -printf '%h\n' 2>/dev/null | head -n1; }
if [ -n "$(found)" ]; then
  found
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
# The project's one apt-get: root or sudo, waiting for the package manager's locks.
apt_get() { bash "$(dirname "${BASH_SOURCE[0]}")/apt_get.sh" "$@"; }

# apt-get source needs the archive's source lists: the same archive the machine already uses,
# with deb-src added, in a list of our own.
if ! apt-cache showsrc tinyxml 2>/dev/null | grep -q '^Package: tinyxml'; then
  list=/etc/apt/sources.list.d/tavrin-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -n 's/^Types: deb$/Types: deb-src/;p' /etc/apt/sources.list.d/debian.sources |
      "${SUDO[@]}" tee "$list.sources" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | "${SUDO[@]}" tee "$list.list" >/dev/null
  fi
  apt_get update -qq >&2
fi

rm -rf "$dir"
mkdir -p "$dir"
(cd "$dir" && apt_get source -qq tinyxml >&2)
if [ -z "$(found)" ]; then
  echo "web_tinyxml.sh: no tinyxml.h in the unpacked source package" >&2
  exit 1
fi
found
