#!/usr/bin/env bash
# screenshots.sh -- builds the game and makes every committed picture again from its replay script.
# Each docs/screenshots/scripts/<name>.txt plays the program (or a level) to the screen it shows;
# its last frame becomes docs/screenshots/<name>.png, three times the virtual screen's size, pixel
# for pixel. play.txt becomes the animated docs/screenshots/play.gif. Everything runs on a private
# Xvfb server with Mesa's software renderer, so the same scripts give the same pictures, byte for
# byte; tests/content/screenshots_test.cpp replays them and fails while a picture is out of date.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_BUILD_DIR:-$root/build}"
shots="$root/docs/screenshots"

if [ "${1:-}" != "--on-display" ]; then
  bash "$root/scripts/build.sh"
  exec bash "$root/scripts/with_xvfb.sh" bash "${BASH_SOURCE[0]}" --on-display
fi

# The pictures are made in a folder of their own and put in place only when every run held its
# expectations and wrote its picture: a solution that no longer holds stops the script (set -e)
# and leaves the pictures as they were.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for script in "$shots"/scripts/*.txt; do
  name="$(basename "$script" .txt)"
  [ "$name" != play ] || continue
  "$build/replay" --quiet --png-last "$work/$name.png" --png-scale 3 "$script"
done
# Every second frame (32 ms) at twice the size: smooth, and small enough for a web page. The
# report tells how long the run was: the picture should stay short.
report="$("$build/replay" --gif "$work/play.gif" --gif-every 2 --gif-scale 2 "$shots/scripts/play.txt")" || {
  echo "$report" >&2
  exit 1
}
frames="$(sed -n 's/^frames run: \([0-9]*\).*/\1/p' <<<"$report")"
bytes="$(stat -c %s "$work/play.gif")"
if [ "${frames:-0}" -gt 1250 ] || [ "$bytes" -gt 2000000 ]; then
  echo "screenshots.sh: play.gif runs $((frames * 16 / 1000)) s in $bytes bytes; the README wants at most" \
       "20 s and 2 MB: choose a shorter run in docs/screenshots/scripts/play.txt" >&2
fi

# Only pictures whose bytes changed are copied, so the others keep their time stamps.
for picture in "$work"/*; do
  target="$shots/$(basename "$picture")"
  cmp -s "$picture" "$target" || cp "$picture" "$target"
  echo "$(stat -c %s "$target") bytes  ${target#"$root"/}"
done
echo "play.gif: $frames frames of the game, $((frames * 16 / 1000)).$((frames * 16 / 100 % 10)) s"
