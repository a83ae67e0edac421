#!/usr/bin/env bash
# measure_game.sh -- the real game binary watched from outside: start-up to the first shown frame,
# frame periods in normal and slow mode and in play, and peak resident memory.
#
# Runs on an X display of its own (scripts/bench.sh starts one). Nothing is added to the game:
# strace records, per thread, when the frame loop's end-of-frame sleep (SDL_Delay, which is the
# clock_nanosleep system call) starts and returns. The main thread sleeps there and nowhere else, and only
# after the frame was swapped onto the screen, so the time between two returns from that
# sleep is one frame period. Start-up runs to the first sleep, which comes after the second frame
# (the first, loading the intro and its shaders, takes more than 16 ms and so never sleeps): a
# frame later than the first shown one, which cpu_per_frame.sh times exactly. GNU time gives the
# peak resident set (of the game: strace itself is far smaller). xdotool types "lull" to switch
# slow mode on and off, Space twice to go from the intro through the level selection into the
# first level, and Alt+F4 to quit.
#
# usage: measure_game.sh <build folder> <output folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
: "${DISPLAY:?measure_game.sh needs an X display}"

NORMAL_SECONDS=${TAVRIN_PACING_NORMAL_SECONDS:-12}  # > 600 frames of 16 ms
SLOW_SECONDS=${TAVRIN_PACING_SLOW_SECONDS:-41}      # > 600 frames of 64 ms
PLAY_SECONDS=${TAVRIN_PACING_PLAY_SECONDS:-12}
WINDOW_NAME="Zeru game is Tavrin"

now() { date +%s.%N; }

# Holds a key across a few frames, as a player would: a press and a release inside one frame
# would be seen by no key test.
press() {
    xdotool keydown "$1"
    sleep 0.12
    xdotool keyup "$1"
    sleep 0.08
}

type_word() {
    local word="$1" i
    for ((i = 0; i < ${#word}; i++)); do press "${word:i:1}"; done
}

trace="$out/game.strace"
rm -f "$trace" "$out/game.time" "$out/phases.txt"
cd "$build"
/usr/bin/time -v -o "$out/game.time" \
    strace -f --seccomp-bpf -ttt -T -e trace=execve,clock_nanosleep,nanosleep -o "$trace" ./tavrin \
    >"$out/game.stdout" 2>"$out/game.stderr" &
runner=$!

window="$(timeout 20 xdotool search --sync --name "$WINDOW_NAME" | head -n 1)" || true
if [ -z "$window" ]; then
    echo "measure_game.sh: the game window did not appear" >&2
    kill "$runner" 2>/dev/null || true
    exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true

phase() { echo "$1 $(now)" >>"$out/phases.txt"; }

phase normal_start
sleep "$NORMAL_SECONDS"
phase normal_end
type_word lull
phase slow_start
sleep "$SLOW_SECONDS"
phase slow_end
type_word lull
sleep 0.5
press space   # the intro opens the level selection
sleep 1
press space   # ... which plays its level
sleep 1
phase play_start
sleep "$PLAY_SECONDS"
phase play_end
xdotool keydown alt
sleep 0.12
xdotool keydown F4
sleep 0.12
xdotool keyup F4
xdotool keyup alt

status=0
wait "$runner" || status=$?
echo "exit $status" >>"$out/phases.txt"
if [ "$status" -ne 0 ]; then
    echo "measure_game.sh: the game ended with status $status" >&2
    exit 1
fi
