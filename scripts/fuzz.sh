#!/usr/bin/env bash
# fuzz.sh -- builds the fuzz targets (clang, libFuzzer, ASan, UBSan) into build-fuzz/ and runs each
# for a fixed number of inputs on a private X server.
#
#   bash scripts/fuzz.sh                  every target, FUZZ_RUNS inputs each (default 20000)
#   bash scripts/fuzz.sh anim font        only these targets
#   FUZZ_RUNS=0 FUZZ_ARGS=-max_total_time=600 bash scripts/fuzz.sh level   a longer campaign
#
# Inputs that found new paths are kept in build-fuzz/corpus/<target>/ and are run again next time;
# the committed seeds in fuzz/corpus/<target>/ and the shipped data files are read but never
# written. Anything a target finds (crash, leak, hang, sanitizer report) is written to
# build-fuzz/artifacts/ and makes the script fail.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_FUZZ_BUILD_DIR:-$root/build-fuzz}"
runs="${FUZZ_RUNS:-20000}"
ALL_TARGETS=(tileset level quest savegame settings records anim font)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")

bash "$root/scripts/deps.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target content "${targets[@]/%/_fuzzer}"

# The shipped files of each format join the committed seeds, so new content is fuzzed as it lands.
shipped_files() {
  local data="$build/data"
  case "$1" in
    tileset) ls "$data"/tileset.xml ;;
    level) find "$data/levels" -name '*.xml' ! -name quest.xml ;;
    quest) find "$data/levels" -name quest.xml ;;
    savegame|settings|records) ;;
    anim) find "$data/gfx" -name '*.anim' ;;
    font) ls "$data"/fonts/*.fnt ;;
  esac 2>/dev/null || true
}

# Private scratch: the targets' input files and save folder live in TMPDIR; memory-backed when
# possible, since the save target flushes every save to disk.
scratch_parent="${TMPDIR:-/tmp}"
[ -w /dev/shm ] && scratch_parent=/dev/shm
scratch="$(mktemp -d "$scratch_parent/tavrin-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
supp="$root/scripts/sanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

mkdir -p "$build/artifacts"
failed=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  seeds="$build/seeds/$t"
  mkdir -p "$work"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  cp "$root/fuzz/corpus/$t"/* "$seeds/"
  i=0
  while IFS= read -r f; do
    [ -n "$f" ] && cp "$f" "$seeds/shipped_$((i++))_$(basename "$f")"
  done < <(shipped_files "$t")

  # The font target draws, and the GL driver keeps memory from draw to draw: checking for leaks
  # after every such input would scan the whole heap each time. Its leaks are still looked for
  # once, when the process ends.
  per_input_leaks=1
  [ "$t" = font ] && per_input_leaks=0

  echo "== $t: $runs inputs"
  log="$build/artifacts/$t.log"
  # -close_fd_mask=3: the readers' own messages stay quiet; libFuzzer and the sanitizers keep
  # their reports on a copy of standard error.
  if bash "$root/scripts/with_xvfb.sh" "$build/${t}_fuzzer" -runs="$runs" \
      -dict="$root/fuzz/dict/$t.dict" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
      -detect_leaks="$per_input_leaks" -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
      ${FUZZ_ARGS:-} "$work" "$seeds" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    echo "   corpus: $(ls "$work" | wc -l) inputs kept"
  else
    echo "!! $t found a problem; its report (from $log):"
    grep -v -E '^#[0-9]+|^INFO|Uses: |dictionary' "$log" | tail -60
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: problems found by: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no problem found"
