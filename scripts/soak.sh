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

# Configured exactly as scripts/test_sanitized.sh does, so both share one build.
bash "$root/scripts/deps.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target soak content

source "$root/scripts/scratch_env.sh"
mkdir -p "$scratch/reports"
supp="$root/scripts/sanitizer"
reports="$scratch/reports"
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:log_path=$reports/asan:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86:log_path=$reports/ubsan"

status=0
for run in "${runs[@]}"; do
  echo "== soak $run"
  # shellcheck disable=SC2086 # the run's options are words
  bash "$root/scripts/with_xvfb.sh" "$build/soak" --quiet $run || status=$?
  [ "$status" -eq 0 ] || break
done

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  echo "soak: ${#found[@]} sanitizer report(s):"
  for f in "${found[@]}"; do
    echo "---- $(basename "$f")"
    cat "$f"
  done
  exit 1
fi
exit "$status"
