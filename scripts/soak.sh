#!/usr/bin/env bash
# soak.sh -- drives the whole game with the seeded random player of tools/soak, built with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, the sanitized test build), on a
# private X server with silent audio and a throw-away HOME.
#
#   bash scripts/soak.sh                 10000 frames (what CI runs)
#   bash scripts/soak.sh --full          100000 frames in two runs: nearly every level open and
#                                        every level required, then from empty progress
#   bash scripts/soak.sh --frames 500 --seed 7    one run with these soak options
#
# Fails on anything the soak reports (a slow frame, a screen that ignores its way out, an
# unexpected failed check) and on any sanitizer report, from the soak or at its exit (leaks).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_ASAN_BUILD_DIR:-$root/build-asan}"

runs=()
if [ "${1:-}" = --full ]; then
  runs=("--seed 1 --frames 70000 --every-level" "--seed 2 --frames 30000 --fresh")
elif [ $# -gt 0 ]; then
  runs=("$*")
else
  runs=("--seed 1 --frames 10000")
fi

# The sanitized build scripts/test_sanitized.sh uses too.
bash "$root/scripts/sanitizer/build.sh" soak content

source "$root/scripts/scratch_env.sh"
source "$root/scripts/sanitizer/reports.sh"

status=0
for run in "${runs[@]}"; do
  echo "== soak $run"
  # shellcheck disable=SC2086 # the run's options are words
  bash "$root/scripts/with_xvfb.sh" "$build/soak" --quiet $run || status=$?
  [ "$status" -eq 0 ] || break
done

finish_with_reports soak "$status"
