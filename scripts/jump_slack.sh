#!/usr/bin/env bash
# jump_slack.sh -- measures how forgiving every level's jumps are and writes the table of
# docs/LEVELS.md ("Levels and their jump slack"). For each level of every quest under data/levels,
# its perfect solution is replayed with each jump press moved 1, 2 and 3 frames earlier and later
# (`replay --jump-slack`); the table counts the copies that still end "100% perfect" and the
# narrowest window of frames a press may start on; every script of the level (perfect and thief) is
# also replayed on seeds 1 to 16, the seeds a level must hold on to count as proven. A second table
# pools the shifts of each third of a quest, the ramp the quest is meant to climb. Run it after
# changing a level or its solution.
#   bash scripts/jump_slack.sh            build, measure, rewrite the table
#   bash scripts/jump_slack.sh --print    build, measure, print the table only
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_BUILD_DIR:-$root/build}"
doc="$root/docs/LEVELS.md"
mode="${1:-}"

if [ "${2:-}" != "--on-display" ]; then
  bash "$root/scripts/build.sh" >/dev/null
  exec bash "$root/scripts/with_xvfb.sh" bash "${BASH_SOURCE[0]}" "${mode:---write}" --on-display
fi

# The treasure ids of the tile set, and a level file's count of them on its drawn layer.
treasure_ids="$(sed -n 's/.*<tile id="\([^"]*\)" layer="0".*collision="treasure".*/\1/p' "$build/data/tileset.xml")"
count_treasures() {
  awk -v ids="$treasure_ids" 'BEGIN { n = split(ids, list, "\n"); for (i = 1; i <= n; i++) treasure[list[i]] = 1 }
    /<tiles layer="0">/ { inside = 1; next }
    /<\/tiles>/ { inside = 0 }
    inside { for (i = 1; i <= NF; i++) if ($i in treasure) count++ }
    END { print count + 0 }' "$1"
}
# The idea of a level: the comment its map starts with.
level_idea() { sed -n 's/.*edit that file instead\(\.\| --\) \(.*\) -->.*/\2/p' "$1" | head -n 1; }

# The seeds a level is proven on: those of 1 to 16 on which every script given holds
# (`replay --seeds` plays each seed in a process of its own and names the seeds that failed).
seeds_proven() {
  local script failed=""
  for script in "$@"; do
    failed+="$("$build/replay" --seeds 1-16 "$script" 2>/dev/null | sed -n 's/^seeds: .*failed: //p' || true),"
  done
  local lost
  lost="$(tr ',' '\n' <<<"$failed" | grep '[0-9]' | sort -u | wc -l)"
  echo "$((16 - lost))/16"
}
# A share of shifts as a percentage with one decimal, "-" when nothing was shifted.
percent() { awk -v held="$1" -v tried="$2" 'BEGIN { if (tried == 0) print "-"; else printf "%.1f %%\n", 100 * held / tried }'; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shifts_file="$work/shifts"

table() {
  echo "| quest | # | title | idea | treasures | thief route | perfect frames | jump presses | shifts still perfect | slack | narrowest window | one-frame presses | seeds proven |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  # The first quest first, as the level selection shows it; every other quest after it.
  local quest_files=()
  [ -f "$root/data/levels/test/quest.xml" ] && quest_files+=("$root/data/levels/test/quest.xml")
  for quest_file in "$root"/data/levels/*/quest.xml; do
    [ "$quest_file" = "$root/data/levels/test/quest.xml" ] || quest_files+=("$quest_file")
  done
  for quest_file in "${quest_files[@]}"; do
    quest_dir="$(dirname "$quest_file")"
    quest="$(basename "$quest_dir")"
    index=0
    count="$(grep -c '<level filename=' "$quest_file" || true)"
    # One level element a line: <level filename="level01.xml" text="first steps" />
    while IFS=$'\t' read -r file title; do
      index=$((index + 1))
      stem="${file%.xml}"
      perfect="$quest_dir/solutions/$stem.perfect.txt"
      thief="no"
      [ -f "$quest_dir/solutions/$stem.thief.txt" ] && thief="yes"
      level_xml="$build/data/levels/$quest/$file"
      if [ ! -f "$perfect" ]; then
        echo "| $quest | $index | $title | $(level_idea "$level_xml") | $(count_treasures "$level_xml") | $thief | no solution | | | | | | 0/16 |"
        continue
      fi
      line="$("$build/replay" --jump-slack "$perfect" | sed -n 's/^slack: //p' || true)"
      # frame C presses N shifts H/T window-min W one-frame F [not-perfect]
      read -r _ frame _ presses _ shifts _ window _ one rest <<<"$line"
      [ -n "${rest:-}" ] && frame="$frame (NOT perfect)"
      scripts=("$perfect")
      [ "$thief" = "yes" ] && scripts+=("$quest_dir/solutions/$stem.thief.txt")
      # The third of the quest the level is in: 1 to 3, by its place in the level list.
      third=$(((3 * (index - 1)) / count + 1))
      echo "$quest $third $index ${shifts%/*} ${shifts#*/}" >>"$shifts_file"
      echo "| $quest | $index | $title | $(level_idea "$level_xml") | $(count_treasures "$level_xml") | $thief |" \
           "$frame | $presses | $shifts | $(percent "${shifts%/*}" "${shifts#*/}") | $window | $one | $(seeds_proven "${scripts[@]}") |"
    done < <(sed -n 's/.*<level filename="\([^"]*\)" text="\([^"]*\)".*/\1\t\2/p' "$quest_file")
  done
}

# The ramp: per quest and third, the shifts still perfect over the shifts tried, pooled over the
# third's levels, and the range of its levels' own slack.
ramp() {
  echo "| quest | third | levels | shifts still perfect | slack | least and most forgiving level |"
  echo "|---|---|---|---|---|---|"
  awk '{ key = $1 " " $2
         if (!(key in held)) { order[++n] = key; first[key] = $3; low[key] = 101; high[key] = -1 }
         last[key] = $3; held[key] += $4; tried[key] += $5
         if ($5 > 0) { p = 100 * $4 / $5; if (p < low[key]) low[key] = p; if (p > high[key]) high[key] = p } }
       END { name[1] = "first"; name[2] = "middle"; name[3] = "last"
             for (i = 1; i <= n; i++) { k = order[i]; split(k, part, " ")
               slack = tried[k] ? sprintf("%.1f %%", 100 * held[k] / tried[k]) : "-"
               range = high[k] >= 0 ? sprintf("%.1f %% .. %.1f %%", low[k], high[k]) : "-"
               printf "| %s | %s | %d-%d | %d/%d | %s | %s |\n", part[1], name[part[2]], first[k], last[k], held[k], tried[k], slack, range } }' "$shifts_file"
}

# Puts TEXT between the lines BEGIN and END of the document.
replace_block() {
  local begin="$1" end="$2" text="$3"
  grep -qF "$begin" "$doc" || { echo "jump_slack.sh: $doc has no line '$begin'" >&2; exit 1; }
  awk -v begin="$begin" -v end="$end" -v table="$text" '
    $0 == begin { print; print table; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }' "$doc" >"$doc.new"
  mv "$doc.new" "$doc"
}

result="$(table)"
summary="$(ramp)"
if [ "$mode" = "--print" ]; then
  echo "$result"
  echo
  echo "$summary"
  exit 0
fi
replace_block '<!-- jump-slack table: made by scripts/jump_slack.sh, do not edit by hand -->' \
  '<!-- end of the jump-slack table -->' "$result"
replace_block '<!-- ramp table: made by scripts/jump_slack.sh, do not edit by hand -->' \
  '<!-- end of the ramp table -->' "$summary"
echo "jump_slack.sh: the tables of ${doc#"$root"/} are up to date"
