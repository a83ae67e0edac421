#!/usr/bin/env bash
# web.sh -- builds the browser version of the game into build-web/ (index.html, tavrin.js,
# tavrin.wasm, tavrin.data and its loader, the service worker, the manifest and its icons);
# `web.sh --serve [PORT]` then serves it on 127.0.0.1
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${TAVRIN_WEB_DIR:-$root/build-web}"
work="$out/work"  # everything but the page's own files; never served
jobs="${TAVRIN_JOBS:-$(nproc)}"

serve=false
port=8000
case "${1:-}" in
  --serve) serve=true; port="${2:-8000}" ;;
  "") ;;
  *) echo "usage: web.sh [--serve [PORT]]" >&2; exit 2 ;;
esac

bash "$root/scripts/deps.sh" web
source "$root/scripts/web_env.sh"
mkdir -p "$work"
# ccache's hits then hold across clones of the repository (CI's is a fresh one each time).
export CCACHE_BASEDIR="$root"

# TinyXML has no Emscripten port: its Debian source package, compiled with emcc below.
tinyxml="$(bash "$root/scripts/web_tinyxml.sh" "$work/tinyxml")"

# The content, made by the same native tools as the desktop build's.
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="${TAVRIN_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake --build "$root/build" --target content --target iconscale -j"$jobs" >/dev/null

emcmake cmake -S "$root/web" -B "$work/cmake" -DTINYXML_SOURCE_DIR="$tinyxml" -DCMAKE_CXX_FLAGS="" >/dev/null
cmake --build "$work/cmake" -j"$jobs"

cp "$work/cmake/tavrin.js" "$work/cmake/tavrin.wasm" "$out/"
cp "$root/web/page.js" "$root/web/page.css" "$root/web/manifest.webmanifest" "$out/"
# The desktop icon, drawn by artgen; enlarged by whole factors for the installed page.
icons="$root/build/data/icons"
cp "$icons/tavrin32.png" "$out/favicon.png"
for size in 192 512; do
  "$root/build/iconscale" "$size" "$out/icon-$size.png" "$icons/tavrin16.png" "$icons/tavrin32.png"
done
bash "$root/scripts/web_pack.sh" "$root/build/data" "$out"
bash "$root/scripts/web_stamp.sh" "$out" >/dev/null

echo "web.sh: the page is in $out"
if $serve; then
  exec node "$root/web/serve.mjs" "$out" "$port"
fi
