#!/usr/bin/env bash
# summarize.sh -- the figures of one bench.sh run against their budgets, as a Markdown table
#
# usage: summarize.sh <benchmarks.json> [<frame_stats output> ...]
# The JSON holds tavrin_bench's aggregates (medians of its repetitions); each frame_stats file is
# one run of the real game, and the table shows the median over those runs.
set -euo pipefail
json="$1"
shift

FRAME_US=16000

# "<benchmark run name> <field> <value>" for every median aggregate.
medians="$(jq -r '.benchmarks[] | select(.aggregate_name == "median") | . as $b
    | ($b | to_entries[] | select(.value | type == "number")
       | "\($b.run_name | sub("/manual_time$"; "")) \(.key) \(.value)")' "$json")"

get() { awk -v n="$1" -v f="$2" '$1 == n && $2 == f { print $3; exit }' <<<"$medians"; }
names() { awk -v p="$1" 'index($1, p) == 1 && !seen[$1]++ { print $1 }' <<<"$medians"; }

row() {  # what, measured (us), budget (us or empty), note
    awk -v what="$1" -v v="$2" -v budget="$3" -v note="$4" -v frame="$FRAME_US" 'BEGIN {
        if (budget == "") {
            printf "| %s | %.1f us | %.2f %% | - | - | %s |\n", what, v, 100 * v / frame, note
        } else {
            printf "| %s | %.1f us | %.2f %% | %.0f us (%.2f %%) | %.2f | %s |\n",
                   what, v, 100 * v / frame, budget, 100 * budget / frame, v / budget,
                   (v <= budget ? "within" : "OVER") (note == "" ? "" : "; " note)
        }
    }'
}

echo "| What | Measured | Of a 16 ms frame | Budget | Measured / budget | Notes |"
echo "|---|---|---|---|---|---|"

heaviest="" heaviestWorst=0
for n in $(names GameUpdate/); do
    worst="$(get "$n" worst_us)"
    row "$n: Game::Update, mean frame" "$(get "$n" mean_us)" "" "$(get "$n" frames | awk '{ printf "%d updates", $1 }')"
    if awk -v a="$worst" -v b="$heaviestWorst" 'BEGIN { exit !(a > b) }'; then
        heaviest="$n" heaviestWorst="$worst"
    fi
done
if [ -n "$heaviest" ]; then
    row "Game::Update, worst frame of the heaviest replay (${heaviest#GameUpdate/})" "$heaviestWorst" 160 \
        "update $(get "$heaviest" worst_update | awk '{ printf "%d", $1 }')"
fi
for n in $(names GameCreate/); do
    row "$n" "$(get "$n" real_time)" 800 ""
done
row "TileSetCreate (part of every Game::Create)" "$(get TileSetCreate real_time)" "" ""
for n in $(names TileMapCreate/); do
    row "$n (part of Game::Create)" "$(get "$n" real_time)" "" ""
done
previews="$(get LevelSelectionPageDown previews_built | awk '{ printf "%d", $1 }')"
if [ -n "$previews" ]; then
    row "Level selection Page Down ($previews previews)" "$(get LevelSelectionPageDown real_time)" \
        "$((previews * 800))" "the shipped quest allows $previews steps"
fi
intro="$(get IntroDraw real_time)"
upload="$(get IntroCanvasUpload real_time)"
if [ -n "$intro" ] && [ -n "$upload" ]; then
    row "Intro composition (Draw without the canvas upload)" "$(awk -v a="$intro" -v b="$upload" 'BEGIN { print a - b }')" \
        2000 "Draw $(printf '%.0f' "$intro") us less upload $(printf '%.0f' "$upload") us"
    row "Intro canvas upload (512 x 256 texture)" "$upload" "" ""
fi
for n in $(names LevelDraw/); do
    calls="$(get "$n" tile_draw_arrays | awk '{ printf "%d", $1 }')"
    images="$(get "$n" tile_images_per_pass | awk '{ printf "%d", $1 }')"
    verdict=$([ "$calls" = "$images" ] && echo "one per image" || echo "NOT one per image")
    row "$n: Game::Draw, CPU side" "$(get "$n" real_time)" "" \
        "tile passes: $calls glDrawArrays for $images distinct images per pass ($verdict); whole frame $(get "$n" frame_immediate_prims | awk '{ printf "%d", $1 }') immediate quads"
done

[ $# -gt 0 ] || exit 0
# Median over the runs of the game (the middle run of an odd count, the lower middle of an even one).
runmedian() { awk -v k="$1" -v f="$2" '$1 == k { for (i = 2; i < NF; i++) if ($i == f) print $(i + 1) }' "${@:3}" \
              | sort -n | awk '{ v[++n] = $1 } END { if (n) print v[int((n + 1) / 2)] }'; }
runs=$#
startup="$(awk '$1 == "startup_ms" { print $2 }' "$@" | sort -n | awk '{ v[++n] = $1 } END { if (n) print v[int((n + 1) / 2)] }')"
rss="$(awk '$1 == "peak_rss_kb" { print $2 }' "$@" | sort -n | awk '{ v[++n] = $1 } END { if (n) print v[int((n + 1) / 2)] }')"
echo
echo "Real game under Xvfb, median of $runs runs:"
echo
echo "| What | Measured | Target | Measured / target |"
echo "|---|---|---|---|"
awk -v v="$startup" 'BEGIN { printf "| start-up to the first shown frame | %.0f ms | 250 ms | %.2f |\n", v, v / 250 }'
for phase in normal:16 slow:64 play:16; do
    name="${phase%%:*}" target="${phase##*:}"
    frames="$(runmedian "$name" frames "$@")"
    for f in median_ms p99_ms max_ms mean_ms; do
        v="$(runmedian "$name" "$f" "$@")"
        awk -v p="$name" -v f="${f%_ms}" -v v="$v" -v t="$target" -v n="$frames" \
            'BEGIN { printf "| %s frame period, %s (%d frames) | %.2f ms | %d ms | %.3f |\n", p, f, n, v, t, v / t }'
    done
done
awk -v v="$rss" 'BEGIN { printf "| peak resident memory (intro, selection, play) | %.1f MiB | - | - |\n", v / 1024 }'
