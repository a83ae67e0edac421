#!/usr/bin/env bash
# build.sh -- installs what is missing, configures and builds into build/ (shared by play.sh and test.sh)
# `build.sh TARGET...` builds only those targets (and what they need); without any, everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
build="${TAVRIN_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${TAVRIN_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"${TAVRIN_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
