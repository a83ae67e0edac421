#!/usr/bin/env bash
# check_format.sh -- checks every tracked C++ file against .clang-format; lists the files that differ
# and exits 1 when any does. `check_format.sh --fix` formats them in place instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
command -v clang-format >/dev/null || bash "$root/scripts/apt_get.sh" install -y clang-format >/dev/null
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
status=0
for file in "${files[@]}"; do
  if ! clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "check_format: $file is not formatted (bash scripts/check_format.sh --fix)"
    status=1
  fi
done
exit "$status"
