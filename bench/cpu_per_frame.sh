#!/usr/bin/env bash
# cpu_per_frame.sh -- CPU per frame of the real frame loop on this machine's GL, next to the floor
#
# The floor is the cheapest of the GL probe's variants (bench/probe/gl_probe.cpp: the border bands
# and a 320 x 176 picture scaled x3, drawn several ways that all show the same pixels, checked
# here by their read-back hash), measured in the same job. For each build given: the intro, the
# level selection and a replayed level, each run by the replay tool at the game's pace (--realtime:
# the game's own screens, drawing and 16 ms sleep), and the start-up of the real game to its first
# shown frame. Every figure is printed with its multiple of the floor's, since absolute times on a
# shared machine move with its load; the rounds interleave the probes and the builds.
#
# Whole-process CPU is utime + stime of /proc/<pid>/stat over SPAN seconds of steady running (after
# WARM seconds of warm-up); the main thread's is its /proc/<pid>/task/<pid>/schedstat run time
# (nanoseconds) over the same span. Frames are the main thread's end-of-frame sleeps (the
# clock_nanosleep system call of SDL_Delay), recorded with perf's syscall tracepoints; the time
# from a sleep's return to the next sleep is the frame's work, and a frame whose work reached
# 16 ms never slept: each whole 16 ms of such a span counts as one overrun frame. Start-up is the
# time from execve to the first frame on screen, the return of the first SDL_GL_SwapBuffers (a
# uprobe on SDL; the first sleep where none can be placed), median of STARTUP_RUNS runs, against
# the probe's own start-up measured in the same round.
#
# usage: cpu_per_frame.sh [--label NAME=BUILD]... [BUILD]...   (needs an X display; bench.sh gives one)
# Environment: TAVRIN_CPU_ROUNDS (1), TAVRIN_CPU_WARM_SECONDS (2), TAVRIN_CPU_SPAN_SECONDS (10),
# TAVRIN_CPU_STARTUP_RUNS (10), TAVRIN_CPU_PLAY_SCRIPT, TAVRIN_CPU_VARIANTS.
# Prints one line per figure: "<label> <case> <figure> <value> [x<multiple of the floor's>]".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
: "${DISPLAY:?cpu_per_frame.sh needs an X display}"
ROUNDS=${TAVRIN_CPU_ROUNDS:-1}
WARM_SECONDS=${TAVRIN_CPU_WARM_SECONDS:-2}
SPAN_SECONDS=${TAVRIN_CPU_SPAN_SECONDS:-10}
STARTUP_RUNS=${TAVRIN_CPU_STARTUP_RUNS:-10}
PLAY_SCRIPT=${TAVRIN_CPU_PLAY_SCRIPT:-$root/data/levels/test/solutions/level16.perfect.txt}
read -r -a VARIANTS <<<"${TAVRIN_CPU_VARIANTS:-clear bands scissor drawpixels nodepth replace}"
probe="$root/build/gl_probe"
[ -x "${TAVRIN_BUILD_DIR:-}/gl_probe" ] && probe="$TAVRIN_BUILD_DIR/gl_probe"
tick=$(getconf CLK_TCK)
command -v perf >/dev/null || { echo "cpu_per_frame.sh: needs perf (scripts/deps.sh installs it)" >&2; exit 1; }

labels=()
builds=()
while [ $# -gt 0 ]; do
    case "$1" in
        --label) labels+=("${2%%=*}"); builds+=("${2#*=}"); shift 2 ;;
        *) labels+=("$(basename "$1")"); builds+=("$1"); shift ;;
    esac
done
[ ${#builds[@]} -gt 0 ] || { labels=(build); builds=("$root/build"); }
for i in "${!builds[@]}"; do builds[$i]="$(cd "${builds[$i]}" && pwd)"; done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'program\nwait 1000000\n' >"$work/intro.txt"
printf 'program\nwait 20\nescape 1\nwait 1000000\n' >"$work/selection.txt"

# Every variant must show the very pixels of the first, or it is no floor of the same picture.
reference=""
for variant in "${VARIANTS[@]}"; do
    hash=$("$probe" 3 "$variant" | awk '$1 == "picture:" { print $2 }')
    [ -n "$reference" ] || reference="$hash"
    if [ "$hash" != "$reference" ]; then
        echo "cpu_per_frame.sh: probe variant $variant shows other pixels ($hash, not $reference)" >&2
        exit 1
    fi
done

process_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
main_ns() { awk '{ print $1 }' "/proc/$1/task/$1/schedstat"; }

# measure LABEL CASE COMMAND...: runs the command, measures the span, stops it. Sets the globals
# frames, overruns, process_ms (per frame) and main_ms (per frame).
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
    perf record -q -o "$work/perf.data" -e syscalls:sys_enter_clock_nanosleep -e syscalls:sys_exit_clock_nanosleep \
        -t "$pid" -- sleep "$SPAN_SECONDS" >/dev/null 2>&1
    t1=$(date +%s.%N); p1=$(process_ticks "$pid"); m1=$(main_ns "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    perf script -i "$work/perf.data" -F time,event 2>/dev/null >"$work/sleeps.txt"
    # Sleeps in the span, and the frames whose work took 16 ms or more (16 ms of work without a
    # sleep is a frame that ran late; a longer span holds one more such frame per 16 ms).
    read -r sleeps overruns < <(awk '{ t = $1 + 0; e = $2 }
        e ~ /sys_enter/ { n++; if (back) { busy = (t - back) * 1000; if (busy >= 16) over += int(busy / 16) } }
        e ~ /sys_exit/ { back = t }
        END { printf "%d %d\n", n, over }' "$work/sleeps.txt")
    # The perf span is SPAN_SECONDS; the /proc span around it is a little longer.
    read -r frames process_ms main_ms < <(awk -v s="$sleeps" -v o="$overruns" -v span="$SPAN_SECONDS" -v t0="$t0" \
        -v t1="$t1" -v p="$((p1 - p0))" -v m="$((m1 - m0))" -v tick="$tick" 'BEGIN {
            f = (s + o) * (t1 - t0) / span
            printf "%d %.3f %.3f\n", s + o, (p * 1000 / tick) / f, (m / 1e6) / f }')
}

# The first shown frame is the return of the first SDL_GL_SwapBuffers, caught by a uprobe on SDL
# itself, which the game and the probe share. Where no uprobe can be placed (perf probe needs
# root and tracefs), the main thread's first sleep stands in for it: a later moment for a program
# whose first frame is too long to be followed by a sleep (the game's takes more than 16 ms, so
# it sleeps only after its second).
sdl_lib=$(ldd "$probe" | awk '$1 ~ /^libSDL-1\.2\.so/ { print $3; exit }')
swap_probe=""
if perf probe -l 'tavrin_bench:*' 2>/dev/null | grep first_swap__return >/dev/null; then
    swap_probe=tavrin_bench:first_swap__return  # placed by another run, which removes it
elif [ -n "$sdl_lib" ] && perf probe -q -x "$sdl_lib" -a 'tavrin_bench:first_swap=SDL_GL_SwapBuffers%return' \
    >/dev/null 2>&1; then
    swap_probe=tavrin_bench:first_swap__return  # perf names a return probe so
    trap 'perf probe -q -d "tavrin_bench:*" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
    # Stopped from outside, the script still takes its probe off the machine.
    trap 'exit 130' INT
    trap 'exit 143' TERM
else
    echo "cpu_per_frame.sh: no uprobe on SDL_GL_SwapBuffers here; start-up is counted to the first sleep" >&2
fi

# startup_once DIR COMMAND...: one start, execve to the first frame on screen (see above), in ms.
startup_once() {
    local dir="$1"
    shift
    local program="$1"
    if [ -n "$swap_probe" ]; then
        rm -f "$work/st.data"
        # perf stops the program when its own time is up; a second is many times a start.
        (cd "$dir" && timeout -s INT 1.5 perf record -q -o "$work/st.data" -e sched:sched_process_exec \
            -e "$swap_probe" -- "$@" >/dev/null 2>&1) || true
        perf script -i "$work/st.data" -F tid,time,event 2>/dev/null | awk '
            !m && /sched_process_exec/ { m = $1; e = $2 + 0 }
            m && $1 == m && /first_swap/ && !f { printf "%.1f\n", ($2 - e) * 1000; f = 1 }'
        return
    fi
    rm -f "$work/st.trace"
    (cd "$dir" && exec strace -f --seccomp-bpf -ttt -e trace=execve,clock_nanosleep -o "$work/st.trace" \
        "$@" >/dev/null 2>&1) &
    local runner=$! waited=0
    # Until the main thread (the one that ran execve) has slept once.
    until awk -v p="$program" '$3 ~ ("^execve\\(\"" p) && !m { m = $1 } m && $1 == m && /clock_nanosleep/ { f = 1 }
               END { exit !f }' "$work/st.trace" 2>/dev/null; do
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -lt 200 ] || break
    done
    # The program is the traced process that ran execve; strace ends with it.
    local pid
    pid=$(awk -v p="$program" '$3 ~ ("^execve\\(\"" p) { print $1; exit }' "$work/st.trace")
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    awk -v p="$program" '$3 ~ ("^execve\\(\"" p) && !m { m = $1; e = $2 }
         m && $1 == m && /clock_nanosleep/ { printf "%.1f\n", ($2 - e) * 1000; exit }' "$work/st.trace"
}

# startup_ms DIR COMMAND...: the median of STARTUP_RUNS starts.
startup_ms() {
    local i
    for ((i = 0; i < STARTUP_RUNS; i++)); do
        startup_once "$@"
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

results=()
# Per variant: the sum and count of its whole-process and main-thread figures over every run.
declare -A probe_sum probe_main_sum probe_runs
run_probes() {
    local round="$1" variant
    for variant in "${VARIANTS[@]}"; do
        measure probe "$variant" "$probe" 100000000 "$variant"
        results+=("probe $variant process_ms_per_frame $process_ms round$round"
                  "probe $variant main_ms_per_frame $main_ms round$round"
                  "probe $variant overruns $overruns/$frames round$round")
        probe_sum[$variant]=$(awk -v a="${probe_sum[$variant]:-0}" -v b="$process_ms" 'BEGIN { print a + b }')
        probe_main_sum[$variant]=$(awk -v a="${probe_main_sum[$variant]:-0}" -v b="$main_ms" 'BEGIN { print a + b }')
        probe_runs[$variant]=$((${probe_runs[$variant]:-0} + 1))
    done
}

for ((round = 1; round <= ROUNDS; round++)); do
    run_probes "$round"
    for i in "${!builds[@]}"; do
        build="${builds[$i]}"
        label="${labels[$i]}"
        for case in intro selection play; do
            script="$work/$case.txt"
            [ "$case" = play ] && script="$PLAY_SCRIPT"
            measure "$label" "$case" "$build/replay" --quiet --realtime "$script"
            results+=("$label $case process_ms_per_frame $process_ms round$round"
                      "$label $case main_ms_per_frame $main_ms round$round"
                      "$label $case overruns $overruns/$frames round$round")
        done
        results+=("$label startup startup_ms $(startup_ms "$build" ./tavrin) round$round")
    done
    # The probe's own start in the same round, with the variant that has been the floor so far.
    startup_variant="${VARIANTS[${#VARIANTS[@]} - 1]}"
    results+=("probe $startup_variant startup_ms $(startup_ms "$(dirname "$probe")" "./$(basename "$probe")" \
        100000000 "$startup_variant") round$round")
done
run_probes last

# The floor: the variant of the least whole-process CPU, on average over its runs.
floor="" floor_mean="" floor_main_mean=""
for variant in "${VARIANTS[@]}"; do
    mean=$(awk -v a="${probe_sum[$variant]}" -v n="${probe_runs[$variant]}" 'BEGIN { printf "%.3f", a / n }')
    main=$(awk -v a="${probe_main_sum[$variant]}" -v n="${probe_runs[$variant]}" 'BEGIN { printf "%.3f", a / n }')
    if [ -z "$floor" ] || awk -v a="$mean" -v b="$floor_mean" 'BEGIN { exit !(a < b) }'; then
        floor="$variant" floor_mean="$mean" floor_main_mean="$main"
    fi
done
# Each start is set against the probe's start of its own round.
declare -A probe_startup
for line in "${results[@]}"; do
    set -- $line
    if [ "$1" = probe ] && [ "$3" = startup_ms ]; then probe_startup[$5]="$4"; fi
done

ratio() { awk -v v="$1" -v p="$2" 'BEGIN { printf "x%.2f", v / p }'; }
for line in "${results[@]}"; do
    set -- $line
    case "$3" in
        process_ms_per_frame) echo "$1 $2 $3 $4 $(ratio "$4" "$floor_mean") $5" ;;
        main_ms_per_frame) echo "$1 $2 $3 $4 $(ratio "$4" "$floor_main_mean") $5" ;;
        startup_ms) echo "$1 $2 $3 $4 $(ratio "$4" "${probe_startup[$5]}") $5" ;;
        *) echo "$line" ;;
    esac
done
for variant in "${VARIANTS[@]}"; do
    mean=$(awk -v a="${probe_sum[$variant]}" -v n="${probe_runs[$variant]}" 'BEGIN { printf "%.3f", a / n }')
    echo "probe $variant mean_process_ms_per_frame $mean $(ratio "$mean" "$floor_mean")"
done
echo "floor $floor process_ms_per_frame $floor_mean"
echo "floor $floor main_ms_per_frame $floor_main_mean"
echo "floor $floor startup_ms $(printf '%s\n' "${probe_startup[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }') (median of the rounds' probe starts, variant $startup_variant)"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg); LP_NUM_THREADS=${LP_NUM_THREADS-unset}"
