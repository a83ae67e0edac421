#!/usr/bin/env bash
# bench_web.sh -- builds the page and measures its budgets in headless Chromium (tests/web/bench.mjs):
# the intro's first frame after navigation, the gzip-compressed download, the frame period of every
# screen beside an empty WebGL page. `bench_web.sh --runs N` measures N times; `bench_web.sh
# --profile` prints instead where each screen's time goes (the browser's profiler, profile.mjs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${TAVRIN_WEB_DIR:-$root/build-web}"
bash "$root/scripts/deps.sh" web-test
TAVRIN_WEB_DIR="$out" bash "$root/scripts/web.sh"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
cd "$root/tests/web"
case "${1:-}" in
  --profile) node profile.mjs "$out" ;;
  --runs) node bench.mjs "$out" --runs "${2:-1}" ;;
  "") node bench.mjs "$out" ;;
  *) echo "usage: bench_web.sh [--runs N | --profile]" >&2; exit 2 ;;
esac
