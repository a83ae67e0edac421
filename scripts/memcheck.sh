#!/usr/bin/env bash
# memcheck.sh -- the whole program under valgrind's memcheck, driven by a replay: the intro, the
# level selection, the first level played to its exit with its shipped solution, and the level
# complete screen. Fails on any invalid read or write, use of uninitialised memory, bad free, or
# definite leak that the system-library suppressions in scripts/valgrind/ do not cover.
#
#   bash scripts/memcheck.sh             the run above
#   bash scripts/memcheck.sh SCRIPT      another replay script instead
#
# The log of the last run is left in build/memcheck.log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh" memcheck
bash "$root/scripts/build.sh"
build="${TAVRIN_BUILD_DIR:-$root/build}"

source "$root/scripts/scratch_env.sh"
# One rendering thread: valgrind runs threads one at a time anyway, and Mesa's worker threads
# only add start-up and switching costs.
export LP_NUM_THREADS=0

script="${1:-}"
if [ -z "$script" ]; then
  # The first level's solution, started from the level selection instead of on its own: its own
  # first frame (the playing screen shown before the first update) is the frame of the Space press.
  solution="$build/data/levels/test/solutions/level01.perfect.txt"
  script="$scratch/program.txt"
  {
    echo "program"
    echo "wait 20"
    echo "space 1     # intro -> level selection"
    echo "wait 10"
    echo "space 1     # the first level"
    grep -vE '^[[:space:]]*(seed|level|expect)[[:space:]]' "$solution" | sed '0,/^[[:space:]]*wait 1\b/{/^[[:space:]]*wait 1\b/d}'
    echo "wait 60     # the level complete screen"
    echo "expect complete"
    echo "expect grade perfect"
  } >"$script"
fi

log="$build/memcheck.log"
supps=()
shopt -s nullglob
for f in "$root"/scripts/valgrind/*.supp; do supps+=("--suppressions=$f"); done
shopt -u nullglob
status=0
bash "$root/scripts/with_xvfb.sh" valgrind --tool=memcheck --error-exitcode=99 \
  --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --keep-debuginfo=yes --num-callers=30 --gen-suppressions=all "${supps[@]}" \
  --log-file="$log" "$build/replay" --quiet "$script" || status=$?

grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:' "$log" || true
case "$status" in
  0) echo "memcheck: clean" ;;
  99) echo "memcheck: errors found, see $log" ;;
  *) echo "memcheck: the replay failed (exit code $status), see $log" ;;
esac
exit "$status"
