#!/usr/bin/env bash
# prove_seeds.sh -- every shipped perfect and thief solution replayed on seeds 1 to 16: the game
# seeds its generator with the clock, so a level is proven only when its scripts hold on all of
# them. A script named in its quest's data/levels/<quest>/solutions/unproven.list is run and
# reported but does not fail; any other script that fails on a seed fails this check.
#   prove_seeds.sh [--seeds LIST] [SCRIPT...]   (default: every shipped solution, seeds 1-16)
# Needs a built tree (scripts/build.sh); runs on a private X server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_BUILD_DIR:-$root/build}"
seeds="1-16"
if [ "${1:-}" = "--seeds" ]; then seeds="$2"; shift 2; fi

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec bash "$root/scripts/with_xvfb.sh" bash "$0" --seeds "$seeds" "$@"
fi

scripts=("$@")
if [ ${#scripts[@]} -eq 0 ]; then
  mapfile -t scripts < <(find "$build/data/levels" -path '*/solutions/*' \
    \( -name '*.perfect.txt' -o -name '*.thief.txt' \) | sort)
fi
[ ${#scripts[@]} -gt 0 ] || { echo "prove_seeds.sh: no solution scripts under $build/data/levels" >&2; exit 2; }

# "level09.perfect.txt 2-9,12" lines of the quest's list (from the sources: the level engineers
# edit it there); '#' starts a comment.
listed() {
  local script="$1" quest list
  quest="$(basename "$(dirname "$(dirname "$script")")")"
  list="$root/data/levels/$quest/solutions/unproven.list"
  [ -f "$list" ] || return 1
  sed 's/#.*//' "$list" | awk -v name="$(basename "$script")" '$1 == name { found = 1 } END { exit !found }'
}

jobs="$(nproc)"; [ "$jobs" -gt 16 ] && jobs=16
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failed=0 proven=0 unproven=0 now_proven=()
for script in "${scripts[@]}"; do
  name="$(basename "$(dirname "$(dirname "$script")")")/$(basename "$script")"
  status=0
  "$build/replay" --seeds "$seeds" --jobs "$jobs" "$script" >"$out/run" 2>&1 || status=$?
  summary="$(grep '^seeds: ' "$out/run" || echo "seeds: the run did not finish (exit $status)")"
  if [ "$status" -eq 0 ]; then
    proven=$((proven + 1))
    echo "proven    $name: ${summary#seeds: }"
    if listed "$script"; then now_proven+=("$name"); fi
  elif listed "$script"; then
    unproven=$((unproven + 1))
    echo "unproven  $name: ${summary#seeds: } (on the unproven list)"
  else
    failed=$((failed + 1))
    echo "FAILED    $name: ${summary#seeds: }"
    sed 's/^/    /' "$out/run"
  fi
done
echo "prove_seeds: $proven proven on seeds $seeds, $unproven unproven (listed), $failed failed"
for name in "${now_proven[@]}"; do
  echo "  $name holds on every seed: take it off its unproven.list"
done
[ "$failed" -eq 0 ]
