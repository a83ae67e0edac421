#!/usr/bin/env bash
# screenshots.sh -- builds the game and makes the README's pictures again from their replay scripts.
# Each docs/screenshots/scripts/<name>.txt plays the program (or a level) to the screen it shows;
# its last frame becomes docs/screenshots/<name>.png, three times the virtual screen's size, pixel
# for pixel. play.txt becomes the animated docs/screenshots/play.gif. Everything runs on a private
# Xvfb server with Mesa's software renderer, so the same scripts give the same pictures, byte for
# byte; a picture that comes out the same is not written again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_BUILD_DIR:-$root/build}"
shots="$root/docs/screenshots"

if [ "${1:-}" != "--on-display" ]; then
  bash "$root/scripts/build.sh"
  exec bash "$root/scripts/with_xvfb.sh" bash "${BASH_SOURCE[0]}" --on-display
fi

# --quiet: only a failed expectation or a picture that cannot be written is printed, and either
# stops the script, so a solution that no longer holds never leaves a stale picture behind.
for name in intro level_selection playing death level_complete; do
  "$build/replay" --quiet --png-last "$shots/$name.png" --png-scale 3 "$shots/scripts/$name.txt"
done
# Every second frame (32 ms) at twice the size: smooth, and small enough for a web page. The
# report is kept to tell how long the run was: the picture should stay short.
report="$("$build/replay" --gif "$shots/play.gif" --gif-every 2 --gif-scale 2 "$shots/scripts/play.txt")" || {
  echo "$report" >&2
  exit 1
}
frames="$(sed -n 's/^frames run: \([0-9]*\).*/\1/p' <<<"$report")"
bytes="$(stat -c %s "$shots/play.gif")"
if [ "${frames:-0}" -gt 1250 ] || [ "$bytes" -gt 2000000 ]; then
  echo "screenshots.sh: play.gif runs $((frames * 16 / 1000)) s in $bytes bytes; the README wants at most" \
       "20 s and 2 MB: choose a shorter run in docs/screenshots/scripts/play.txt" >&2
fi

for picture in "$shots"/*.png "$shots"/play.gif; do
  echo "$(stat -c %s "$picture") bytes  ${picture#"$root"/}"
done
echo "play.gif: $frames frames of the game, $((frames * 16 / 1000)).$((frames * 16 / 100 % 10)) s"
