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

bash "$root/scripts/sanitizer/build.sh"

source "$root/scripts/scratch_env.sh"
source "$root/scripts/sanitizer/reports.sh"

cd "$build"
status=0
bash "$root/scripts/with_xvfb.sh" ctest --output-on-failure -j"$(nproc)" "$@" || status=$?

finish_with_reports test_sanitized "$status"
