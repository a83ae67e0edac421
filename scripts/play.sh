#!/usr/bin/env bash
# play.sh -- builds the game and starts it
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "${TAVRIN_BUILD_DIR:-$root/build}/tavrin"
