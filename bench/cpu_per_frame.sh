#!/usr/bin/env bash
# cpu_per_frame.sh -- CPU per frame of the real frame loop on this machine's GL, next to the GL probe
#
# For each build given: the intro, the level selection and a replayed level, each run by the replay
# tool at the game's pace (--realtime: the game's own screens, drawing and 16 ms sleep), and the
# start-up of the real game to its first shown frame. The GL probe (bench/probe/gl_probe.cpp: clear,
# border, one textured 960 x 528 quad, swap) runs first and last in the same job; every figure is
# also given as a multiple of the probe's mean, since absolute times on a shared machine move with
# its load.
#
# Whole-process CPU is utime + stime of /proc/<pid>/stat over 10 s of steady running (after 2 s of
# warm-up); the main thread's is its /proc/<pid>/task/<pid>/schedstat run time (nanoseconds) over
# the same span. Frames in the span are counted exactly: the main thread's end-of-frame sleeps
# (the clock_nanosleep system call of SDL_Delay), with perf's syscall tracepoint. Start-up is the
# time from execve to the main thread's first sleep (strace, stopped only at those calls), median
# of five runs.
#
# usage: cpu_per_frame.sh [--label NAME=BUILD]... [BUILD]...   (needs an X display; bench.sh gives one)
# Prints one line per figure: "<label> <case> <figure> <value> <multiple of the probe>".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
: "${DISPLAY:?cpu_per_frame.sh needs an X display}"
WARM_SECONDS=${TAVRIN_CPU_WARM_SECONDS:-2}
SPAN_SECONDS=${TAVRIN_CPU_SPAN_SECONDS:-10}
PLAY_SCRIPT=${TAVRIN_CPU_PLAY_SCRIPT:-$root/data/levels/test/solutions/level16.perfect.txt}
probe="$root/build/gl_probe"
[ -x "${TAVRIN_BUILD_DIR:-}/gl_probe" ] && probe="$TAVRIN_BUILD_DIR/gl_probe"
tick=$(getconf CLK_TCK)

labels=()
builds=()
while [ $# -gt 0 ]; do
    case "$1" in
        --label) labels+=("${2%%=*}"); builds+=("${2#*=}"); shift 2 ;;
        *) labels+=("$(basename "$1")"); builds+=("$1"); shift ;;
    esac
done
[ ${#builds[@]} -gt 0 ] || { labels=(build); builds=("$root/build"); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'program\nwait 1000000\n' >"$work/intro.txt"
printf 'program\nwait 20\nescape 1\nwait 1000000\n' >"$work/selection.txt"

process_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
main_ns() { awk '{ print $1 }' "/proc/$1/task/$1/schedstat"; }

# measure LABEL CASE COMMAND...: runs the command, measures the span, stops it. Sets the globals
# frames, process_ms (per frame) and main_ms (per frame).
measure() {
    local label="$1" name="$2"
    shift 2
    "$@" >"$work/out.txt" 2>&1 &
    local pid=$!
    sleep "$WARM_SECONDS"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "cpu_per_frame.sh: $label $name ended early:" >&2
        cat "$work/out.txt" >&2
        exit 1
    fi
    local t0 p0 m0 t1 p1 m1
    t0=$(date +%s.%N); p0=$(process_ticks "$pid"); m0=$(main_ns "$pid")
    perf stat -x, --per-thread -e syscalls:sys_enter_clock_nanosleep -p "$pid" -- sleep "$SPAN_SECONDS" \
        2>"$work/perf.txt" >/dev/null
    t1=$(date +%s.%N); p1=$(process_ticks "$pid"); m1=$(main_ns "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The main thread's line is "<name>-<pid>,<count>,...".
    local sleeps
    sleeps=$(awk -F, -v pid="$pid" '$1 ~ ("-" pid "$") { print $2 }' "$work/perf.txt")
    # The perf span is SPAN_SECONDS; the /proc span around it is a little longer.
    read -r frames process_ms main_ms < <(awk -v s="$sleeps" -v span="$SPAN_SECONDS" -v t0="$t0" -v t1="$t1" \
        -v p="$((p1 - p0))" -v m="$((m1 - m0))" -v tick="$tick" 'BEGIN {
            f = s * (t1 - t0) / span
            printf "%d %.3f %.3f\n", s, (p * 1000 / tick) / f, (m / 1e6) / f }')
}

startup_ms() {
    local build="$1" i
    for ((i = 0; i < 5; i++)); do
        rm -f "$work/st.trace"
        (cd "$build" && exec strace -f --seccomp-bpf -ttt -e trace=execve,clock_nanosleep -o "$work/st.trace" \
            ./tavrin >/dev/null 2>&1) &
        local runner=$! waited=0
        # Until the main thread (the one that ran execve) has slept once.
        until awk '$3 ~ /^execve\("\.\/tavrin"/ && !m { m = $1 } m && $1 == m && /clock_nanosleep/ { f = 1 }
                   END { exit !f }' "$work/st.trace" 2>/dev/null; do
            sleep 0.1
            waited=$((waited + 1))
            [ "$waited" -lt 200 ] || break
        done
        # The game is the traced process that ran execve; strace ends with it.
        local game
        game=$(awk '$3 ~ /^execve\("\.\/tavrin"/ { print $1; exit }' "$work/st.trace")
        [ -n "$game" ] && kill "$game" 2>/dev/null || true
        wait "$runner" 2>/dev/null || true
        awk '$3 ~ /^execve\("\.\/tavrin"/ && !m { m = $1; e = $2 }
             m && $1 == m && /clock_nanosleep/ { printf "%.1f\n", ($2 - e) * 1000; exit }' "$work/st.trace"
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

results=()
probe_sum=0
probe_main_sum=0
run_probe() {
    measure probe probe "$probe" 1000000
    results+=("probe probe process_ms_per_frame $process_ms" "probe probe main_ms_per_frame $main_ms")
    probe_sum=$(awk -v a="$probe_sum" -v b="$process_ms" 'BEGIN { print a + b }')
    probe_main_sum=$(awk -v a="$probe_main_sum" -v b="$main_ms" 'BEGIN { print a + b }')
}

run_probe
for i in "${!builds[@]}"; do
    build="$(cd "${builds[$i]}" && pwd)"
    label="${labels[$i]}"
    for case in intro selection play; do
        script="$work/$case.txt"
        [ "$case" = play ] && script="$PLAY_SCRIPT"
        measure "$label" "$case" "$build/replay" --quiet --realtime "$script"
        results+=("$label $case process_ms_per_frame $process_ms" "$label $case main_ms_per_frame $main_ms"
                  "$label $case frames_in_span $frames")
    done
    results+=("$label startup startup_ms $(startup_ms "$build")")
done
run_probe

probe_mean=$(awk -v a="$probe_sum" 'BEGIN { printf "%.3f", a / 2 }')
probe_main_mean=$(awk -v a="$probe_main_sum" 'BEGIN { printf "%.3f", a / 2 }')
for line in "${results[@]}"; do
    set -- $line
    case "$3" in
        process_ms_per_frame) echo "$line x$(awk -v v="$4" -v p="$probe_mean" 'BEGIN { printf "%.2f", v / p }')" ;;
        main_ms_per_frame) echo "$line x$(awk -v v="$4" -v p="$probe_main_mean" 'BEGIN { printf "%.2f", v / p }')" ;;
        *) echo "$line" ;;
    esac
done
echo "probe mean process_ms_per_frame $probe_mean"
echo "probe mean main_ms_per_frame $probe_main_mean"
