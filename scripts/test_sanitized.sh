#!/usr/bin/env bash
# test_sanitized.sh -- builds the game, its tools and every test a second time with AddressSanitizer
# and UndefinedBehaviorSanitizer (clang, into build-asan/) and runs the tests as test.sh does:
# private X server, silent audio, throw-away HOME. Extra arguments go to ctest.
#
# Every sanitizer report, in a test or in any program a test starts (the game, the content tools),
# is written to a file of its own, and any such file fails the run, even where the process that
# made it was expected to fail for another reason.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_ASAN_BUILD_DIR:-$root/build-asan}"

# clang rather than gcc: gcc's combined runtime drops UndefinedBehaviorSanitizer reports once
# AddressSanitizer writes to a log file, and the log files are how every report is caught.
bash "$root/scripts/deps.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

source "$root/scripts/scratch_env.sh"
mkdir -p "$scratch/reports"

supp="$root/scripts/sanitizer"
reports="$scratch/reports"
# exitcode=86: a process stopped by a sanitizer never passes for one that failed on purpose.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:log_path=$reports/asan:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86:log_path=$reports/ubsan"

cd "$build"
status=0
bash "$root/scripts/with_xvfb.sh" ctest --output-on-failure -j"$(nproc)" "$@" || status=$?

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  echo "test_sanitized: ${#found[@]} sanitizer report(s):"
  for f in "${found[@]}"; do
    echo "---- $(basename "$f")"
    cat "$f"
  done
  exit 1
fi
exit "$status"
