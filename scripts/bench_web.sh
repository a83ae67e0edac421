#!/usr/bin/env bash
# bench_web.sh -- builds the page and measures its budgets in headless Chromium (tests/web/bench.mjs):
# the intro's first frame after navigation, the gzip-compressed download, the frame period
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${TAVRIN_WEB_DIR:-$root/build-web}"
bash "$root/scripts/deps.sh" web-test
TAVRIN_WEB_DIR="$out" bash "$root/scripts/web.sh"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
cd "$root/tests/web"
node bench.mjs "$out"
