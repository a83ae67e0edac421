#!/usr/bin/env bash
# test.sh -- builds everything and runs every test on a private X server, silent audio and a throw-away HOME
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
build="${TAVRIN_BUILD_DIR:-$root/build}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1

cd "$build"
bash "$root/scripts/with_xvfb.sh" ctest --output-on-failure -j"$(nproc)" "$@"
