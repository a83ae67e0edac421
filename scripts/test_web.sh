#!/usr/bin/env bash
# test_web.sh -- builds the page and plays it in headless Chromium (tests/web/page.test.mjs): the
# page with a content package whose first level is a flat walk, checked against the save file the
# desktop game writes after the same walk; screenshots in build-web/screenshots/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${TAVRIN_WEB_DIR:-$root/build-web}"
build="${TAVRIN_BUILD_DIR:-$root/build}"
jobs="${TAVRIN_JOBS:-$(nproc)}"

bash "$root/scripts/deps.sh" web-test
TAVRIN_WEB_DIR="$out" bash "$root/scripts/web.sh"

# The test's game: the built content with the flat walk as the first level of the quest.
e2e="$out/work/e2e"
rm -rf "$e2e"
mkdir -p "$e2e/game" "$e2e/page" "$e2e/home"
cp -r "$build/data" "$e2e/game/data"
cp "$root/tests/web/fixtures/flat_level01.xml" "$e2e/game/data/levels/test/level01.xml"
cp "$out/page.js" "$out/page.css" "$out/favicon.png" "$out/icon-192.png" "$out/icon-512.png" \
  "$out/manifest.webmanifest" "$out/tavrin.js" "$out/tavrin.wasm" "$e2e/page/"
bash "$root/scripts/web_pack.sh" "$e2e/game/data" "$e2e/page"
bash "$root/scripts/web_stamp.sh" "$e2e/page" >/dev/null

# The desktop game's save after the same walk, written by the replay tool on the same content.
cmake --build "$build" --target replay -j"$jobs" >/dev/null
cat >"$e2e/walk.txt" <<'EOF'
# The flat first level walked to its exit from the intro, as the browser test plays it.
program
wait 20
space 5
wait 20
space 5
wait 5
right 900
wait 20
expect complete
EOF
(
  source "$root/scripts/scratch_env.sh"
  bash "$root/scripts/with_xvfb.sh" "$build/replay" --quiet --root "$e2e/game" --home "$e2e/home" "$e2e/walk.txt"
)
desktop_save="$e2e/home/Documents/Zeru game is Tavrin/slot1"
[ -f "$desktop_save" ] || { echo "test_web.sh: the desktop walk wrote no save file" >&2; exit 1; }

# puppeteer-core as locked in package-lock.json, driving the chromium on PATH.
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
mkdir -p "$out/screenshots"
cd "$root/tests/web"
TAVRIN_WEB_PAGE="$e2e/page" TAVRIN_WEB_DATA="$e2e/game/data" TAVRIN_DESKTOP_SAVE="$desktop_save" \
  TAVRIN_WEB_SHOTS="$out/screenshots" node --test --test-concurrency=1 page.test.mjs play.test.mjs serve.test.mjs
