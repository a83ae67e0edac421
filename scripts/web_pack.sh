#!/usr/bin/env bash
# web_pack.sh DATA OUT -- packs a built data folder into OUT/tavrin.data (preloaded as /data by the
# page) and OUT/tavrin.data.js, its loader; only the kinds of file the game reads go in.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/web_env.sh"
data="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
stage="$out/work/pack/data"
rm -rf "$stage"
mkdir -p "$stage"
(cd "$data" && find . \( -path ./icons -o -path ./solutions \) -prune -o -type f \
  \( -name '*.xml' -o -name '*.anim' -o -name '*.png' -o -name '*.wav' -o -name '*.fnt' -o -name '*.ttf' \) \
  -print0 | tar --null -T - -cf - | tar -xf - -C "$stage")
# Pictures and sounds are decoded by the browser while the package loads (--use-preload-plugins),
# which is how Emscripten's SDL_image and SDL_mixer find them.
# Relative names: the loader keeps the package's name, which should not be this machine's path.
(cd "$out" && python3 /usr/share/emscripten/tools/file_packager.py tavrin.data \
  --preload work/pack/data@/data --use-preload-plugins --js-output=tavrin.data.js) \
  2> >(grep -v -e 'Remember to build the main file' >&2)
