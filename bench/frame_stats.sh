#!/usr/bin/env bash
# frame_stats.sh -- frame periods and start-up time from measure_game.sh's trace and phase marks
#
# usage: frame_stats.sh <measure_game.sh output folder>
# Prints lines "startup_ms <v>", "peak_rss_kb <v>", and per phase (normal, slow, play)
# "<phase> frames <n> median_ms <v> p99_ms <v> max_ms <v> mean_ms <v>".
set -euo pipefail
dir="$1"
trace="$dir/game.strace"
phases="$dir/phases.txt"

# The game's main thread: the one that ran execve("./tavrin"). Its sleeps, one per frame, as
# "<start> <end>" in seconds; a sleep split over two lines (another thread's line came between
# its start and its end) is joined again.
awk '
    $3 ~ /^execve\("\.\/tavrin"/ && main == "" { main = $1; printf "exec %s\n", $2; next }
    $1 != main { next }
    /clock_nanosleep\(|nanosleep\(/ && /<unfinished/ { pending = $2; next }
    /<\.\.\. (clock_)?nanosleep resumed>/ {
        d = $NF; gsub(/[<>]/, "", d); printf "sleep %s %.6f\n", pending, pending + d; next
    }
    /clock_nanosleep\(|nanosleep\(/ {
        d = $NF; gsub(/[<>]/, "", d); printf "sleep %s %.6f\n", $2, $2 + d
    }
' "$trace" >"$dir/sleeps.txt"

exec_time="$(awk '$1 == "exec" { print $2; exit }' "$dir/sleeps.txt")"
first_sleep="$(awk '$1 == "sleep" { print $2; exit }' "$dir/sleeps.txt")"
awk -v a="$exec_time" -v b="$first_sleep" 'BEGIN { printf "startup_ms %.1f\n", (b - a) * 1000 }'

awk '/Maximum resident set size/ { print "peak_rss_kb", $NF }' "$dir/game.time"

mark() { awk -v name="$1" '$1 == name { print $2 }' "$phases"; }

# Periods between consecutive sleep ends that both lie inside [from, to].
phase_stats() {
    local name="$1" from="$2" to="$3"
    awk -v from="$from" -v to="$to" '
        $1 != "sleep" { next }
        { end = $3 }
        end >= from && end <= to { if (have) printf "%.3f\n", (end - last) * 1000; last = end; have = 1 }
    ' "$dir/sleeps.txt" | sort -n | awk -v name="$name" '
        { v[++n] = $1; sum += $1 }
        END {
            if (n == 0) { printf "%s frames 0\n", name; exit }
            median = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            rank = int(0.99 * n); if (rank < 0.99 * n) rank++
            printf "%s frames %d median_ms %.2f p99_ms %.2f max_ms %.2f mean_ms %.3f\n",
                   name, n, median, v[rank], v[n], sum / n
        }'
}

# The first second of each phase is left out: it still holds the frames around the key presses
# that switched it.
phase_stats normal "$(awk -v t="$(mark normal_start)" 'BEGIN { printf "%.6f", t + 1 }')" "$(mark normal_end)"
phase_stats slow "$(awk -v t="$(mark slow_start)" 'BEGIN { printf "%.6f", t + 1 }')" "$(mark slow_end)"
phase_stats play "$(mark play_start)" "$(mark play_end)"
