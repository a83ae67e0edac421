#!/usr/bin/env bash
# frame_digests.sh -- every drawn frame of the intro, every solution replay and every screenshot
# script, as one SHA-256 line per frame. Two builds whose lists are equal showed the very same
# pictures, byte for byte: this is how a change to the drawing is proven to change no pixel.
#
# usage: frame_digests.sh [build folder] > digests.txt
#        diff <(frame_digests.sh build-old) <(frame_digests.sh build)
# Each line: "<run> <frame> <sha256 of the frame's 320 x 176 PNG>". Runs on a private Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

if [ "${2:-}" != "--on-display" ]; then
    source "$root/scripts/scratch_env.sh"
    exec bash "$root/scripts/with_xvfb.sh" bash "${BASH_SOURCE[0]}" "$build" --on-display
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The intro's first 720 frames, and a walk through the level selection into the first level and
# back, beside the shipped scripts.
printf 'program\nwait 720\n' >"$work/intro720.txt"
cat >"$work/selection_walk.txt" <<'EOF'
program
wait 20
escape 1
wait 40
right 1
wait 20
pagedown 1
wait 30
pageup 1
wait 30
left 1
wait 20
space 1
wait 120
escape 1
wait 60
EOF

scripts=("$work/intro720.txt" "$work/selection_walk.txt")
for s in "$root"/data/levels/*/solutions/*.txt "$root"/docs/screenshots/scripts/*.txt; do
    scripts+=("$s")
done

# One replay per script, four at a time; each writes every frame into a folder of its own.
run_one() {
    local build="$1" work="$2" script="$3"
    local name
    name="$(basename "$(dirname "$(dirname "$script")")")_$(basename "$script" .txt)"
    mkdir -p "$work/$name"
    "$build/replay" --quiet --png-every 1 --out "$work/$name" "$script" >"$work/$name.log" 2>&1 ||
        { echo "frame_digests.sh: $script failed:" >&2; cat "$work/$name.log" >&2; return 1; }
    (cd "$work/$name" && sha256sum frame_*.png | sed "s/^\([0-9a-f]*\)  frame_0*\([0-9]*\)\.png$/$name \2 \1/") \
        >"$work/$name.digests"
    rm -rf "${work:?}/$name"
}
export -f run_one
printf '%s\n' "${scripts[@]}" | xargs -P 4 -I{} bash -c 'run_one "$@"' _ "$build" "$work" {}
sort -k1,1 -k2,2n "$work"/*.digests
