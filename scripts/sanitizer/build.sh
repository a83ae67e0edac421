#!/usr/bin/env bash
# build.sh [TARGET...] -- the one sanitized build (build-asan/, or TAVRIN_ASAN_BUILD_DIR), shared by
# scripts/test_sanitized.sh and scripts/soak.sh: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer; only the targets named (and what they need), or everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${TAVRIN_ASAN_BUILD_DIR:-$root/build-asan}"

# clang rather than gcc: gcc's combined runtime drops UndefinedBehaviorSanitizer reports once
# AddressSanitizer writes to a log file, and the log files are how every report is caught.
bash "$root/scripts/deps.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
