#!/usr/bin/env bash
# play.sh -- builds the game and its content (not the tests and tools beyond those) and starts it
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh" tavrin
exec "${TAVRIN_BUILD_DIR:-$root/build}/tavrin"
