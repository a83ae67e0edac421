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

# The largest value of a field over the benchmarks of a family, as "<value> <benchmark name>".
largest() { awk -v p="$1" -v f="$2" 'index($1, p) == 1 && $2 == f && (n == 0 || $3 > v) { v = $3; name = $1; n = 1 }
                                    END { if (n) print v, name }' <<<"$medians"; }
# The median of a field over the benchmarks of a family.
middle() { awk -v p="$1" -v f="$2" 'index($1, p) == 1 && $2 == f { print $3 }' <<<"$medians" | sort -g \
           | awk '{ v[++n] = $1 } END { if (n) print v[int((n + 1) / 2)] }'; }
count() { names "$1" | wc -l; }

echo "| What | Measured | Of a 16 ms frame | Budget | Measured / budget | Notes |"
echo "|---|---|---|---|---|---|"

read -r worst worstName <<<"$(largest GameUpdate/ worst_us)"
read -r heavy heavyName <<<"$(largest GameUpdate/ mean_us)"
if [ -n "${worstName:-}" ]; then
    row "Game::Update, worst frame over every solution replay" "$worst" 160 \
        "${worstName#GameUpdate/}, update $(get "$worstName" worst_update | awk '{ printf "%d", $1 }'); $(count GameUpdate/) replays"
    row "Game::Update, mean frame of the heaviest replay" "$heavy" "" "${heavyName#GameUpdate/}"
fi
read -r create createName <<<"$(largest GameCreate/ real_time)"
if [ -n "${createName:-}" ]; then
    row "Game::Create, slowest shipped level" "$create" 800 "${createName#GameCreate/}; $(count GameCreate/) levels"
    row "Game::Create, median level" "$(middle GameCreate/ real_time)" 800 ""
    row "TileSet::Create (inside every Game::Create)" "$(get TileSetCreate real_time)" "" ""
    read -r map mapName <<<"$(largest TileMapCreate/ real_time)"
    row "TileMap::Create, slowest level (inside Game::Create)" "$map" "" "${mapName#TileMapCreate/}"
fi
previews="$(get LevelSelectionPageDown previews_built | awk '{ printf "%d", $1 }')"
if [ -n "$previews" ]; then
    row "Level selection, one Page Down" "$(get LevelSelectionPageDown real_time)" "$((previews * 800))" \
        "$previews previews built; budget $previews x 800 us"
fi
intro="$(get IntroDraw real_time)"
upload="$(get IntroCanvasUpload real_time)"
if [ -n "$intro" ] && [ -n "$upload" ]; then
    row "Intro composition (Draw less the canvas upload)" "$(awk -v a="$intro" -v b="$upload" 'BEGIN { print a - b }')" \
        2000 "Draw $(printf '%.0f' "$intro") us, upload $(printf '%.0f' "$upload") us"
    row "Intro canvas upload (512 x 256 texture)" "$upload" "" ""
fi
read -r draw drawName <<<"$(largest LevelDraw/ real_time)"
if [ -n "${drawName:-}" ]; then
    row "Game::Draw, CPU side, slowest level" "$draw" "" "${drawName#LevelDraw/}; mostly Mesa's vertex work"
    mismatched="$(for n in $(names LevelDraw/); do
        [ "$(get "$n" tile_draw_arrays)" = "$(get "$n" tile_images_per_pass)" ] || echo "${n#LevelDraw/}"; done)"
    most="$(largest LevelDraw/ tile_draw_arrays | awk '{ printf "%d", $1 }')"
    echo "| Tile passes: glDrawArrays per distinct tile image per pass | $(count LevelDraw/) levels | - | 1 each | - |" \
         "$([ -z "$mismatched" ] && echo "one per image in every level (at most $most calls a frame)" || echo "NOT one per image: $mismatched") |"
fi

echo
echo "Per level (medians; Update figures per solution replay):"
echo
echo "| Level | Game::Create | TileMap::Create | Game::Draw CPU | tile draw calls | Update mean / worst (replay) |"
echo "|---|---|---|---|---|---|"
for n in $(names GameCreate/); do
    level="${n#GameCreate/}"
    updates="$(for u in $(names "GameUpdate/$level."); do
        printf '%.1f / %.1f us (%s) ' "$(get "$u" mean_us)" "$(get "$u" worst_us)" "${u#GameUpdate/$level.}"; done)"
    printf '| %s | %.0f us | %.0f us | %.0f us | %d | %s|\n' "$level" "$(get "$n" real_time)" \
        "$(get "TileMapCreate/$level" real_time)" "$(get "LevelDraw/$level" real_time)" \
        "$(get "LevelDraw/$level" tile_draw_arrays)" "$updates"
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
