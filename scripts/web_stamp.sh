#!/usr/bin/env bash
# web_stamp.sh OUT -- writes the page (index.html) and its service worker (sw.js) into OUT, with the
# hash of OUT's built files as the build's name: the page asks for every file with it, and the
# service worker keeps them in a cache of that name, so two builds' files never meet.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$1"
files=(page.js page.css tavrin.js tavrin.wasm tavrin.data.js tavrin.data manifest.webmanifest favicon.png
  icon-192.png icon-512.png)
for f in "${files[@]}"; do
  [ -f "$out/$f" ] || { echo "web_stamp.sh: $out/$f is missing" >&2; exit 1; }
done
# The page's own templates take part, so a change to either is a new build too.
build="$( (cd "$out" && sha256sum "${files[@]}"; sha256sum "$root/web/index.html" "$root/web/sw.js" | cut -c1-64) |
  sha256sum | cut -c1-16)"
sed "s/@BUILD@/$build/g" "$root/web/index.html" >"$out/index.html"
sed "s/@BUILD@/$build/g" "$root/web/sw.js" >"$out/sw.js"
echo "$build"
