#!/usr/bin/env bash
# test.sh -- builds everything and runs every test on a private X server, silent audio and a throw-away HOME
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Every test includes the check of levelgen's Tiled maps with Tiled's own tmxrasterizer.
bash "$root/scripts/deps.sh" tiled
bash "$root/scripts/build.sh"
build="${TAVRIN_BUILD_DIR:-$root/build}"

source "$root/scripts/scratch_env.sh"

cd "$build"
bash "$root/scripts/with_xvfb.sh" ctest --output-on-failure -j"$(nproc)" "$@"
