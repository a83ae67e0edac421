# reports.sh -- sourced after scratch_env.sh by the scripts that run sanitized programs.
# Every sanitizer report, from any process, goes to a file of its own under $scratch/reports;
# exitcode=86: a process stopped by a sanitizer never passes for one that failed on purpose.
mkdir -p "$scratch/reports"
sanitizer_reports="$scratch/reports"
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:log_path=$sanitizer_reports/asan:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86:log_path=$sanitizer_reports/ubsan"

# Prints every report and exits 1 when there is any; otherwise exits with the given status.
# Usage: finish_with_reports <name> <status>
finish_with_reports()
{
  shopt -s nullglob
  local found=("$sanitizer_reports"/*)
  if [ ${#found[@]} -gt 0 ]; then
    echo "$1: ${#found[@]} sanitizer report(s):"
    for f in "${found[@]}"; do
      echo "---- $(basename "$f")"
      cat "$f"
    done
    exit 1
  fi
  exit "$2"
}
