#!/usr/bin/env bash
# bench.sh -- builds, then measures the game on its shipped content against the 16 ms frame:
# the benchmark suite (tavrin_bench, medians of several repetitions) and several runs of the real
# game watched from outside (start-up, frame pacing, memory). Results and a summary table go to
# build/bench/.
#
# usage: bench.sh           everything (about twenty minutes)
#        bench.sh --quick   every benchmark once with a minimal time and one short pass of
#                           bench/cpu_per_frame.sh: proves the suite and the script build and run
#                           (CI); its timings mean nothing and nothing judges them
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
quick=0
[ "${1:-}" = "--quick" ] && quick=1

bash "$root/scripts/build.sh"
# perf, strace, GNU time and jq watch the game from outside.
bash "$root/scripts/deps.sh" bench
build="${TAVRIN_BUILD_DIR:-$root/build}"
out="$build/bench"
mkdir -p "$out"

# A throw-away HOME: the level selection benchmark and the game runs read and may write a save file.
source "$root/scripts/scratch_env.sh"

if [ "$quick" -eq 1 ]; then
    bash "$root/scripts/with_xvfb.sh" "$build/tavrin_bench" --benchmark_min_time=0.001 >/dev/null
    TAVRIN_BUILD_DIR="$build" TAVRIN_CPU_WARM_SECONDS=1 TAVRIN_CPU_SPAN_SECONDS=1 TAVRIN_CPU_STARTUP_RUNS=1 \
        bash "$root/scripts/with_xvfb.sh" bash "$root/bench/cpu_per_frame.sh" "$build" >"$out/cpu_per_frame_quick.txt"
    echo "bench.sh --quick: every benchmark ran, and every check they make held; cpu_per_frame.sh ran once"
    exit 0
fi

runs="${TAVRIN_BENCH_RUNS:-3}"
bash "$root/scripts/with_xvfb.sh" "$build/tavrin_bench" \
    --benchmark_min_time=0.25 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/benchmarks.json" --benchmark_out_format=json

# CPU per frame of every screen as multiples of the floor, probes and game interleaved: with
# Mesa's threads as the game leaves them (off), and with one per core.
env -u LP_NUM_THREADS TAVRIN_BUILD_DIR="$build" TAVRIN_CPU_ROUNDS="$runs" \
    bash "$root/scripts/with_xvfb.sh" bash "$root/bench/cpu_per_frame.sh" "$build" >"$out/cpu_per_frame.txt"
LP_NUM_THREADS="$(nproc)" TAVRIN_BUILD_DIR="$build" TAVRIN_CPU_ROUNDS="$runs" \
    bash "$root/scripts/with_xvfb.sh" bash "$root/bench/cpu_per_frame.sh" "$build" >"$out/cpu_per_frame_threads.txt"
cat "$out/cpu_per_frame.txt" "$out/cpu_per_frame_threads.txt"

stats=()
for ((run = 1; run <= runs; run++)); do
    echo "Game run $run of $runs (about 70 s: intro, slow mode, intro, level selection, play)"
    bash "$root/scripts/with_xvfb.sh" bash "$root/bench/measure_game.sh" "$build" "$out/game_run$run"
    bash "$root/bench/frame_stats.sh" "$out/game_run$run" >"$out/game_run$run/stats.txt"
    stats+=("$out/game_run$run/stats.txt")
done

{
    echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs online; load average $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "GL: $(jq -r '.context.gl_renderer + ", OpenGL " + .context.gl_version' "$out/benchmarks.json")"
    echo
    bash "$root/bench/summarize.sh" "$out/benchmarks.json" "${stats[@]}"
} >"$out/summary.md"
cat "$out/summary.md"
